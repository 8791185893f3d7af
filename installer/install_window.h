// The installer's main window: the full-screen backdrop, the one posted
// message that runs the installation, and the sequence itself.
#pragma once

#include <functional>
#include <string>

#include "installer/finish.h"
#include "installer/installer_services.h"
#include "platform/window/full_screen_window.h"
#include "platform/window/message_poster.h"

constexpr unsigned UM_RUNINSTALL = WM_USER + 109;  // 1133

// The text LoadScript shows when the script cannot be read.
extern const char* const kDamagedDiskText;
// What AbandonInstall shows; the first character is a carriage return.
constexpr const char* kNotCompletedText = "\rInstallation NOT Completed";

// The steps after the dialogs, each given by the program: the copy (false:
// abandon), the INI entries and the menu groups.
struct InstallSteps {
    std::function<bool()> Copy;
    std::function<void()> WriteIniEntries;
    std::function<void()> CreateProgramGroups;
    // Set-up and close check of the menu conversation, which opens before
    // the script is loaded and ends when the window closes.
    std::function<void()> OpenConversation;
    std::function<void()> CloseConversation;
};

class InstallWindow : public FullScreenWindowEvents, public MessageHandler {
  public:
    // `queue` is the window's own queue; every reference outlives the
    // window. `scriptPath` is where the script is loaded from.
    InstallWindow(InstallerServices& services, FullScreenWindowHost& host, MessagePoster& queue,
                  FinishActions& finish, InstallSteps steps, std::string scriptPath);

    // FullScreenWindowEvents.
    void SetupWindow() override;
    void Paint(Painter& painter) override;
    bool CanClose() override;

    // MessageHandler: UM_RUNINSTALL runs the installation, WM_CLOSE closes.
    void HandleMessage(const PostedMessage& message) override;

    // The install sequence; it ends by closing the window.
    void RunInstall();
    // Tells the user the installation is not complete and skips every
    // later step.
    void AbandonInstall();

    bool Proceed() const { return proceed_; }
    bool ScriptLoaded() const { return loaded_; }
    // True once the sequence ran to its end with nothing abandoned.
    bool Completed() const { return completed_; }

  private:
    InstallerServices& services_;
    FullScreenWindowHost& host_;
    MessagePoster& queue_;
    FinishActions& finish_;
    InstallSteps steps_;
    std::string scriptPath_;
    bool proceed_ = true;
    bool loaded_ = false;
    bool completed_ = false;
    bool ran_ = false;
};
