/*
 * Sends synthetic Qt mouse, key and tooltip events to a QtWindowHost and calls its commands
 * directly, then checks the window's state and what came back through WindowEvents. Recorder is
 * the receiving end: the host calls it, and it keeps coordinates and counts for the test to
 * compare. It holds a reference to the host, so each test declares the host first, and it is
 * attached with SetEvents before Create.
 */
#include "platform/qt/window/qt_window_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <vector>

namespace {

// Records what the window layer delivers; paints the idle strip.
class Recorder : public WindowEvents {
  public:
    explicit Recorder(QtWindowHost& host) : host_(host) {}
    void SetupWindow() override {}
    // Keeps the size StretchBitmap returns, so the test can read how large an area was painted.
    void Paint() override { Painted = host_.StretchBitmap("BUTTON_0", host_.GetClientRect()); }
    void LButtonDown(int16_t x) override { Downs.push_back(x); }
    void LButtonUp(int16_t x) override { Ups.push_back(x); }
    void SysCommand(int id) override { Commands.push_back(id); }
    // Always agrees, so Closes counts how often a close path asked, not how often one was refused.
    bool CanClose() override {
        ++Closes;
        return true;
    }
    void Resume() override { ++Resumes; }
    // The empty string stands for no tip at this place.
    std::string ToolTip(int16_t x) override { return x < 50 ? "left of 50" : ""; }

    BitmapSize Painted;
    std::vector<int> Downs, Ups, Commands;
    int Closes = 0;
    int Resumes = 0;

  private:
    QtWindowHost& host_;
};

TEST(QtWindowHostTest, ClientAreaLiesUnderTheCaptionAndGetsClientCoordinates) {
    QtWindowHost host;
    Recorder events(host);
    host.SetEvents(&events);
    int cy = host.CaptionHeight();
    // The cast drops the fraction: a caption height of 21 would ask for 47 out of 47.25.
    host.Create(10, 10, 119, static_cast<int>(cy + cy * 1.25f), true);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowStaysOnTopHint);
    // Right is the last column inside the area, so 117 here goes with the painted width of 118
    // below.
    EXPECT_EQ(host.GetClientRect().Right, 117);
    // Rendering into a pixmap makes the widget paint at once, although it has not been shown.
    host.grab();  // paints
    EXPECT_EQ(events.Painted.Width, 118);
    EXPECT_EQ(events.Painted.Height, 25);

    QPoint origin = host.ClientOrigin();
    // The origin is added to give a position in the whole widget; the recorder must get 30, with
    // the origin taken off again.
    QTest::mousePress(&host, Qt::LeftButton, {}, origin + QPoint(30, 5));
    QTest::mouseRelease(&host, Qt::LeftButton, {}, origin + QPoint(50, 5));
    // A release outside the client area does not arrive.
    QTest::mousePress(&host, Qt::LeftButton, {}, origin + QPoint(60, 5));
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(60, 200));
    EXPECT_EQ(events.Downs, (std::vector<int>{30, 60}));
    EXPECT_EQ(events.Ups, (std::vector<int>{50}));
}

TEST(QtWindowHostTest, MoveFromTheMenuFollowsTheArrowKeysUntilEnter) {
    QtWindowHost host;
    host.Create(100, 100, 119, 45, true);
    host.show();
    // Starts the move and returns; the keys that steer it are sent afterwards.
    host.DefaultSysCommand(SC_MOVE);
    QTest::keyClick(&host, Qt::Key_Right);
    QTest::keyClick(&host, Qt::Key_Right);
    QTest::keyClick(&host, Qt::Key_Down);
    QTest::keyClick(&host, Qt::Key_Return);
    QTest::keyClick(&host, Qt::Key_Left);  // the move has ended
    // Each arrow key moves by 8 pixels: two to the right take x from 100 to 116, one down takes y
    // from 100 to 108. Had the last Left still counted, x would be 108.
    EXPECT_EQ(host.pos(), QPoint(116, 108));
}

