// The desktop's cache of the applications folder.
#pragma once

#include <string>

// Runs update-desktop-database on `applicationsDir` and waits for it. A
// missing tool or a failed run is not an error: desktops find new entries
// without the cache, only later.
void UpdateDesktopDatabase(const std::string& applicationsDir);
