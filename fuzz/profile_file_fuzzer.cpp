// Profile text: parsing keeps every byte, and a value that Set accepts reads
// back exactly (the input's first line names the section, key and value).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProfileText p = ProfileText::Parse(bytes);
    if (p.Serialize() != bytes) {
        __builtin_trap();
    }

    // "section\tkey\tvalue" from the bytes before the first NUL, if any.
    const std::string_view head = bytes.substr(0, bytes.find('\0'));
    const size_t t1 = head.find('\t');
    const size_t t2 = t1 == std::string_view::npos ? t1 : head.find('\t', t1 + 1);
    std::string section = "S", key = "k", value = "v";
    if (t2 != std::string_view::npos) {
        section = std::string(head.substr(0, t1));
        key = std::string(head.substr(t1 + 1, t2 - t1 - 1));
        value = std::string(head.substr(t2 + 1, 64));
    }
    (void)p.Get(section, key);
    if (p.Set(section, key, value)) {
        const ProfileText again = ProfileText::Parse(p.Serialize());
        const auto got = again.Get(section, key);
        // Values are trimmed and unquoted on reading, as Windows does.
        std::string_view want = value;
        while (!want.empty() && (want.front() == ' ' || want.front() == '\t')) {
            want.remove_prefix(1);
        }
        while (!want.empty() && (want.back() == ' ' || want.back() == '\t')) {
            want.remove_suffix(1);
        }
        if (want.size() >= 2 && (want.front() == '"' || want.front() == '\'') &&
            want.back() == want.front()) {
            want = want.substr(1, want.size() - 2);
        }
        if (!got || *got != want) {
            __builtin_trap();
        }
    }
    return 0;
}
