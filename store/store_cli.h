// The store's command line: list, read and store items of a data file from
// scripts and terminals, without a window.
//
//   snipvault --list FILE
//   snipvault --read FILE SUBJECT
//   snipvault --store FILE --subject S [--source S] [--author S] [--date S]
//   snipvault --help | --version
//
// FILE is attached as the window attaches it (extension CDF, index NDX,
// created when missing, unindexed items recovered), and the index is saved
// before the command returns.
#pragma once

#include <iosfwd>

#include "platform/clock.h"
#include "platform/files/raw_io.h"

// Exit codes.
constexpr int kCliOk = 0;
constexpr int kCliRefused = 1;  // no such subject, subject used, file in use or unusable
constexpr int kCliUsage = 2;    // a usage error, or a field or text too long

// True when `argv` asks for the command line rather than the window: its
// first argument begins with "--" (a plain path attaches that file in the
// window instead).
bool IsStoreCommandLine(int argc, const char* const* argv);

// Runs the command line in `argv` (argv[0] is the program), reading an item's
// text from `in` for --store and writing results to `out` and problems to
// `err`; answers the exit code. `io` defaults to RawIo::Default().
int RunStoreCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                        std::ostream& err, Clock& clock, RawIo* io = nullptr);
