// The application object: takes the custom-control library, builds the
// toolbar window, and on close gives the library back before the window
// closes. It stands between the window layer and the window, so every
// close (the menu's, the session's end, a stop signal) runs the same path.
#pragma once

#include <memory>
#include <string>

#include "platform/window/window_host.h"
#include "shell/custom_control_library.h"
#include "shell/toolbar_window.h"

class UtilityApp : public WindowEvents, public MessageHandler {
  public:
    // `name` is the application's name ("Snipvault"); `commandLine` names a
    // data file to attach (may be empty). Nothing is built yet.
    UtilityApp(const char* name, const ToolbarServices& services, std::string settingsPath,
               std::string commandLine, CustomControlLibrary& library);

    // Takes the library and builds the main window (which reads the
    // settings, attaches the data file and creates itself), then runs its
    // SetupWindow.
    void InitMainWindow();
    ToolbarWindow* MainWindow() { return window_.get(); }
    const char* Name() const { return name_; }

    // WindowEvents, passed to the main window; CanClose first gives the
    // library back (if held), then answers the window's CanClose, or true
    // without a window.
    void SetupWindow() override;
    void Paint() override;
    void LButtonDown(int16_t x) override;
    void LButtonUp(int16_t x) override;
    void SysCommand(int id) override;
    bool CanClose() override;
    // Takes the library again and lets the window resume, so the next
    // close gives back exactly one reference.
    void Resume() override;
    std::string ToolTip(int16_t x) override;

    // MessageHandler: the window's posted messages.
    void HandleMessage(const PostedMessage& message) override;

  private:
    const char* name_;
    ToolbarServices services_;
    std::string settingsPath_;
    std::string commandLine_;
    CustomControlLibrary& library_;
    std::unique_ptr<ToolbarWindow> window_;
};
