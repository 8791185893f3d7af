// The utility's dialog templates, embedded in the program.
#pragma once

#include <string_view>

#include "platform/dialogs/dialog_template.h"

// "STORECLIP_DLG", "ENTERTEXT_DLG", "READCLIP_DLG" and "ABOUT_DLG", parsed
// on first use and kept for the life of the program.
const DialogLibrary& UtilityDialogs();

// The embedded template text itself (resources/utility/snipvault.dlg).
std::string_view UtilityDialogText();
