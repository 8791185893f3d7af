// The installer's steps after its dialogs, made from the program's
// services: the copy, the INI entries, and the menu groups over the
// conversation with the desktop-menu server.
#pragma once

#include <functional>
#include <memory>

#include "installer/install_window.h"
#include "platform/dde/dde_execute_handler.h"

// Everything the steps keep between calls (the conversation and its
// windows, the copy's state); it lives as long as the main window.
class InstallStepState {
  public:
    virtual ~InstallStepState() = default;
    // Whether the menu server refused a command sent to it: a group or
    // entry is missing, so the installation is not complete.
    virtual bool MenuCommandRejected() const { return false; }
};

struct InstallStepParts {
    InstallerServices& Services;
    FullScreenWindowHost& Main;
    MessagePoster& MainQueue;
    // Makes the queue of one more window, whose messages go to `handler`;
    // the backend keeps it for as long as the program runs.
    std::function<MessagePoster&(MessageHandler& handler)> MakeQueue;
    // The server behind Program Manager's service ("PROGMAN"); null: none
    // answers, and the installer says so and closes.
    DdeExecuteHandler* Menu = nullptr;
};

// Makes the steps; `state` receives what they share and must outlive them.
InstallSteps MakeInstallSteps(const InstallStepParts& parts, std::unique_ptr<InstallStepState>* state);
