// Parses arbitrary manifest text; whatever parses and assembles must write
// a script, and that script's dump must parse and assemble again into the
// same bytes.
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
    std::string err;
    std::vector<const ManifestFile*> files;
    if (!ParseManifest(text, "fuzz", &m, &err) || !AssembleScript(&m, "fuzz", &files, &err)) {
        return false;
    }
    FixedClock clock(LocalTime{1994, 6, 15, 14, 30, 0});
    return WriteScriptBytes(*m.Root, m.SourceDir, clock, bytes, &err, MkinstallTypes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string first;
    if (!Script(std::string_view(reinterpret_cast<const char*>(data), size), &first)) {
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