TEST(QtWindowHostTest, StackingFollowsTheStayOnTopFlag) {
    QtWindowHost host;
    host.Create(0, 0, 119, 45, true);
    host.SetWindowPos(ZOrder::Bottom);
    EXPECT_FALSE(host.windowFlags() & Qt::WindowStaysOnTopHint);
    // Raising the window must not bring back the flag that Bottom removed; only Topmost sets it
    // again.
    host.SetWindowPos(ZOrder::Top);
    EXPECT_FALSE(host.windowFlags() & Qt::WindowStaysOnTopHint);
    host.SetWindowPos(ZOrder::Topmost);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(QtWindowHostTest, ACloseAfterTheSessionsSaveRunsTheClosePathAgainAndOnlyThen) {
    QtWindowHost host;
    Recorder events(host);
    host.SetEvents(&events);
    host.Create(0, 0, 119, 45, true);
    host.show();
    int closed = 0;
    QObject::connect(&host, &QtWindowHost::Closed, [&] { ++closed; });
    host.RunSessionClosePath();  // the session's end asks, then does not end
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(events.Closes, 1);
    // The window lives on after the session's question, so the owner is told to resume; the later
    // close must ask it again, which makes Closes 2.
    EXPECT_EQ(events.Resumes, 1);
    host.DefaultSysCommand(SC_CLOSE);
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(events.Closes, 2);
    // The program's last moments after the close: nothing runs twice.
    host.RunClosePath();
    host.CloseFromSystem();
    host.RunSessionClosePath();
    EXPECT_EQ(events.Closes, 2);
    EXPECT_EQ(events.Resumes, 1);
    // Checks for at least one signal, leaving open how often it is sent.
    EXPECT_GE(closed, 1);
}

TEST(QtWindowHostTest, APlaceOffEveryScreenComesBackToThePrimaryScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The fallback place is measured from the available area, which leaves out panels and docks,
    // while the cases below use the full screen geometry.
    const QPoint home =
        QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(10, 10);
    // The window is 119 by 45. QRect::right() is the last column itself, so a window at right() -
    // 5 shows 6 columns and goes home, while one at right() - 30 shows 31 and stays.
    struct Case {
        QPoint Asked;
        QPoint Placed;
    };
    const Case cases[] = {
        {{10, 10}, {10, 10}},
        {{-5000, 10}, home},
        {{10, -5000}, home},
        {{screen.right() + 100, 10}, home},
        {{-100, 10}, {-100, 10}},  // 19 pixels still on the screen
        {{screen.right() - 30, screen.bottom() - 30}, {screen.right() - 30, screen.bottom() - 30}},
        {{screen.right() - 5, 10}, home},  // too little of it to take hold of
        // The caption above the screen: only the button strip would show.
        {{10, -25}, home},
        {{10, -29}, home},
        {{10, -1}, home},
        {{10, screen.top()}, {10, screen.top()}},
        {{10, screen.bottom() - 30}, {10, screen.bottom() - 30}},  // its caption still shows
    };
    for (const Case& c : cases) {
        QtWindowHost host;
        host.Create(c.Asked.x(), c.Asked.y(), 119, 45, true);
        EXPECT_EQ(host.pos(), c.Placed) << c.Asked.x() << "," << c.Asked.y();
    }
}

TEST(QtWindowHostTest, TheClientAreaShowsTheOwnersTips) {
    QtWindowHost host;
    Recorder events(host);
    host.SetEvents(&events);
    host.Create(100, 100, 119, 45, true);
    host.show();
    // Shown also while the user works in another window.
    EXPECT_TRUE(host.testAttribute(Qt::WA_AlwaysShowToolTips));
    const QPoint origin = host.ClientOrigin();
    // The first position, in widget coordinates, chooses the tip: x is 20 within the client area,
    // below the recorder's limit of 50. The second is the place on the screen.
    QHelpEvent over(QEvent::ToolTip, origin + QPoint(20, 5), host.mapToGlobal(origin));
    QApplication::sendEvent(&host, &over);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("left of 50"));
    // At x 80 the recorder returns no text, and the tip still showing must go away.
    QHelpEvent right(QEvent::ToolTip, origin + QPoint(80, 5), host.mapToGlobal(origin));
    QApplication::sendEvent(&host, &right);
    // Waits up to 50 times 20 ms, about one second, and stops as soon as the tip is gone.
    for (int i = 0; i < 50 && QToolTip::isVisible(); ++i)
        QTest::qWait(20);  // a tip fades out
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
