// What the install steps tell about the changes they make, at the few
// points where a change is about to happen or has happened; the copy's
// points are CopyObserver's. The installation record (InstallRecorder)
// listens; the steps go on the same whether anyone does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "installer/copy_observer.h"
#include "script/script_root.h"

class InstallObserver : public CopyObserver {
  public:
    virtual ~InstallObserver() = default;
    // A step of `script`'s installation begins (the copy, the INI entries,
    // the menu groups); what follows belongs to its product.
    virtual void Installing(const ScriptRoot& script) = 0;
    // `key` of `section` in the profile file `dosFile` (Linux `linuxFile`)
    // is about to be set to `value`.
    virtual void WillWriteIniEntry(std::string_view dosFile, const std::string& linuxFile,
                                   std::string_view section, std::string_view key,
                                   std::string_view value) = 0;
    // The menu groups are made; `groups` are the names of those made.
    virtual void GroupsMade(const std::vector<std::string>& groups) = 0;
};
