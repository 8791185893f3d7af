// Taking an installation back by its record: each file whose bytes still
// match is removed, each INI entry that still holds what was written gets
// its value from before, the menu files go, then each folder the
// installation made when it is empty, then the record. Nothing the user
// changed since is touched, and nothing is touched that the record does not
// list or that lies outside the given trees (the drive map, the menu
// folders), however the record was damaged.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/installed_products.h"
#include "platform/files/confined_tree.h"

// Exit codes of an uninstall.
constexpr int kUninstallDone = 0;      // everything removed
constexpr int kUninstallNoRecord = 1;  // no such product, or its record unreadable
constexpr int kUninstallKept = 2;      // something kept (listed)

struct UninstallPlaces {
    // The only places anything may be removed or changed.
    std::vector<ConfinedTree> Trees;
    // The folder of every product's record (files another product lists
    // stay).
    std::string RecordsDir;
    // Called once after menu files were removed (the desktop's cache).
    std::function<void()> MenuChanged;
    // Told before each change: the step, the number of steps, what it is.
    std::function<void(size_t step, size_t steps, const std::string& what)> Progress;
};

struct UninstallResult {
    int Code = kUninstallDone;
    // What stays and why, one line each ("C:\APP\A.TXT: changed since it was
    // installed"), and what was removed or given back.
    std::vector<std::string> Kept;
    std::vector<std::string> Done;
    // Files left for other products that list them; not a fault.
    std::vector<std::string> Shared;
};

UninstallResult Uninstall(const InstalledProduct& product, const UninstallPlaces& places);
