/*
 * Runs the button strip window from start to close. The constructor picks and attaches the data
 * file, reads the settings and creates the window; SetupWindow then adjusts the system menu. A
 * click sets PressedButton, which selects the picture Paint draws, and releasing it posts a
 * message that comes back through HandleMessage, where help, caption and message box requests are
 * handled and the rest goes to Commands. CanClose saves the settings before closing the files, and
 * Resume reopens the data file if the window stays.
 */
#include "shell/toolbar_window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/files/profile_file.h"
#include "platform/text.h"
#include "shell/about_dialog.h"
#include "store/store_messages.h"

namespace {

// Hit ranges: button n holds x when kLow[n] * s < x < kHigh[n] * s; button 5
// has no upper bound.
constexpr int kLow[6] = {0, 2, 25, 47, 69, 95};
constexpr int kHigh[6] = {0, 26, 48, 70, 96, 0};
// Slot 0 stands for no button and is never posted; LButtonUp sends only 1 to 5.
constexpr unsigned kButtonMessage[6] = {
    0, UM_OPENDATAFILE, UM_READITEM, UM_STORECLIPBOARD, UM_ENTERTEXT, UM_SHOWHELP};
constexpr const char* kButtonTip[6] = {"",
                                       "Open a data file",
                                       "Read an item onto the clipboard",
                                       "Store the clipboard's text as an item",
                                       "Enter an item by hand",
                                       "Help"};

// The relay's string load holds at most 239 bytes.
constexpr size_t kRelayBuffer = 240;

}  // namespace

// Commands is built from `s` and not from members such as poster_, which are declared after it and
// are not yet bound at that point.
ToolbarWindow::ToolbarWindow(const ToolbarServices& s, const std::string& settingsPath,
                             const char* commandLine, const char* title)
    : Commands(s.Board, s.Dialogs, s.FileOpen, s.Help, s.Poster, s.Today),
      window_(s.Window),
      poster_(s.Poster),
      boxes_(s.Boxes),
      help_(s.Help),
      dialogs_(s.Dialogs),
      settingsPath_(settingsPath),
      title_(title) {
    window_.SetCaption(title);

    // The data file: the command line's, else the last one used. The path
    // goes to the attach whole, never cut (a cut one could name another
    // file); DataPath keeps it only when it fits.
    std::string path;
    if (commandLine != nullptr && commandLine[0] != '\0') {
        path = commandLine;
    } else {
        ReadSetting("LastFile", "LastFile", "", Commands.DataPath, sizeof Commands.DataPath);
        path = Commands.DataPath;
    }
    // A DOS path is the drive map's file and a relative one is made
    // absolute, so LastFile names the same file wherever Snipvault starts;
    // one on an unmapped drive is refused and remembered as it was given.
    Commands.SetDosPathMapper(s.MapDosPath);
    if (std::string resolved; Commands.ResolveDataPath(path, &resolved)) {
        path = resolved;
    }
    // The size includes the terminator, so a path must be shorter than the buffer. A longer one is
    // replaced by an empty string, which Resume takes as nothing to reopen.
    CopyBounded(Commands.DataPath, sizeof Commands.DataPath,
                path.size() < sizeof Commands.DataPath ? path : std::string());
    if (Commands.AttachDataFile(path.c_str()) == StoreCommands::AttachResult::kAttached) {
        window_.SetCaption(Commands.FileTitle);
    }

    ReadSetting("LastPosition", "LastX", "10", LastXText, sizeof LastXText);
    ReadSetting("LastPosition", "LastY", "10", LastYText, sizeof LastYText);
    ReadSetting("OnTop", "OnTopStatus", "TRUE", OnTopText, sizeof OnTopText);
    // A missing setting counts as on through the fallback, but a stored value other than exactly
    // TRUE, even in lower case, counts as off.
    AlwaysOnTop = strcmp(OnTopText, "TRUE") == 0 ? 1 : 0;

    for (int n = 0; n <= 5; ++n) {
        // "BUTTON_0" to "BUTTON_5" take eight characters plus the terminator, exactly the nine
        // bytes of each slot. Picture 0 is the strip with no button pressed.
        snprintf(ButtonBitmapNames[n], sizeof ButtonBitmapNames[n], "BUTTON_%d", n);
    }
    PressedButton = 0;

    // Created topmost, at the remembered place; the height is the caption
    // plus 1.25 captions (a single-precision factor), truncated.
    int cy = window_.CaptionHeight();
    // A caption height of 19 gives 19 + 23.75 = 42.75, cut to 42.
    int height = static_cast<int>(static_cast<float>(cy) + static_cast<float>(cy) * 1.25f);
    window_.Create(atoi(LastXText), atoi(LastYText), kWidth, height, true);
}

void ToolbarWindow::ReadSetting(const char* section, const char* key, const char* fallback,
                                char* out, size_t width) {
    GetPrivateProfileString(section, key, fallback, out, width, settingsPath_);
}

void ToolbarWindow::WriteSetting(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, settingsPath_);
}

