// A top-level window on Qt that draws its own caption bar with a
// system-menu box, as the utility's platform did: a one-pixel frame, the
// caption bar, and the client area under it, which the WindowEvents owner
// paints. The system menu opens from the box and with Alt+Space.
#pragma once

#include <QPoint>
#include <QWidget>
#include <vector>

#include "platform/window/window_host.h"

class QMenu;
class QPainter;

class QtWindowHost : public QWidget, public WindowHost {
    Q_OBJECT
  public:
    // The reported system version: above 3.5, so the standard menu has no
    // Switch To.
    static constexpr uint32_t kVersion = 0x5F03;  // 3.95

    explicit QtWindowHost(WindowEvents* events = nullptr);
    void SetEvents(WindowEvents* events) { events_ = events; }
    // Where bitmaps named by StretchBitmap are found: `prefix` + name + ".xpm".
    void SetBitmapPrefix(const QString& prefix) { bitmapPrefix_ = prefix; }

    // Runs the close path (CanClose) unless it already ran for good; the
    // window stays. What the program's last moments call.
    void RunClosePath();
    // The session's end asks us to save: runs the close path and then lets
    // the window take up its work again (WindowEvents::Resume), since the
    // session may yet go on; a later close runs the path again.
    void RunSessionClosePath();
    // Runs the close path unless it already ran, then closes the window; what
    // a stop signal calls.
    void CloseFromSystem();
    // True once CanClose has answered true.
    bool ClosePathRan() const { return closePathRan_; }

    // WindowHost. Create puts a place that lies off every screen back on
    // the primary screen, at its default place.
    void Create(int x, int y, int width, int height, bool topmost) override;
    void SetCaption(std::string_view caption) override;
    std::string GetCaption() override;
    void Invalidate() override;
    WindowRect GetWindowRect() override;
    WindowRect GetClientRect() override;
    int CaptionHeight() override;
    void SetWindowPos(ZOrder order) override;
    BitmapSize StretchBitmap(std::string_view name, WindowRect dest) override;
    int MenuItemCount() override { return menu_.Count(); }
    bool DeleteMenuItem(int pos) override { return menu_.Delete(pos); }
    void AppendMenuItem(unsigned flags, int id, std::string_view text) override {
        menu_.Append(flags, id, text);
    }
    void CheckMenuItem(int pos, bool checked) override { menu_.Check(pos, checked); }
    MenuItem GetMenuItem(int pos) override { return menu_.Get(pos); }
    uint32_t GetVersion() override { return kVersion; }
    void DefaultSysCommand(int id) override;

  signals:
    // After the first paint of the window.
    void FirstPainted();
    // The window has closed (its close path ran).
    void Closed();

  public:
    // Opens the system menu under the box; answers when it has closed.
    void ShowSystemMenu();
    // The client area's origin inside the widget.
    QPoint ClientOrigin() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRect BoxRect() const;
    void DrawCaption(QPainter& painter);
    void StartMove(QPoint globalPos, bool followMouse);
    void StopMove();

    WindowEvents* events_;
    QString bitmapPrefix_ = QStringLiteral(":/utility/");
    QString caption_;
    MenuItems menu_;
    QPainter* painter_ = nullptr;  // set while the client area is painted
    bool closePathRan_ = false;
    bool moving_ = false;
    QPoint moveOffset_;
    // Where Create put the window; on Wayland, which tells a client nothing
    // of its place, the place it reports, so the settings keep theirs.
    QPoint placed_;
    bool painted_ = false;
};
