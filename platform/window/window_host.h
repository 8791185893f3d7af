// The top-level window a logic object draws into and steers: caption, size
// and place, stacking order, the system menu and the reported system
// version. The backend turns the window's events into calls on a
// WindowEvents object (below).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window/window_rect.h"

struct BitmapSize {
    int Width = 0, Height = 0;
};

// Where SetWindowPos puts a window in the stacking order.
enum class ZOrder {
    Top,      // above the ordinary windows, keeping its topmost state
    Bottom,   // not topmost any more, behind every other window
    Topmost,  // topmost, in front
};

// Flags of AppendMenu.
constexpr unsigned MF_STRING = 0x0000;
constexpr unsigned MF_SEPARATOR = 0x0800;

// Standard system commands (the ids of the standard system-menu items).
constexpr int SC_SIZE = 0xF000;
constexpr int SC_MOVE = 0xF010;
constexpr int SC_MINIMIZE = 0xF020;
constexpr int SC_MAXIMIZE = 0xF030;
constexpr int SC_CLOSE = 0xF060;
constexpr int SC_TASKLIST = 0xF130;
constexpr int SC_RESTORE = 0xF120;

// One entry of a system menu.
struct MenuItem {
    int Id = 0;        // 0 for a separator
    std::string Text;  // "&Move", "Always on top", ...
    bool Separator = false;
    bool Checked = false;
};

class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // Places and sizes the window (screen coordinates, outer edges) and sets
    // whether it is created topmost. Called once, before the window shows.
    virtual void Create(int x, int y, int width, int height, bool topmost) = 0;
    // The caption the layer draws in the window's caption bar.
    virtual void SetCaption(std::string_view caption) = 0;
    virtual std::string GetCaption() = 0;
    // Asks for a repaint of the whole client area, without erasing it first.
    virtual void Invalidate() = 0;
    // Outer edges in screen coordinates.
    virtual WindowRect GetWindowRect() = 0;
    // The client area: Left and Top are 0.
    virtual WindowRect GetClientRect() = 0;
    // Height in pixels of the caption bar this layer draws.
    virtual int CaptionHeight() = 0;
    virtual void SetWindowPos(ZOrder order) = 0;

    // Only while a paint is in progress: draws the whole of the bitmap
    // resource `name` stretched onto `dest` (client coordinates) and answers
    // the bitmap's own size; {0, 0} when there is no such bitmap.
    virtual BitmapSize StretchBitmap(std::string_view name, WindowRect dest) = 0;

    // The system menu, addressed by position (0 first). It starts as the
    // platform's standard menu for the version GetVersion reports.
    virtual int MenuItemCount() = 0;
    // False when there is no item at `pos`.
    virtual bool DeleteMenuItem(int pos) = 0;
    // Appends an item (MF_STRING) or a separator (MF_SEPARATOR, id and text
    // unused).
    virtual void AppendMenuItem(unsigned flags, int id, std::string_view text) = 0;
    // Sets or clears the check mark of the item at `pos`; no-op past the end.
    virtual void CheckMenuItem(int pos, bool checked) = 0;
    virtual MenuItem GetMenuItem(int pos) = 0;

    // The system version in GetVersion's layout: major version in the low
    // byte, minor in the high byte of the low word.
    virtual uint32_t GetVersion() = 0;
    // The platform's handling of a system command the window does not
    // handle itself: SC_MOVE starts a move, SC_CLOSE asks the window to
    // close (WindowEvents::CanClose, then the window goes).
    virtual void DefaultSysCommand(int id) = 0;
};

// What a window's owner answers to its events. All run on the window's
// thread.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // Once the window exists, before it is first shown.
    virtual void SetupWindow() = 0;
    // The client area needs drawing; WindowHost::StretchBitmap may be used.
    virtual void Paint() = 0;
    // The left button went down or up at client x (a signed 16-bit number).
    // A release outside the client area is not delivered.
    virtual void LButtonDown(int16_t x) = 0;
    virtual void LButtonUp(int16_t x) = 0;
    // A system-menu command (the item's id).
    virtual void SysCommand(int id) = 0;
    // The window is asked to close; true lets it go. Also asked when the
    // session ends or the process is told to stop.
    virtual bool CanClose() = 0;
    // After CanClose ran for the session's end while the window stays (the
    // session may yet go on): the window takes up its work again, and a
    // later close asks CanClose again.
    virtual void Resume() {}
    // The tip to show for client x, or "" for none.
    virtual std::string ToolTip(int16_t x) {
        (void)x;
        return {};
    }
};

// A system menu's items, edited by position as WindowHost's menu methods
// promise; what every host keeps behind them.
class MenuItems {
  public:
    MenuItems() = default;
    explicit MenuItems(std::vector<MenuItem> items) : items_(std::move(items)) {}

    int Count() const { return static_cast<int>(items_.size()); }
    // False when there is no item at `pos`.
    bool Delete(int pos);
    // An item (MF_STRING) or a separator (MF_SEPARATOR, id and text unused).
    void Append(unsigned flags, int id, std::string_view text);
    // No-op past the end.
    void Check(int pos, bool checked);
    // An empty item past the end.
    MenuItem Get(int pos) const;
    const std::vector<MenuItem>& All() const { return items_; }

  private:
    std::vector<MenuItem> items_;
};

// `version` (GetVersion's layout) as the number that the text "major.minor"
// reads as: 3.10 is 3.1.
double VersionNumber(uint32_t version);

// The platform's standard system menu for a system that reports `version`
// (GetVersion's layout): Restore, Move, Size, Minimize, Maximize, a
// separator and Close; up to version 3.5 also a separator and Switch To.
std::vector<MenuItem> StandardSystemMenu(uint32_t version);
