// The backdrop window on Qt: what its set-up posts waits for its first frame.
#include "platform/qt/window/qt_full_screen_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "platform/qt/window/qt_message_queue.h"

namespace {

// Posts from its set-up as the installer's window does, and notes what had
// been painted when each post arrived.
class Backdrop : public FullScreenWindowEvents, public MessageHandler {
  public:
    // The window and queue are held by reference, so both must outlive the backdrop; the test
    // declares them first.
    Backdrop(QtFullScreenWindow& window, QtMessageQueue& queue, bool closeInSetup)
        : window_(window), queue_(queue), closeInSetup_(closeInSetup) {}
    void SetupWindow() override {
        // The two posts go out in this order, and the test expects them handled in the same order.
        // With closeInSetup the window then closes from inside its own set-up, before a frame can
        // be painted.
        queue_.Post(UM_EARLIER, 0, 0);
        queue_.Post(UM_FIRST, 0, 0);
        if (closeInSetup_)
            window_.CloseWindow();
    }
    void Paint(Painter& painter) override {
        painter.FillRect(window_.GetClientRect(), Rgb{0, 0, 255});
        ++paints;
    }
    bool CanClose() override { return true; }
    void HandleMessage(const PostedMessage& m) override {
        got.push_back(m.Message);
        paintsAtFirst = paints;
    }

    static constexpr unsigned UM_EARLIER = WM_USER + 1;
    static constexpr unsigned UM_FIRST = WM_USER + 109;
    int paints = 0;
    // Starts at -1 so that no message at all differs from a message handled before any paint,
    // which would leave 0.
    int paintsAtFirst = -1;
    std::vector<unsigned> got;

  private:
    QtFullScreenWindow& window_;
    QtMessageQueue& queue_;
    bool closeInSetup_;
};

TEST(QtFullScreenWindowTest, WhatTheSetupPostsWaitsForTheFirstFrameOrTheWindowsGoing) {
    for (bool closeInSetup : {false, true}) {
        QtFullScreenWindow window;
        QtMessageQueue queue;
        Backdrop backdrop(window, queue, closeInSetup);
        window.SetEvents(&backdrop);
        queue.SetHandler(&backdrop);
        int shown = 0;
        QObject::connect(&window, &QtFullScreenWindow::Shown, [&] {
            ++shown;
            queue.Release();
        });
        // Held before Create, so that what set-up posts stays queued until the Shown handler
        // releases it.
        queue.Hold();
        window.Create("Install");
        // Both messages must arrive in either case: a window closed in its set-up still has to
        // report Shown, or the queue would stay held and this wait would run out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return backdrop.got.size() == 2; }, 2000))
            << closeInSetup;
        EXPECT_EQ(backdrop.got, (std::vector<unsigned>{Backdrop::UM_EARLIER, Backdrop::UM_FIRST}));
        if (closeInSetup) {
            EXPECT_EQ(backdrop.paints, 0);
        } else {
            EXPECT_GE(backdrop.paintsAtFirst, 1);
        }
        // Once only, however the window goes on.
        window.Invalidate();
        // Gives the repaint time to run, so that a second Shown from a later frame or from closing
        // would be counted.
        QTest::qWait(20);
        window.CloseWindow();
        QApplication::processEvents();
        EXPECT_EQ(shown, 1) << closeInSetup;
    }
}

}  // namespace
