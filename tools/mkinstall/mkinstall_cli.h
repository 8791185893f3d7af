// The mkinstall command line: build, dump, compress and expand.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit codes of mkinstall.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // an input was refused or a file could not be written
inline constexpr int kExitUsage = 2;

// Runs one mkinstall command. `args` are the words after the program name.
// Output goes to `out`, errors to `err`. Returns an exit code above.
int RunMkinstall(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
