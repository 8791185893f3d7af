// The uninstall in a window: the installer's backdrop with the product's
// name, a question over it, the copy's progress dialog showing each thing
// removed, and a closing box that says what was kept.
#pragma once

#include <string>

#include "installer/installer_services.h"
#include "installer/uninstaller.h"
#include "platform/window/full_screen_window.h"
#include "platform/window/message_poster.h"

constexpr unsigned UM_RUNUNINSTALL = WM_USER + 111;

class UninstallWindow : public FullScreenWindowEvents, public MessageHandler {
  public:
    // `services.Context.Script` is replaced by a script that names the
    // product (for the backdrop and the dialogs' captions); every reference
    // outlives the window.
    UninstallWindow(InstallerServices& services, FullScreenWindowHost& host, MessagePoster& queue,
                    UninstallPlaces places, InstalledProduct product);

    void SetupWindow() override;
    void Paint(Painter& painter) override;
    bool CanClose() override { return true; }
    // UM_RUNUNINSTALL runs the uninstall, WM_CLOSE closes.
    void HandleMessage(const PostedMessage& message) override;

    // Asks, removes, tells; ends by closing the window.
    void RunUninstall();
    // kUninstallDone, kUninstallKept (also when the question was answered
    // No: everything is kept) or kUninstallNoRecord.
    int ExitCode() const { return code_; }
    const UninstallResult& Result() const { return result_; }

  private:
    InstallerServices& services_;
    FullScreenWindowHost& host_;
    MessagePoster& queue_;
    UninstallPlaces places_;
    InstalledProduct product_;
    UninstallResult result_;
    int code_ = kUninstallKept;
    bool ran_ = false;
};
