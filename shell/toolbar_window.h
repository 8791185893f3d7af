// The utility's only window: a caption bar over a strip of five picture
// buttons. It owns the store commands and their state for the attached data
// file, reads its settings when built, turns clicks into command messages
// posted to itself, keeps itself on top on request, and writes its settings
// and closes the data and index files when it closes.
#pragma once

#include <functional>
#include <string_view>

#include <cstdint>
#include <string>

#include "platform/desktop/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/file_open_dialog.h"
#include "platform/desktop/help_engine.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/message_poster.h"
#include "platform/window/window_host.h"
#include "store/store_commands.h"

// System-menu commands.
constexpr int IDM_ALWAYSONTOP = 1032;
constexpr int IDM_ABOUT = 1035;

// The services a window works through; none is owned, all outlive it.
struct ToolbarServices {
    WindowHost& Window;
    MessagePoster& Poster;  // this window's own queue
    MessageBoxService& Boxes;
    HelpEngine& Help;
    DialogHost& Dialogs;
    Clipboard& Board;
    FileOpenDialog& FileOpen;
    Clock& Today;
    // The drive map for DOS paths (as an installer writes LastFile); empty:
    // every DOS path is refused.
    DosPathMapper MapDosPath = {};
};

class ToolbarWindow : public WindowEvents, public MessageHandler {
  public:
    static constexpr int kWidth = 119;

    // Builds the window's state in the designed order: today's date, the
    // data file named by `commandLine` (or else by the LastFile setting of
    // `settingsPath`, the Linux path of SNIPVAUL.INI) attached, the other
    // settings read, and the window created at the remembered place,
    // topmost, captioned `title` or the data file's base name.
    ToolbarWindow(const ToolbarServices& services, const std::string& settingsPath,
                  const char* commandLine, const char* title);
    ToolbarWindow(const ToolbarWindow&) = delete;
    ToolbarWindow& operator=(const ToolbarWindow&) = delete;

    // WindowEvents.
    // Edits the system menu (Always on top, About Snipvault) and applies the
    // always-on-top state.
    void SetupWindow() override;
    // Draws the strip of the pressed button; the first paint sets HitScale.
    void Paint() override;
    void LButtonDown(int16_t x) override;
    void LButtonUp(int16_t x) override;
    void SysCommand(int id) override;
    // Writes the settings, closes the data file, saves the index, closes
    // help. Always true.
    bool CanClose() override;
    // After a close path that did not end the window: the data file it
    // closed is attached again, so items can be stored and read as before.
    void Resume() override;
    // The name of the command of the button under x, or "".
    std::string ToolTip(int16_t x) override;

    // MessageHandler: the command messages, help, caption refresh, relay.
    void HandleMessage(const PostedMessage& message) override;

    // The button (1 to 5) whose hit range holds x, the later one winning; 0
    // when none does.
    int ButtonAt(int x) const;
    // True when x lies in the hit range of button n (1 to 5).
    bool InRange(int n, int x) const;

    // State, in the designed order.
    int AlwaysOnTop = 1;
    int OnTopItemPos = 4;
    int PressedButton = 0;
    double HitScale = 1.0;  // until the first paint
    char ButtonBitmapNames[6][9] = {};
    char LastXText[5] = {};
    char LastYText[5] = {};
    char OnTopText[6] = {};
    StoreCommands Commands;
    bool FirstPaint = true;

  private:
    void ShowMessage(uint16_t wordParam);
    void ReadSetting(const char* section, const char* key, const char* fallback, char* out,
                     size_t width);
    void WriteSetting(const char* section, const char* key, const char* value);

    WindowHost& window_;
    MessagePoster& poster_;
    MessageBoxService& boxes_;
    HelpEngine& help_;
    DialogHost& dialogs_;
    std::string settingsPath_;
    std::string title_;  // the caption while no data file is attached
};
