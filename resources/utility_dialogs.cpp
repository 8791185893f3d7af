#include "resources/utility_dialogs.h"

extern const char snip_utility_dialogs[];
extern const unsigned snip_utility_dialogs_size;

std::string_view UtilityDialogText() {
    return std::string_view(snip_utility_dialogs, snip_utility_dialogs_size);
}

const DialogLibrary& UtilityDialogs() {
    // An empty library when the text fails to parse: every RunModal then fails.
    static const DialogLibrary library = ParseBuiltInDialogs(UtilityDialogText());
    return library;
}
