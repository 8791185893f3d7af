// Making the first disk of a built distribution complete: the installer
// program and the script beside that disk's files, so the folder can be
// run as it is.
#pragma once

#include <iosfwd>
#include <string>

#include "script/script_root.h"
#include "tools/mkinstall/output_tree.h"

// Adds to `tree` the script `script` (the bytes of INSTALL.INF), the
// program `installer` (as `install`, executable) and the window program
// `install-window` beside it in the folder of the first disk of `root`
// under `out_dir`; without a window program, says so on `warn`. A failure
// when the script has no disk or a program cannot be read or written.
Status StageFirstDisk(OutputTree& tree, const ScriptRoot& root, const std::string& out_dir,
                      const std::string& script, const std::string& installer, std::ostream& warn);
