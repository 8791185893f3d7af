// Loads an install script from arbitrary bytes. A script that loads must
// write back and load again to the same bytes, and survive the resolvers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/headless/dos/headless_system_directories.h"
#include "script/path_resolver.h"
#include "script/script_io.h"
#include "script/script_types.h"

// libFuzzer calls this once before the first input, so the types are registered before any script
// is read.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterScriptTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ScriptReadResult first = ReadScriptBytes(bytes);
    if (!first.Ok()) {
        return 0;
    }
    // Both writes get the same fixed time, so the clock cannot make their bytes differ.
    FixedClock clock(LocalTime{1994, 6, 15, 14, 30, 0});
    std::string written;
    if (!WriteScriptBytes(*first.Script, first.SourceDir, clock, &written)) {
        std::abort();  // whatever was read can be written
    }
    ScriptReadResult second = ReadScriptBytes(written);
    std::string again;
    // The comparison is between the first and second writing, not with the input, which may load
    // and yet be written differently.
    if (!second.Ok() || !WriteScriptBytes(*second.Script, second.SourceDir, clock, &again) ||
        again != written) {
        std::abort();
    }

    HeadlessSystemDirectories dirs;
    ScriptContext context;
    // The script is moved out only after its last use by the writer above; from here on context
    // owns it, and root refers into context.
    context.Script = std::move(second.Script);
    context.SourceDir = second.SourceDir;
    context.Directories = &dirs;
    ScriptRoot& root = *context.Script;
    root.Groups.ForEach([&](ScriptGroup& group) {
        group.Items.ForEach([&](ScriptProgramItem& item) { ResolveItemPaths(context, item); });
        SetGroupName(group, group.GroupFile);
    });
    // DestKind comes from the input, so the difference may be any number, cut to int16_t. The path
    // is dropped: only getting through the call matters.
    root.Files.ForEach([&](const ScriptFile& f) {
        (void)ResolvePath(context, 79, static_cast<int16_t>(f.DestKind - 310), f.DestSubdir,
                          f.SourceName);
    });
    return 0;
}
