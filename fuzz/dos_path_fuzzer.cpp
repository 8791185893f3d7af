// DOS path text from scripts and dialogs: the parser and the canonical
// expansion keep their shape for any bytes, and the in-memory environment
// never maps a path above a drive's root. Lines of the input are paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_path.h"
#include "platform/headless/dos/memory_dos_environment.h"

namespace {

// __builtin_trap stops the run in every build, where an assert would be gone under NDEBUG.
void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

bool IsDrive(std::string_view text) {
    return text.size() >= 3 && text[0] >= 'A' && text[0] <= 'Z' && text[1] == ':' &&
           text[2] == '\\';
}

// A name IsDosName accepts is one component that no cut changes.
void CheckName(std::string_view text) {
    if (!IsDosName(text)) {
        return;
    }
    Check(text.size() <= 12 && text.find_first_of("\\/: ") == std::string_view::npos);
    const std::string path = "C:\\" + std::string(text);
    const std::string canonical = CanonicalDosPath(path);
    // The sizes must match before the loop, which reads canonical by the index of path. Only a to
    // z may change: "C:\ab.txt" has to give "C:\AB.TXT".
    Check(canonical.size() == path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        Check(canonical[i] == ((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c));
    }
}

void CheckPath(MemoryDosEnvironment& env, std::string_view text) {
    CheckName(text);
    std::string canonical = CanonicalDosPath(text);
    Check(canonical.empty() || IsDrive(canonical));
    // Expanding a second time must change nothing, and an empty result must stay empty.
    Check(CanonicalDosPath(canonical) == canonical);

    DosPath path;
    if (ParseDosPath(text, &path)) {
        for (const std::string& part : path.Components) {
            Check(!part.empty() && part != "." && part != ".." &&
                  part.find_first_of("\\/") == std::string::npos);
        }
        DosPath again;
        Check(ParseDosPath(FormatDosPath(path), &again) && again.Components == path.Components);
    }

    // The result is not checked, since a refusal is a fair answer. One env serves all lines of an
    // input, so a later path can meet what an earlier one made.
    env.MakeDirectory(text);
    std::unique_ptr<DosOutputFile> file;
    if (env.Create(text, &file)) {
        file->Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // Even lengths commit and odd ones drop the file uncommitted, so both endings are run.
        if (text.size() % 2 == 0) {
            file->Commit();
        }
    }
    std::string linux_path = env.LinuxPath(text);
    if (!linux_path.empty()) {
        Check(linux_path.starts_with("/dos/a") || linux_path.starts_with("/dos/c"));
        // The second test is needed because a ".." at the very end has no slash after it.
        Check(linux_path.find("/../") == std::string::npos && !linux_path.ends_with("/.."));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MemoryDosEnvironment env;
    size_t start = 0;
    // With <=, an empty input still checks one empty path. So does the end of "a\n": start becomes
    // 2, equal to the size, and an empty piece follows.
    while (start <= bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        CheckPath(env, bytes.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
