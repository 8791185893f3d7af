// The installer's script-level state: the loaded script, the source
// directory and the directory services that paths resolve against. Passed
// to the resolvers explicitly, so nothing here is global.
#pragma once

#include <memory>

#include "platform/dos/system_directories.h"
#include "script/script_root.h"
#include "script/script_string.h"

struct ScriptContext {
    // The loaded script; none before LoadScript succeeds.
    std::unique_ptr<ScriptRoot> Script;
    // The source directory: first the script's, later replaced at run time.
    ScriptString SourceDir;
    // Windows and system directories; nullptr resolves them as empty bases.
    const SystemDirectories* Directories = nullptr;
};
