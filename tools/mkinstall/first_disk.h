// Making the first disk of a built distribution complete: the installer
// program and the script beside that disk's files, so the folder can be
// run as it is.
#pragma once

#include <string>

#include "tools/mkinstall/source_date.h"

// Copies `out_dir`/INSTALL.INF and the program `installer` (as `install`,
// executable) into the folder of the script's first disk; a set `date` is
// the copies' modification time. False, with `err` set, when the script has
// no disk or a file cannot be written.
bool PlaceInstaller(const std::string& out_dir, const std::string& installer,
                    const SourceDate& date, std::string* err);
