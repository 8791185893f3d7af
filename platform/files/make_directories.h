// Creating the directories a file is written into.
#pragma once

#include <string>

// Makes `path` and every missing parent, each new one with `mode` (the XDG
// directories want 0700). Succeeds when `path` already is a directory.
// Returns false with *err set.
bool MakeDirectories(const std::string& path, unsigned mode, std::string* err);
