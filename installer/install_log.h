// A record of what an installation made: every file copied, INI entry
// written and menu command carried out, one line each.
#pragma once

#include <string_view>

class InstallLog {
  public:
    virtual ~InstallLog() = default;
    virtual void Record(std::string_view line) = 0;
};
