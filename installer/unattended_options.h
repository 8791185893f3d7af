// The installer's command line:
//
//   install [SCRIPT]
//   install --unattended [--target=DIR] [--optional=LIST|none]
//           [--group=NAME|--no-group] [--finish=yes|no] [--log=FILE]
//           [--disk=DIR]... [SCRIPT]
//   install --uninstall PRODUCT [--unattended [--log=FILE]]
//   install --list-installed
//   install --help
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

// Exit codes of the installer.
constexpr int kInstallComplete = 0;
constexpr int kInstallNoScript = 1;     // the script could not be loaded
constexpr int kInstallNotComplete = 2;  // a step was abandoned, refused or failed
constexpr int kInstallUsage = 64;       // a usage error

struct InstallOptions {
    bool Help = false;
    bool Unattended = false;
    // The target typed into the target dialog; none: the script's own.
    std::optional<std::string> Target;
    // Optional groups 1 to 3 answered "Yes"; all of them unless given.
    std::array<bool, 3> Optional{true, true, true};
    bool OptionalGiven = false;  // --optional was on the command line
    // A new name for the first group; none: the script's own.
    std::optional<std::string> Group;
    bool NoGroup = false;  // decline the groups
    bool Finish = false;   // answer the finish dialog "Yes"
    std::string Log;       // a file listing what was made; "" none
    // Folders to look in for a disk the copy asks for (--disk, in order).
    std::vector<std::string> Disks;
    // The script argument as given (a DOS or a Linux path), "" for none.
    std::string Script;
    // The product to uninstall instead of installing; none: install.
    std::optional<std::string> Uninstall;
    bool ListInstalled = false;  // list the installed products instead
};

// One option of the command line, as the parser takes it and --help shows it.
struct InstallOption {
    std::string_view Name;   // "--target"
    std::string_view Alias;  // "-h", or ""
    // What follows the name: "=DIR" (joined with '='), " PRODUCT" (the next
    // argument, or joined with '='), or "" for none.
    std::string_view Value;
    bool UnattendedOnly;  // needs --unattended
    bool InstallOnly;     // refused beside --uninstall and --list-installed
    // Its description in --help, lines split by '\n'; "" for an option the
    // usage lines name alone.
    std::string_view Help;
    bool NewBlock = false;  // --help puts a blank line before it
};

// Every option, in the order --help lists them.
std::span<const InstallOption> InstallOptionTable();
// True when `arg` is an option that needs --unattended: a run given one is
// told its usage error before a display is needed.
bool IsUnattendedOnlyOption(std::string_view arg);

// Parses `args` (without the program's name). A failure (kind kInvalid, its
// message for the user) on a usage error: an unknown option, an option of
// the unattended mode without --unattended, a malformed value, a second
// script.
Status ParseInstallOptions(const std::vector<std::string>& args, InstallOptions* out);

// A usage error (kind kInvalid) when --optional cannot be answered by a
// script with `optionalGroupCount` optional groups: it names a group the
// script does not have.
Status CheckOptionalGroups(const InstallOptions& options, int optionalGroupCount);

// The text of --help.
const std::string& InstallHelp();
