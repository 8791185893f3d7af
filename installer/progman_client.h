// The installer's conversation with Program Manager, held by a hidden child
// window of the main window: it opens the conversation, sends one command
// at a time and waits for each to be acknowledged, reports a refused
// command, and ends the conversation when the main window closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "installer/installer_services.h"
#include "platform/dde/dde_exchange.h"
#include "platform/window/full_screen_window.h"
#include "script/script_string.h"

class ProgmanClient : public MessageHandler {
  public:
    static constexpr const char* kTitle = "PMRun Window";
    static constexpr const char* kService = "PROGMAN";
    static constexpr const char* kCaption = "DDE FAILURE";
    static constexpr const char* kUnresponsive =
        "Progam Manager Unresponsive!\r\rYou Must Have PROGMAN.EXE or\ra functional "
        "equivalent as the\r\"WINDOWS\" Shell To Use this Program!";
    static constexpr const char* kRejected = "Command rejected by Program Manager:\r";
    // The most of a refused command its message shows, in bytes.
    static constexpr size_t kShownCommandMax = 470;

    // A child of `main`, whose close requests go to `mainQueue`. Messages
    // posted to the client's window arrive at `queue`, whose handler must be
    // this client and whose loop must not run after the client has gone.
    // All of them outlive the client.
    ProgmanClient(InstallerServices& services, FullScreenWindowHost& main, MessagePoster& mainQueue,
                  DdeExchange& dde, MessagePoster& queue);
    ~ProgmanClient() override;
    ProgmanClient(const ProgmanClient&) = delete;
    ProgmanClient& operator=(const ProgmanClient&) = delete;

    // Runs while the main window is made: makes the client's window and
    // opens the conversation; without an answer, ReportUnresponsive.
    void SetupWindow();
    // Broadcasts an initiate for "PROGMAN" unless connected; the first
    // server to answer is the partner. Answers Connected().
    bool Initiate();
    // Sends "[command(arguments)]" once the previous command has been
    // acknowledged (pumping messages meanwhile; no time-out), reconnecting
    // first when the conversation was ended. Without a partner:
    // ReportUnresponsive, and the command is dropped. A refusal is shown
    // when its acknowledgement is handled and stops nothing.
    void ExecuteCommand(std::string_view command, std::string_view arguments);
    // The "Progam Manager Unresponsive!" box, then a posted WM_CLOSE to the
    // main window.
    void ReportUnresponsive();
    void SetLastCommand(std::string_view text) { lastCommand_.Set(text); }
    // The main window's close check: ends the conversation without waiting
    // for the answer. Always true.
    bool CanClose();

    // WM_DDE_ACK (sent during an initiate, posted for an execute) and
    // WM_DDE_TERMINATE.
    void HandleMessage(const PostedMessage& message) override;

    // 0 idle, 1 an execute waits for its acknowledgement, 2 the last
    // command was refused.
    int16_t AckState() const { return ackState_; }
    bool Connected() const { return connected_; }
    // How many commands the server answered with a rejection.
    int Rejections() const { return rejections_; }
    WindowHandle ServerWindow() const { return serverWindow_; }
    // 0 until SetupWindow.
    WindowHandle Window() const { return window_; }
    // The last command sent; absent before the first.
    const ScriptString& LastCommand() const { return lastCommand_; }

  private:
    void InitiateAnswered(WindowHandle server, int32_t atoms);
    void ExecuteAnswered(int32_t statusAndBlock);
    // Waits while an execute is unanswered; false when the program is
    // ending and nothing more should be sent.
    bool WaitForAck();

    InstallerServices& services_;
    FullScreenWindowHost& main_;
    MessagePoster& mainQueue_;
    DdeExchange& dde_;
    MessagePoster& queue_;
    WindowHandle window_ = 0;
    int16_t ackState_ = 0;
    int rejections_ = 0;
    bool connected_ = false;
    bool initiating_ = false;
    WindowHandle serverWindow_ = 0;
    ScriptString lastCommand_;
};
