#include "resources/install_dialogs.h"

#include <string>
#include <utility>
#include <vector>

extern const char snip_install_dialogs[];
extern const unsigned snip_install_dialogs_size;

std::string_view InstallDialogText() {
    return std::string_view(snip_install_dialogs, snip_install_dialogs_size);
}

const DialogLibrary& InstallDialogs() {
    // The text is part of the program and its tests check that it parses, so
    // a failure here leaves an empty library (every RunModal then fails).
    static const DialogLibrary library = [] {
        std::vector<DialogTemplate> templates;
        std::string err;
        if (!ParseDialogTemplates(InstallDialogText(), &templates, &err)) {
            templates.clear();
        }
        return DialogLibrary(std::move(templates));
    }();
    return library;
}
