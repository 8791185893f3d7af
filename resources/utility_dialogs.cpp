#include "resources/utility_dialogs.h"

#include <string>
#include <utility>
#include <vector>

extern const char snip_utility_dialogs[];
extern const unsigned snip_utility_dialogs_size;

std::string_view UtilityDialogText() {
    return std::string_view(snip_utility_dialogs, snip_utility_dialogs_size);
}

const DialogLibrary& UtilityDialogs() {
    // The text is part of the program and its tests check that it parses, so
    // a failure here leaves an empty library (every RunModal then fails).
    static const DialogLibrary library = [] {
        std::vector<DialogTemplate> templates;
        std::string err;
        if (!ParseDialogTemplates(UtilityDialogText(), &templates, &err)) {
            templates.clear();
        }
        return DialogLibrary(std::move(templates));
    }();
    return library;
}
