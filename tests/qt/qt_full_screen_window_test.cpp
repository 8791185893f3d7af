// The backdrop window on Qt: what its set-up posts waits for its first frame.
#include "platform/qt/window/qt_full_screen_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QTest>
#include <thread>
#include <vector>

#include "platform/qt/window/qt_message_queue.h"

namespace {

// Posts from its set-up as the installer's window does, and notes what had
// been painted when each post arrived.
class Backdrop : public FullScreenWindowEvents, public MessageHandler {
  public:
    Backdrop(QtFullScreenWindow& window, QtMessageQueue& queue, bool closeInSetup)
        : window_(window), queue_(queue), closeInSetup_(closeInSetup) {}
    void SetupWindow() override {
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
        queue.Hold();
        window.Create("Install");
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
        QTest::qWait(20);
        window.CloseWindow();
        QApplication::processEvents();
        EXPECT_EQ(shown, 1) << closeInSetup;
    }
}

// Bands of a red the test sets, and a line of text; notes on which thread
// each paint ran, the client area it saw, and whether Shown had come.
class Picture : public FullScreenWindowEvents {
  public:
    explicit Picture(QtFullScreenWindow& window) : window_(window) {}
    void SetupWindow() override {}
    void Paint(Painter& painter) override {
        const WindowRect client = window_.GetClientRect();
        paints.push_back({std::this_thread::get_id(), client, shown});
        for (int32_t y = 0; y < client.Bottom; y += 8)
            painter.FillRect({0, y, client.Right, y + 8},
                             Rgb{colour, 0, static_cast<uint8_t>(255 - y * 255 / client.Bottom)});
        painter.SetBackgroundMode(BackgroundMode::Transparent);
        painter.SetFont(FontSpec{30, 0, 700, true, "Times New Roman"});
        painter.SetTextColor(Rgb{255, 255, 255});
        painter.DrawText("Snipvault 1.02", {0, 20, client.Right, 60}, DT_CENTER);
    }
    bool CanClose() override { return true; }

    struct PaintSeen {
        std::thread::id Thread;
        WindowRect Client;
        bool AfterShown;
    };
    std::vector<PaintSeen> paints;
    uint8_t colour = 0;
    bool shown = false;

  private:
    QtFullScreenWindow& window_;
};

QImage OnTheScreen(QtFullScreenWindow& window) {
    return static_cast<QImage*>(window.backingStore()->paintDevice())->copy();
}

TEST(QtFullScreenWindowTest, TheFirstFrameIsDrawnOnAnotherThreadAsAPaintHereDrawsIt) {
    QtFullScreenWindow window;
    Picture picture(window);
    window.SetEvents(&picture);
    QObject::connect(&window, &QtFullScreenWindow::Shown, [&] { picture.shown = true; });
    window.Create("Install");
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.shown; }, 2000));
    QApplication::processEvents();
    const QImage first = OnTheScreen(window);

    ASSERT_FALSE(picture.paints.empty());
    EXPECT_NE(picture.paints[0].Thread, std::this_thread::get_id());
    EXPECT_EQ(picture.paints[0].Client, (WindowRect{0, 0, window.width(), window.height()}));
    // The first paint event copied the frame instead of painting.
    for (const Picture::PaintSeen& paint : picture.paints)
        EXPECT_TRUE(paint.Thread != std::this_thread::get_id() || paint.AfterShown);

    window.Invalidate();
    window.repaint();
    EXPECT_EQ(picture.paints.back().Thread, std::this_thread::get_id());
    EXPECT_EQ(OnTheScreen(window), first);
    window.CloseWindow();
}

TEST(QtFullScreenWindowTest, AFrameDrawnAheadIsNotShownOnceInvalidated) {
    QtFullScreenWindow window;
    Picture picture(window);
    window.SetEvents(&picture);
    QObject::connect(&window, &QtFullScreenWindow::Shown, [&] { picture.shown = true; });
    window.Create("Install");
    picture.colour = 200;
    window.Invalidate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.shown; }, 2000));
    EXPECT_EQ(qRed(OnTheScreen(window).pixel(0, window.height() - 1)), 200);
    window.CloseWindow();
}

}  // namespace
