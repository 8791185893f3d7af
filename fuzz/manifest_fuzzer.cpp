// Takes the input two ways. As manifest text: whatever parses and assembles
// must write a script whose dump builds the same bytes again. As script
// bytes: whatever loads must dump to a manifest that builds what the
// script writer makes of the loaded script.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "script/script_io.h"
#include "tools/mkinstall/manifest.h"
#include "tools/mkinstall/script_builder.h"

namespace {

bool Script(std::string_view text, std::string* bytes) {
    Manifest m;
    std::vector<const ManifestFile*> files;
    if (!ParseManifest(text, "fuzz", &m) || !AssembleScript(&m, "fuzz", &files)) {
        return false;
    }
    FixedClock clock(LocalTime{1994, 6, 15, 14, 30, 0});
    return WriteScriptBytes(*m.Root, m.SourceDir, clock, bytes, MkinstallTypes()).IsOk();
}

void CheckScriptBytes(std::string_view bytes) {
    ScriptReadResult read = ReadScriptBytes(bytes, MkinstallTypes());
    if (!read.Ok()) {
        return;
    }
    FixedClock clock(LocalTime{1994, 6, 15, 14, 30, 0});
    std::string written;
    if (!WriteScriptBytes(*read.Script, read.SourceDir, clock, &written, MkinstallTypes())) {
        return;  // texts the writer cannot carry
    }
    std::string rebuilt;
    if (!Script(FormatManifest(*read.Script, read.SourceDir), &rebuilt) || rebuilt != written) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckScriptBytes(input);
    std::string first;
    if (!Script(input, &first)) {
        return 0;
    }
    ScriptReadResult read = ReadScriptBytes(first, MkinstallTypes());
    if (!read.Ok()) {
        std::abort();
    }
    std::string second;
    if (!Script(FormatManifest(*read.Script, read.SourceDir), &second) || second != first) {
        std::abort();
    }
    return 0;
}
