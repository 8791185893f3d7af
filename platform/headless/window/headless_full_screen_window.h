// A full-screen window that exists only as state: it covers a settable
// screen rectangle, records what it was asked to do, and paints into a
// recorder when a test asks for a paint.
#pragma once

#include <string>

#include "platform/window/full_screen_window.h"

class HeadlessFullScreenWindow : public FullScreenWindowHost {
  public:
    // `events` may be set later, before Create; it outlives the window.
    explicit HeadlessFullScreenWindow(FullScreenWindowEvents* events = nullptr)
        : events_(events) {}
    void SetEvents(FullScreenWindowEvents* events) { events_ = events; }

    // OwnerWindow.
    WindowRect GetWindowRect() override { return rect_; }
    void EnableWindow(bool enabled) override { enabled_ = enabled; }
    bool IsWindowEnabled() override { return enabled_; }

    // FullScreenWindowHost.
    void Create(std::string_view title) override;
    WindowRect GetClientRect() override { return {0, 0, rect_.Width(), rect_.Height()}; }
    void Invalidate() override { ++invalidations_; }
    void Minimize() override { minimized_ = true; }
    bool IsMinimized() override { return minimized_; }
    void Raise() override;
    void CloseWindow() override;
    bool IsClosed() override { return closed_; }

    // Test controls. The window's rectangle (the screen's, 640 x 480 unless
    // set).
    void SetRect(WindowRect rect) { rect_ = rect; }
    // Runs the owner's Paint now and answers what it drew.
    PaintRecorder PaintNow();

    const std::string& Title() const { return title_; }
    bool Created() const { return created_; }
    bool Shown() const { return shown_; }
    int Invalidations() const { return invalidations_; }
    int Raises() const { return raises_; }
    int CloseRequests() const { return closeRequests_; }

  private:
    FullScreenWindowEvents* events_;
    WindowRect rect_{0, 0, 640, 480};
    std::string title_;
    bool created_ = false;
    bool shown_ = false;
    bool enabled_ = true;
    bool minimized_ = false;
    bool closed_ = false;
    int invalidations_ = 0;
    int raises_ = 0;
    int closeRequests_ = 0;
};
