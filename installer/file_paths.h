// Where one file of the script comes from and goes to, as DOS paths
// resolved against the script's context: the one place the copy and the
// target's check take them from. The DOS environment maps them to Linux
// paths when the file is opened or made.
#pragma once

#include <string>
#include <string_view>

#include "script/script_context.h"
#include "script/script_file.h"

struct FilePath {
    // The path as the copy uses it: at most kDosPathMax bytes.
    std::string Dos;
    // The path without the cut; longer than Dos only when it had to be cut,
    // and then it names another file than the script means.
    std::string Full;
    bool Cut() const { return Full.size() > Dos.size(); }
};

// SourceDir, the file's SourceSubdir and its SourceName.
FilePath SourcePathOf(const ScriptContext& context, const ScriptFile& file);
// The base of the file's DestKind, its DestSubdir, and `name`.
FilePath DestinationPathOf(const ScriptContext& context, const ScriptFile& file,
                           std::string_view name);
