// Creating the directories a file is written into.
#pragma once

#include <string>

#include "platform/status.h"

// Makes `path` and every missing parent, each new one with `mode` (the XDG
// directories want 0700). Succeeds when `path` already is a directory. A
// failure is about the directory it stopped at: "not a directory" or
// "cannot create: REASON".
Status MakeDirectories(const std::string& path, unsigned mode);
