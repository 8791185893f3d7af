/*
 * Builds a mapper that parses a path only to choose, then maps the original text.
 */
#include "script/script_path_mapper.h"

#include "platform/dos/dos_path.h"

ScriptPathMapper DriveMapScriptPaths(const DosEnvironment& dos) {
    return [&dos](std::string_view path) {
        DosPath parsed;
        return ParseDosPath(path, &parsed) ? dos.LinuxPath(path) : std::string(path);
    };
}
