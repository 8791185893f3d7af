// The borderless full-screen window on Qt: it covers the primary screen and
// paints through a QtPainter in its paint event.
#pragma once

#include <QWidget>

#include "platform/qt/window/qt_owner.h"
#include "platform/window/full_screen_window.h"

class QtFullScreenWindow : public QWidget, public FullScreenWindowHost, public QtOwner {
    Q_OBJECT
  public:
    explicit QtFullScreenWindow(FullScreenWindowEvents* events = nullptr);
    void SetEvents(FullScreenWindowEvents* events) { events_ = events; }

    // OwnerWindow.
    WindowRect GetWindowRect() override { return ScreenRectOf(this); }
    void EnableWindow(bool enabled) override { setEnabled(enabled); }
    bool IsWindowEnabled() override { return isEnabled(); }

    // FullScreenWindowHost.
    void Create(std::string_view title) override;
    WindowRect GetClientRect() override;
    void Invalidate() override { update(); }
    void Minimize() override { showMinimized(); }
    bool IsMinimized() override { return isMinimized(); }
    void Raise() override;
    void CloseWindow() override;
    bool IsClosed() override { return closed_; }

    QWidget* OwnerWidget() override { return this; }

  signals:
    // The window has gone (its owner agreed to close).
    void Closed();
    // Once: the first frame has been painted, the window went before one
    // was, or the system showed none within a short while after Create.
    void Shown();

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The window manager's close (Alt+F4) asks the owner as CloseWindow does.
    void closeEvent(QCloseEvent* event) override;

  private:
    void ReportFirstPaintForBench();
    void EmitShown();
    FullScreenWindowEvents* events_;
    bool created_ = false;
    bool closed_ = false;
    bool closing_ = false;
    bool shown_ = false;
};
