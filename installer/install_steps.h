// The installer's steps after its dialogs, made from the program's
// services: the copy, the INI entries, and the menu groups over the
// conversation with the desktop-menu server.
#pragma once

#include <memory>

#include "installer/install_window.h"

// Everything the steps keep between calls (the conversation, the copy's
// state); it lives as long as the main window.
class InstallStepState {
  public:
    virtual ~InstallStepState() = default;
};

struct InstallStepParts {
    InstallerServices& Services;
    FullScreenWindowHost& Main;
    MessagePoster& MainQueue;
};

// Makes the steps; `state` receives what they share and must outlive them.
InstallSteps MakeInstallSteps(const InstallStepParts& parts, std::unique_ptr<InstallStepState>* state);
