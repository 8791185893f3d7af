#include "resources/install_dialogs.h"

extern const char snip_install_dialogs[];
extern const unsigned snip_install_dialogs_size;

std::string_view InstallDialogText() {
    return std::string_view(snip_install_dialogs, snip_install_dialogs_size);
}

const DialogLibrary& InstallDialogs() {
    // An empty library when the text fails to parse: every RunModal then fails.
    static const DialogLibrary library = ParseBuiltInDialogs(InstallDialogText());
    return library;
}
