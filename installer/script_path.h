// Where the installer finds its script.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_environment.h"

// The script's DOS path from the installer's own DOS path `moduleFileName`
// (such as A:\SETUP\INSTALL.EXE) and the command line's first argument
// (blank-separated; `arguments` may hold more): without one, the program's
// directory plus "INSTALL.INF"; an argument with a directory part is used
// unchanged; one without is joined to the program's directory; one of 80
// bytes or more is taken as empty, which leaves the directory alone. Every
// result is cut to 79 bytes.
std::string ScriptPathFromCommandLine(std::string_view moduleFileName, std::string_view arguments);

// The script path of the installer's argument on this machine: an argument
// holding "/" is a Linux path (absolute: the caller makes a relative one
// absolute first) and becomes the DOS path of the drive that holds it,
// blanks included, or stays as it is when none does or that DOS path would
// pass 79 bytes; any other argument goes through ScriptPathFromCommandLine
// with the program's own DOS path.
std::string ScriptPathForArgument(const DosEnvironment& dos, std::string_view argument);

// The directory part of a DOS path with its trailing backslash ("A:\SETUP\"
// of "A:\SETUP\INSTALL.EXE", "A:" of "A:INSTALL.EXE"), "" when there is none.
std::string_view DosDirectoryOf(std::string_view path);
