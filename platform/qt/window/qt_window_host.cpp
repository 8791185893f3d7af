/*
 * Draws a frameless top-level widget with its own caption bar, system-menu box and one-pixel
 * frame, and passes input and painting to a WindowEvents owner in client coordinates. paintEvent
 * lends its QPainter to the owner through painter_, which StretchBitmap draws with. A drag is
 * first offered to the window system; failing that, moving_ switches the mouse and key handlers
 * into a move mode that StopMove ends. Closing runs through closeEvent and RunClosePath, where
 * closePathRan_ keeps a granted close from being asked about again.
 */
#include "platform/qt/window/qt_window_host.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

namespace {

const QColor kFrame(0, 0, 0);
const QColor kActiveCaption(0, 0, 128);
const QColor kInactiveCaption(255, 255, 255);
const QColor kCaptionText(255, 255, 255);
const QColor kInactiveText(0, 0, 0);
const QColor kButtonFace(192, 192, 192);

// Pixels of the window, each way, that must lie on a screen for it to be
// reached there.
constexpr int kReachable = 16;

}  // namespace

QtWindowHost::QtWindowHost(WindowEvents* events) : QWidget(nullptr), events_(events) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Qt does not clear the background with this attribute, so paintEvent has to cover the whole
    // widget: DrawCaption fills the bar and frame, and paintEvent itself the client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // The toolbar stays on top while the user works in another window: its
    // tips show there too.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    menu_ = MenuItems(StandardSystemMenu(kVersion));
}

int QtWindowHost::CaptionHeight() {
    // The bar holds one line of the caption font with a little room, and
    // includes the frame's top pixel, as the platform's caption metric did.
    return fontMetrics().height() + 6;
}

// CaptionHeight is not const in the WindowHost interface, hence the cast; it only reads the font
// metrics. The x of 1 skips the left frame column, and the caption height already includes the top
// one.
QPoint QtWindowHost::ClientOrigin() const {
    return QPoint(1, const_cast<QtWindowHost*>(this)->CaptionHeight());
}

// With a caption height of 21 the box is 20 by 20 at (1, 1). Its last column, x = 20, is the black
// line beside the grey square, and its last row lies on the black line under the caption.
QRect QtWindowHost::BoxRect() const {
    int cy = const_cast<QtWindowHost*>(this)->CaptionHeight();
    return QRect(1, 1, cy - 1, cy - 1);
}

void QtWindowHost::Create(int x, int y, int width, int height, bool topmost) {
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    setFixedSize(width, height);
    // A remembered place on a screen that is gone (or a value typed into the
    // settings) would leave the window where no one can reach it: its
    // caption, by which it is dragged, must lie on some screen, its whole
    // height and enough of its width to take hold of.
    const QRect caption(x, y, width, std::min(CaptionHeight(), height));
    // With no screens at all the place is accepted as it is, which also keeps primaryScreen(),
    // null in that case, from being used below.
    bool reachable = QGuiApplication::screens().isEmpty();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = screen->geometry().intersected(caption);
        // Screens are judged one at a time. A caption 100 wide at x = -90 shows 10 pixels on a
        // screen that starts at 0, fewer than 16, so the window goes to its default place.
        if (seen.width() >= kReachable && seen.height() == caption.height())
            reachable = true;
    }
    if (!reachable) {
        const QPoint home =
            QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(10, 10);
        x = home.x();
        y = home.y();
    }
    placed_ = QPoint(x, y);
    move(x, y);
}

void QtWindowHost::SetCaption(std::string_view caption) {
    caption_ = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    setWindowTitle(caption_);
    update();
}

std::string QtWindowHost::GetCaption() {
    return caption_.toStdString();
}

void QtWindowHost::Invalidate() {
    update();
}

