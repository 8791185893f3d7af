// Turning script data into the paths and names the installer uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/program_item.h"
#include "script/script_context.h"
#include "script/script_file.h"
#include "script/script_group.h"
#include "script/script_string.h"

// The path of `name` below `subdir` below the base directory of `kind`
// (LocationKind: 0 the script's TargetDir, 1 the Windows directory, 2 the
// system directory, 3 the first three bytes of TargetDir, 99 the source
// directory). The base loses every trailing backslash and gets exactly one;
// a present `subdir` is appended with one backslash after it, then a present
// `name`. The result is at most `limit` bytes, cut on a character boundary
// without notice. An unknown kind, an absent TargetDir or SourceDir, or no
// directory service gives an empty base: the result starts with the
// backslash.
std::string ResolvePath(const ScriptContext& context, uint16_t limit, int16_t kind,
                        const ScriptString& subdir, const ScriptString& name);

// Where one file of the script comes from and goes to, as DOS paths
// resolved against the script's context: the one place the copy and the
// target's check take them from. The DOS environment maps them to Linux
// paths when the file is opened or made.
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

// Removes every `c` at the end of `text`; answers how many went.
int StripTrailing(std::string& text, char c);

// Rewrites the item's CommandLine, Argument, WorkDir and IconFile into their
// final form (limit 129 bytes each), through its setters: each field whose
// code is not base + 3 is resolved against its kind, and a present argument
// is appended to the command line after one blank. Call once per item.
void ResolveItemPaths(const ScriptContext& context, ScriptProgramItem& item);

// Replaces the group's Name by at most 30 bytes of `name`; a name that
// holds a comma, a square bracket or a parenthesis (anywhere) and is not
// already in double quotes is stored in double quotes (at most 28 bytes of
// it). An absent or empty name leaves the group without a name.
void SetGroupName(ScriptGroup& group, const ScriptString& name);
