// The platform services the installer's logic runs on, and its script-level
// state. Built by a program's main (Qt or headless); passed by reference, so
// nothing here is global.
#pragma once

#include "installer/install_log.h"
#include "installer/install_observer.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/message_box.h"
#include "platform/dos/dos_environment.h"
#include "platform/window/display_screen.h"
#include "platform/window/message_pump.h"
#include "script/script_context.h"

struct InstallerServices {
    DialogHost& Dialogs;
    MessageBoxService& Boxes;
    DisplayScreen& Screen;
    MessagePump& Pump;
    DosEnvironment& Dos;
    // The loaded script, SourceDir, and the directories paths resolve to.
    ScriptContext& Context;
    // Where what is made gets recorded; null: nowhere.
    InstallLog* Log = nullptr;
    // Told of each change as it is made (the installation record); null: none.
    InstallObserver* Observer = nullptr;
    // Also told of the copy of each file (the unattended user); null: none.
    CopyObserver* CopyUser = nullptr;
};