WindowRect QtWindowHost::GetWindowRect() {
    // frameGeometry follows the window as it is moved; on Wayland the corner is replaced by the
    // one Create chose, and the size is kept.
    QRect r = frameGeometry();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        r.moveTopLeft(placed_);
    // Right and Bottom are exclusive. QRect::right() is left + width - 1, so it is not used: left
    // 10 and width 100 give 110, not 109.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Takes off the two side columns, the caption (with the top frame line in it) and the bottom line:
// a 200 by 60 window with a 21-pixel caption leaves 198 by 38. A window too small for these gives
// 0, not a negative size.
WindowRect QtWindowHost::GetClientRect() {
    int w = width() - 2;
    int h = height() - CaptionHeight() - 1;
    return {0, 0, w > 0 ? w : 0, h > 0 ? h : 0};
}

void QtWindowHost::SetWindowPos(ZOrder order) {
    // Changing a window flag hides a widget that is showing, so visibility is read first and
    // show() is called again after the change. When the flag already has the wanted value, the
    // window is only raised or lowered. Top leaves the flag alone.
    bool visible = isVisible();
    switch (order) {
        case ZOrder::Topmost:
            if (!(windowFlags() & Qt::WindowStaysOnTopHint)) {
                setWindowFlag(Qt::WindowStaysOnTopHint, true);
                if (visible)
                    show();
            }
            raise();
            break;
        case ZOrder::Bottom:
            if (windowFlags() & Qt::WindowStaysOnTopHint) {
                setWindowFlag(Qt::WindowStaysOnTopHint, false);
                if (visible)
                    show();
            }
            lower();
            break;
        case ZOrder::Top:
            raise();
            break;
    }
}

// Works only during the owner's Paint call, when painter_ is set; at other times, or when the
// bitmap cannot be loaded, it draws nothing and returns an empty size. `dest` is in client
// coordinates with exclusive right and bottom edges. The result is the bitmap's own size, not the
// size it was stretched to.
BitmapSize QtWindowHost::StretchBitmap(std::string_view name, WindowRect dest) {
    if (painter_ == nullptr)
        return {};
    QPixmap bitmap(bitmapPrefix_ +
                   QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                   QStringLiteral(".xpm"));
    if (bitmap.isNull())
        return {};
    QPoint o = ClientOrigin();
    painter_->drawPixmap(
        QRect(o.x() + dest.Left, o.y() + dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top),
        bitmap);
    return {bitmap.width(), bitmap.height()};
}

void QtWindowHost::StartMove(QPoint globalPos, bool followMouse) {
    // When the window system takes over the drag, moving_ stays false, so the handlers below do
    // not also move the window.
    if (followMouse && windowHandle() != nullptr && windowHandle()->startSystemMove())
        return;
    // No window manager to move us (or a move from the menu): the window
    // follows the mouse, and the arrow keys, until a click, the button's
    // release, Enter or Escape.
    moving_ = true;
    // The grip point is kept so the window does not jump to the pointer: with the pointer at (500,
    // 300) and the corner at (480, 290) the offset is (20, 10), and a pointer at (510, 300) puts
    // the corner at (490, 290).
    moveOffset_ = globalPos - frameGeometry().topLeft();
    // A move begun from the menu has no button held, and without tracking Qt sends move events
    // only while one is. The grab keeps them coming when the pointer leaves the window.
    setMouseTracking(true);
    grabMouse();
}

void QtWindowHost::StopMove() {
    moving_ = false;
    setMouseTracking(false);
    releaseMouse();
}

void QtWindowHost::DefaultSysCommand(int id) {
    switch (id) {
        case SC_MOVE:
            StartMove(QCursor::pos(), false);
            break;
        case SC_CLOSE:
            // close() leads to closeEvent, so the owner can still refuse.
            close();
            break;
        default:
            break;
    }
}

void QtWindowHost::ShowSystemMenu() {
    // The menu is built afresh from menu_ at each opening. Qt toggles a checkable action when it
    // is chosen, but that change dies with this QMenu; the lasting check marks are those in menu_.
    QMenu menu(this);
    for (const MenuItem& item : menu_.All()) {
        if (item.Separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.Text));
        action->setCheckable(item.Checked);
        action->setChecked(item.Checked);
        // The id is captured by value because the action fires inside exec, after the loop
        // variable `item` is gone.
        int id = item.Id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (events_ != nullptr)
                events_->SysCommand(id);
        });
    }
    menu.exec(mapToGlobal(QPoint(1, CaptionHeight())));
}

void QtWindowHost::DrawCaption(QPainter& p) {
    int cy = CaptionHeight();
    bool active = isActiveWindow();
    p.fillRect(QRect(0, 0, width(), cy), kFrame);
    // The colour is inset in the black fill, which leaves the top frame line, the side columns and
    // the line under the caption.
    p.fillRect(QRect(1, 1, width() - 2, cy - 2), active ? kActiveCaption : kInactiveCaption);
    // The system-menu box: a grey square with a short bar, and a line to its
    // right.
    QRect box = BoxRect();
    p.fillRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1), kButtonFace);
    p.fillRect(QRect(box.right(), box.top(), 1, box.height()), kFrame);
    // For a box 20 wide at (1, 1), the bar is 12 wide with its white part at (4, 9). The black one
    // goes down first, one pixel right and down, so it shows as a shadow.
    int barW = box.width() * 3 / 5;
    int barX = box.left() + (box.width() - 1 - barW) / 2;
    int barY = box.top() + (box.height() - 1) / 2 - 1;
    p.fillRect(QRect(barX + 1, barY + 1, barW, 3), QColor(0, 0, 0));
    p.fillRect(QRect(barX, barY, barW, 3), QColor(255, 255, 255));
    p.setPen(active ? kCaptionText : kInactiveText);
    QRect text(box.right() + 2, 1, width() - box.right() - 4, cy - 2);
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(caption_, Qt::ElideRight, text.width()));
    // Frame around the rest of the window.
    p.fillRect(QRect(0, cy, 1, height() - cy), kFrame);
    p.fillRect(QRect(width() - 1, cy, 1, height() - cy), kFrame);
    p.fillRect(QRect(0, height() - 1, width(), 1), kFrame);
}

