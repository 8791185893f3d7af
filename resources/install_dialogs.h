// The installer's dialog templates, embedded in the program.
#pragma once

#include <string_view>

#include "platform/dialogs/dialog_template.h"

// The eleven installer templates ("README", "OPTS", "TARGET", "GROUP",
// "CANCEL", "QUIT", "QUITR", "QUITB", "QUITE", "WAIT", "NEWDSK"), parsed on
// first use and kept for the life of the program.
const DialogLibrary& InstallDialogs();

// The embedded template text itself (resources/install/install.dlg).
std::string_view InstallDialogText();
