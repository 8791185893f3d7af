// A record of what an installation made: every file copied, INI entry
// written and menu command carried out, one line each; and what went wrong
// beyond what a message box says. docs/install-log.md has the lines.
#pragma once

#include <string>
#include <string_view>

class InstallLog {
  public:
    virtual ~InstallLog() = default;
    virtual void Record(std::string_view line) = 0;
    // False when Record keeps nothing (only problems are told): callers may
    // then skip making their lines.
    virtual bool Records() const { return true; }
    // A failure told in full (the file, the system's reason), as one line
    // without its "error " prefix; by default recorded with it.
    virtual void Problem(std::string_view text) { Record("error " + std::string(text)); }
};