void QtWindowHost::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    DrawCaption(p);
    QPoint o = ClientOrigin();
    WindowRect c = GetClientRect();
    p.fillRect(QRect(o.x(), o.y(), c.Right, c.Bottom), kButtonFace);
    // The clip is set after the caption is drawn and keeps the owner's painting off the caption
    // and frame.
    p.setClipRect(QRect(o.x(), o.y(), c.Right, c.Bottom));
    painter_ = &p;
    if (events_ != nullptr)
        events_->Paint();
    // The painter is a local of this function, so the pointer must not outlive the Paint call.
    painter_ = nullptr;
    if (!painted_) {
        painted_ = true;
        emit FirstPainted();
    }
}

void QtWindowHost::mousePressEvent(QMouseEvent* event) {
    // During a move, a press of any button ends it and is not passed on as a click.
    if (moving_) {
        StopMove();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    QPoint pos = event->position().toPoint();
    int cy = CaptionHeight();
    if (pos.y() < cy) {
        if (BoxRect().contains(pos)) {
            ShowSystemMenu();
        } else {
            StartMove(event->globalPosition().toPoint(), true);
        }
        return;
    }
    if (events_ != nullptr) {
        events_->LButtonDown(static_cast<int16_t>(pos.x() - ClientOrigin().x()));
    }
}

void QtWindowHost::mouseReleaseEvent(QMouseEvent* event) {
    if (moving_) {
        // buttons() tells what is still held after this release, so letting go of another button
        // while the left one is down does not end the drag.
        if (!(event->buttons() & Qt::LeftButton))
            StopMove();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    QPoint pos = event->position().toPoint() - ClientOrigin();
    WindowRect c = GetClientRect();
    // The window does not capture the mouse: a release outside the client
    // area does not reach it.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= c.Right || pos.y() >= c.Bottom)
        return;
    if (events_ != nullptr)
        events_->LButtonUp(static_cast<int16_t>(pos.x()));
}

void QtWindowHost::mouseMoveEvent(QMouseEvent* event) {
    if (moving_)
        move(event->globalPosition().toPoint() - moveOffset_);
}

void QtWindowHost::mouseDoubleClickEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && BoxRect().contains(pos)) {
        // The box sends SC_CLOSE to the owner instead of closing the window directly, as Alt+F4
        // does.
        if (events_ != nullptr)
            events_->SysCommand(SC_CLOSE);
        return;
    }
    // A second click in the client area is a press like the first.
    mousePressEvent(event);
}

void QtWindowHost::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::AltModifier)) {
        ShowSystemMenu();
        return;
    }
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        if (events_ != nullptr)
            events_->SysCommand(SC_CLOSE);
        return;
    }
    if (moving_) {
        constexpr int kStep = 8;
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
                StopMove();
                return;
            case Qt::Key_Left:
                move(pos() + QPoint(-kStep, 0));
                return;
            case Qt::Key_Right:
                move(pos() + QPoint(kStep, 0));
                return;
            case Qt::Key_Up:
                move(pos() + QPoint(0, -kStep));
                return;
            case Qt::Key_Down:
                move(pos() + QPoint(0, kStep));
                return;
            default:
                break;
        }
    }
    QWidget::keyPressEvent(event);
}

bool QtWindowHost::event(QEvent* event) {
    // The caption colours depend on isActiveWindow(), so a change of activation needs a repaint.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        update();
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QPoint pos = help->pos() - ClientOrigin();
        WindowRect c = GetClientRect();
        std::string tip;
        if (events_ != nullptr && pos.x() >= 0 && pos.y() >= 0 && pos.x() < c.Right &&
            pos.y() < c.Bottom)
            tip = events_->ToolTip(static_cast<int16_t>(pos.x()));
        // No tip, or a pointer over the caption or frame, also removes a tip that is still showing
        // from an earlier spot.
        if (tip.empty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
        }
        return true;
    }
    // Alt+Space reaches a window as a shortcut override first.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::AltModifier)) {
            // Accepting the override makes Qt deliver the key as an ordinary press, and
            // keyPressEvent then opens the menu.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void QtWindowHost::closeEvent(QCloseEvent* event) {
    RunClosePath();
    // The flag is still false only when the owner refused; ignoring the event keeps the window
    // open.
    if (!closePathRan_) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

void QtWindowHost::RunClosePath() {
    if (closePathRan_)
        return;
    // A refusal leaves the flag unset, so the next attempt asks again. Without an owner the close
    // is granted.
    if (events_ == nullptr || events_->CanClose())
        closePathRan_ = true;
}

void QtWindowHost::RunSessionClosePath() {
    if (closePathRan_ || events_ == nullptr)
        return;
    // closePathRan_ is deliberately not set here, even when CanClose agrees: the window goes on
    // working, and a real close later must ask again.
    if (events_->CanClose())
        events_->Resume();
}

void QtWindowHost::CloseFromSystem() {
    // Once the path is granted here, closeEvent finds the flag set and accepts without a second
    // CanClose.
    RunClosePath();
    close();
}
