// The store's command line: list, read and store items of a data file from
// scripts and terminals, without a window.
//
//   snipvault --list FILE
//   snipvault --read FILE SUBJECT
//   snipvault --store FILE --subject S [--source S] [--author S] [--date S]
//   snipvault --help | -h | --version
//
// FILE gets the extension CDF and its index NDX, as in the window. --store
// attaches FILE as the window does (both created when missing, locked,
// unindexed items recovered) and saves the index before it returns.
// --list and --read only read: no lock is taken, nothing is made or
// written, and what the index lacks is recovered in memory, so they work
// while the window holds the file and on files the user may only read.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files/file_system.h"
#include "store/item_store.h"

// Exit codes.
constexpr int kCliOk = 0;
constexpr int kCliRefused = 1;  // no such subject, subject used, file in use or unusable,
                                // output that could not be written
constexpr int kCliUsage = 2;    // a usage error, or a field or text too long

// True when `argv` asks for the command line rather than the window: its
// first argument begins with "-" (a plain path attaches that file in the
// window instead; "./-name" names a file that begins with a dash).
bool IsStoreCommandLine(int argc, const char* const* argv);

// Runs the command line in `argv` (argv[0] is the program), reading an item's
// text from `in` for --store and writing results to `out` and problems to
// `err`; answers the exit code. `io` defaults to FileSystem::Default(). When
// `outIsTerminal`, control characters in listed subjects are shown escaped
// (\xHH) so that a subject cannot drive the terminal. DOS paths are mapped
// by `mapDosPath`, by default over the environment's drive map.
int RunStoreCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                        std::ostream& err, Clock& clock, FileSystem* io = nullptr,
                        bool outIsTerminal = false, DosPathMapper mapDosPath = {});

// `text` with every byte that is a control character (C0, DEL, C1 as UTF-8)
// or not part of valid UTF-8 written as \xHH, and a backslash as \\.
std::string EscapeForTerminal(std::string_view text);
