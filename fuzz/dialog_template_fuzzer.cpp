// Dialog template text: any bytes parse or fail with a line number, never
// crash; what parses can be looked up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<DialogTemplate> out;
    if (const Status status = ParseDialogTemplates(text, &out); !status) {
        if (status.Message().rfind("line ", 0) != 0 || !out.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    DialogLibrary lib(std::move(out));
    for (const auto& t : lib.All()) {
        if (lib.Find(t.Name) == nullptr) {
            __builtin_trap();
        }
        for (const auto& c : t.Controls) {
            (void)c.Kind();
            (void)t.Find(c.Id);
        }
    }
    return 0;
}
