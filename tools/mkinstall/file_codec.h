// Compressing and expanding whole files in the SZDD format.
#pragma once

#include <string>

#include "platform/status.h"

// Compresses the file at `path` into the file beside it whose name has an
// underscore in place of its last character (X.EXE becomes X.EX_), replacing
// any such file. Sets *out_path. Refuses a directory, and a name that
// already ends in an underscore, which would overwrite the input.
Status CompressFile(const std::string& path, std::string* out_path);

// Expands the file at `path` (a plain file is copied) into `out_dir`
// (created when missing), or beside it when `out_dir` is empty, under its expanded name. Sets
// *out_path. Refuses a directory, a file that expands to an empty name
// ("_" recording no character), writing over the input itself, and damaged
// data (no output file is left then).
Status ExpandFile(const std::string& path, const std::string& out_dir, std::string* out_path);
