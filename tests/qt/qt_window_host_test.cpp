#include "platform/qt/window/qt_window_host.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

namespace {

// Records what the window layer delivers; paints the idle strip.
class Recorder : public WindowEvents {
  public:
    explicit Recorder(QtWindowHost& host) : host_(host) {}
    void SetupWindow() override {}
    void Paint() override { painted = host_.StretchBitmap("BUTTON_0", host_.GetClientRect()); }
    void LButtonDown(int16_t x) override { downs.push_back(x); }
    void LButtonUp(int16_t x) override { ups.push_back(x); }
    void SysCommand(int id) override { commands.push_back(id); }
    bool CanClose() override {
        ++closes;
        return true;
    }

    BitmapSize painted;
    std::vector<int> downs, ups, commands;
    int closes = 0;

  private:
    QtWindowHost& host_;
};

TEST(QtWindowHostTest, ClientAreaLiesUnderTheCaptionAndGetsClientCoordinates) {
    QtWindowHost host;
    Recorder events(host);
    host.SetEvents(&events);
    int cy = host.CaptionHeight();
    host.Create(10, 10, 119, static_cast<int>(cy + cy * 1.25f), true);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(host.GetClientRect().Right, 117);
    host.grab();  // paints
    EXPECT_EQ(events.painted.Width, 118);
    EXPECT_EQ(events.painted.Height, 25);

    QPoint origin = host.ClientOrigin();
    QTest::mousePress(&host, Qt::LeftButton, {}, origin + QPoint(30, 5));
    QTest::mouseRelease(&host, Qt::LeftButton, {}, origin + QPoint(50, 5));
    // A release outside the client area does not arrive.
    QTest::mousePress(&host, Qt::LeftButton, {}, origin + QPoint(60, 5));
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(60, 200));
    EXPECT_EQ(events.downs, (std::vector<int>{30, 60}));
    EXPECT_EQ(events.ups, (std::vector<int>{50}));
}

TEST(QtWindowHostTest, MoveFromTheMenuFollowsTheArrowKeysUntilEnter) {
    QtWindowHost host;
    host.Create(100, 100, 119, 45, true);
    host.show();
    host.DefaultSysCommand(SC_MOVE);
    QTest::keyClick(&host, Qt::Key_Right);
    QTest::keyClick(&host, Qt::Key_Right);
    QTest::keyClick(&host, Qt::Key_Down);
    QTest::keyClick(&host, Qt::Key_Return);
    QTest::keyClick(&host, Qt::Key_Left);  // the move has ended
    EXPECT_EQ(host.pos(), QPoint(116, 108));
}

TEST(QtWindowHostTest, StackingFollowsTheStayOnTopFlag) {
    QtWindowHost host;
    host.Create(0, 0, 119, 45, true);
    host.SetWindowPos(ZOrder::Bottom);
    EXPECT_FALSE(host.windowFlags() & Qt::WindowStaysOnTopHint);
    host.SetWindowPos(ZOrder::Top);
    EXPECT_FALSE(host.windowFlags() & Qt::WindowStaysOnTopHint);
    host.SetWindowPos(ZOrder::Topmost);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(QtWindowHostTest, TheCloseAndStopPathsRunCanCloseOnce) {
    QtWindowHost host;
    Recorder events(host);
    host.SetEvents(&events);
    host.Create(0, 0, 119, 45, true);
    host.show();
    int closed = 0;
    QObject::connect(&host, &QtWindowHost::Closed, [&] { ++closed; });
    host.RunClosePath();  // the session's end: the window stays
    EXPECT_TRUE(host.isVisible());
    host.DefaultSysCommand(SC_CLOSE);
    EXPECT_FALSE(host.isVisible());
    host.CloseFromSystem();
    EXPECT_EQ(events.closes, 1);
    EXPECT_GE(closed, 1);
}

}  // namespace