void ToolbarWindow::SetupWindow() {
    // Deleted from the highest position down, since each removal shifts the items after it and
    // would make the remaining numbers wrong.
    for (int pos : {4, 3, 2, 0})
        window_.DeleteMenuItem(pos);
    window_.AppendMenuItem(MF_SEPARATOR, 0, "");
    window_.AppendMenuItem(MF_STRING, IDM_ALWAYSONTOP, "Always on top");

    // The position must match the menu as it now stands. Position 4 means three items remain at 0
    // to 2, with the new separator at 3; position 6 fits a menu with two more items. Version 3.5
    // itself takes 6.
    OnTopItemPos = VersionNumber(window_.GetVersion()) > 3.5 ? 4 : 6;

    if (AlwaysOnTop == 1) {
        window_.CheckMenuItem(OnTopItemPos, true);
    } else {
        window_.CheckMenuItem(OnTopItemPos, false);
        // The window was created topmost. Sending it to the bottom ends that state, and the second
        // call raises it again among the ordinary windows.
        window_.SetWindowPos(ZOrder::Bottom);
        window_.SetWindowPos(ZOrder::Top);
    }

    window_.AppendMenuItem(MF_SEPARATOR, 0, "");
    window_.AppendMenuItem(MF_STRING, IDM_ABOUT, "About Snipvault");
}

void ToolbarWindow::Paint() {
    WindowRect client = window_.GetClientRect();
    BitmapSize size = window_.StretchBitmap(ButtonBitmapNames[PressedButton], client);
    // Until a picture with a positive width has been drawn, FirstPaint stays set and HitScale
    // stays 1.0, so the division never sees a zero width.
    if (FirstPaint && size.Width > 0) {
        HitScale = static_cast<double>((client.Right + 1) / size.Width);
        FirstPaint = false;
    }
}

// Both bounds are exclusive, and neighbouring ranges can overlap once scaled. With HitScale 2,
// button 1 covers 4 < x < 52 and button 2 covers 50 < x < 96, so x = 51 lies in both.
bool ToolbarWindow::InRange(int n, int x) const {
    bool above = x > kLow[n] * HitScale;
    bool below = n == 5 || x < kHigh[n] * HitScale;
    return above && below;
}

int ToolbarWindow::ButtonAt(int x) const {
    int button = 0;
    for (int n = 1; n <= 5; ++n) {
        // The loop does not stop at a match, so the later button wins an overlap: x = 51 at scale
        // 2 gives 2.
        if (InRange(n, x))
            button = n;
    }
    return button;
}

void ToolbarWindow::LButtonDown(int16_t x) {
    PressedButton = ButtonAt(x);
    window_.Invalidate();
}

void ToolbarWindow::LButtonUp(int16_t x) {
    // The pressed button's own range decides, even where a later range
    // overlaps it.
    if (PressedButton >= 1 && PressedButton <= 5 && InRange(PressedButton, x))
        poster_.Post(kButtonMessage[PressedButton], 0, 0);
    PressedButton = 0;
    window_.Invalidate();
}

void ToolbarWindow::SysCommand(int id) {
    switch (id) {
        case IDM_ALWAYSONTOP:
            if (AlwaysOnTop == 1) {
                window_.SetWindowPos(ZOrder::Bottom);
                window_.CheckMenuItem(OnTopItemPos, false);
                AlwaysOnTop = 0;
            } else {
                window_.SetWindowPos(ZOrder::Topmost);
                window_.CheckMenuItem(OnTopItemPos, true);
                AlwaysOnTop = 1;
            }
            break;
        case IDM_ABOUT: {
            AboutDialog about;
            dialogs_.RunModal(AboutDialog::kTemplate, about);
            break;
        }
        default:
            // Ids not added by SetupWindow must reach the window's own handling, or the standard
            // system commands would stop working.
            window_.DefaultSysCommand(id);
            break;
    }
}

bool ToolbarWindow::CanClose() {
    WindowRect r = window_.GetWindowRect();
    // Twelve bytes hold the longest 32-bit value, -2147483648, with its terminator.
    char left[12];
    char top[12];
    snprintf(left, sizeof left, "%d", r.Left);
    snprintf(top, sizeof top, "%d", r.Top);
    WriteSetting("LastFile", "LastFile", Commands.DataPath);
    WriteSetting("LastPosition", "LastX", left);
    WriteSetting("LastPosition", "LastY", top);
    WriteSetting("OnTop", "OnTopStatus", AlwaysOnTop == 1 ? "TRUE" : "FALSE");
    Commands.CloseFiles();
    help_.Help(kHelpFile, HELP_QUIT, 0);
    return true;
}

void ToolbarWindow::Resume() {
    if (!Commands.IsAttached() && Commands.DataPath[0] != '\0') {
        char path[sizeof Commands.DataPath];
        // The path is copied so that the attach does not get a pointer into the very object it
        // works on.
        memcpy(path, Commands.DataPath, sizeof path);
        Commands.AttachDataFile(path, StoreCommands::Caption::kPostRefresh);
    }
}

std::string ToolbarWindow::ToolTip(int16_t x) {
    return kButtonTip[ButtonAt(x)];
}

void ToolbarWindow::ShowMessage(uint16_t wordParam) {
    char text[kRelayBuffer] = {};
    // Only the low byte selects the string: 0x0105 asks for number 5. With no such string the box
    // still appears, with empty text.
    if (const char* s = StringTableText(wordParam & 0xFFu))
        CopyBounded(text, sizeof text, s);
    boxes_.Show(text, kErrorCaption, MB_OK);
}

void ToolbarWindow::HandleMessage(const PostedMessage& message) {
    switch (message.Message) {
        case UM_SHOWHELP:
            help_.Help(kHelpFile, HELP_CONTENTS, 0);
            break;
        case UM_REFRESHCAPTION:
            // A file that could not be attached leaves no title: the window's own.
            window_.SetCaption(Commands.FileTitle[0] != '\0' ? Commands.FileTitle : title_.c_str());
            break;
        case UM_SHOWMESSAGE:
            ShowMessage(message.WordParam);
            break;
        default:
            Commands.HandleCommand(message.Message);
            break;
    }
}
