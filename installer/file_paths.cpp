#include "installer/file_paths.h"

#include <cstdint>

#include "platform/dos/dos_path.h"
#include "script/path_resolver.h"
#include "script/script_format.h"

namespace {

// A limit no path reaches.
constexpr uint16_t kUncut = UINT16_MAX;

FilePath Resolve(const ScriptContext& context, int16_t kind, const ScriptString& subdir,
                 const ScriptString& name) {
    FilePath path;
    path.Full = ResolvePath(context, kUncut, kind, subdir, name);
    // Within the limit every step of the resolution is whole, so the cut
    // path is the full one.
    path.Dos = path.Full.size() <= kDosPathMax
                   ? path.Full
                   : ResolvePath(context, kDosPathMax, kind, subdir, name);
    return path;
}

}  // namespace

FilePath SourcePathOf(const ScriptContext& context, const ScriptFile& file) {
    return Resolve(context, kLocationSource, file.SourceSubdir, file.SourceName);
}

FilePath DestinationPathOf(const ScriptContext& context, const ScriptFile& file,
                           std::string_view name) {
    return Resolve(context, static_cast<int16_t>(file.DestKind - kDestKindBase), file.DestSubdir,
                   ScriptString(name));
}
