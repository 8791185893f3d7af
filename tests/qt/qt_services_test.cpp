// The small Qt services: clipboard, message queue, help, text conversions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/qt/desktop/qt_clipboard.h"
#include "platform/qt/desktop/qt_help_engine.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window/qt_message_queue.h"
#include "platform/qt/window/qt_single_instance.h"
#include "platform/window/instance_message.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the Qt services directly on the test thread and pumps Qt's events by hand, because no
// event loop runs on its own here. Posted messages and deferred deletions need sendPostedEvents,
// while socket traffic and the close by key get processEvents. The clipboard test works on the
// application's one shared clipboard, and the single-instance fixture changes the process
// environment and puts it back afterwards. Later starts of the program are played by a second
// thread or by raw sockets.
TEST(QtClipboardTest, LineEndsAreConvertedAtTheBoundary) {
    QtClipboard board;
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree"));
    EXPECT_TRUE(board.HasText());
    ASSERT_TRUE(board.Open());
    EXPECT_FALSE(board.Open());  // already open
    // The lone LF gains a CR, while the CR LF that was already there stays one pair and is not
    // doubled.
    EXPECT_EQ(board.GetText(), "one\r\ntwo\r\nthree");
    board.SetText("a\r\nb\xc3\xa9");
    board.Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("a\nb\xc3\xa9"));
    // An item written on Windows (Windows-1252 bytes) goes out readable.
    ASSERT_TRUE(board.Open());
    // The byte E9 before a CR is not valid UTF-8, unlike the C3 A9 pair above, so the text is
    // expected to be read as Windows-1252, where E9 is é and 80 is the euro sign.
    board.SetText("caf\xe9\r\n\x80 5");
    board.Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("caf\xc3\xa9\n\xe2\x82\xac 5"));
    // Closed: nothing can be read.
    EXPECT_EQ(board.GetText(), std::nullopt);
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(board.HasText());
}

// Keeps only the message numbers, in order of arrival, so that a test can compare the sequence;
// the parameters are dropped.
class Collect : public MessageHandler {
  public:
    void HandleMessage(const PostedMessage& m) override { Got.push_back(m.Message); }
    std::vector<unsigned> Got;
};

TEST(QtMessageQueueTest, HandlersRunLaterInTheOrderPosted) {
    Collect handler;
    QtMessageQueue queue(&handler);
    // The larger number goes first, so a delivery sorted by number would fail the comparison
    // below.
    queue.Post(1031, 5, 0);
    queue.Post(1024, 0, 0);
    // Post must return before the handler runs; a direct call from inside Post would show up here.
    EXPECT_TRUE(handler.Got.empty());
    QCoreApplication::sendPostedEvents(&queue);
    EXPECT_EQ(handler.Got, (std::vector<unsigned>{1031, 1024}));
}

TEST(QtMessageQueueTest, WhatIsPostedWhileHeldIsHandedOnInOrderAtTheRelease) {
    Collect handler;
    QtMessageQueue queue(&handler);
    queue.Post(1, 0, 0);
    // The hold applies to what is posted after it: message 1 is already queued and still arrives,
    // while 2 and 3 wait.
    queue.Hold();
    queue.Post(2, 0, 0);
    queue.Post(3, 0, 0);
    QCoreApplication::sendPostedEvents(&queue);
    EXPECT_EQ(handler.Got, (std::vector<unsigned>{1}));
    queue.Release();
    // Posted after the release but before events are delivered, so 4 must not overtake the held 2
    // and 3.
    queue.Post(4, 0, 0);
    queue.Release();  // not held: nothing more
    QCoreApplication::sendPostedEvents(&queue);
    EXPECT_EQ(handler.Got, (std::vector<unsigned>{1, 2, 3, 4}));
}

// The single-instance socket lives in a runtime directory of the test's own.
class QtSingleInstanceTest : public ::testing::Test {
  protected:
    // Remembers whether the variable was set as well as its value, since an unset variable and an
    // empty one must be restored differently. It has to run before a test builds an instance,
    // whose socket is expected in this directory.
    void SetUp() override {
        const char* old = getenv("XDG_RUNTIME_DIR");
        oldRuntime_ = old != nullptr ? old : "";
        hadRuntime_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (hadRuntime_)
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // A later start, on another thread: it blocks until the running one
    // has answered, which needs this thread's event loop.
    static bool LaterStartClaims(const PostedMessage& m) {
        auto later = std::async(std::launch::async, [m] { return QtSingleInstance("t").Claim(m); });
        // Waits in slices of 5 ms instead of calling get() at once, which would block this thread
        // and with it the answer that Claim waits for.
        while (later.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return later.get();
    }
    // Connects to the socket at `path` and sends `bytes`; the descriptor.
    static int SendRaw(const std::string& path, const std::string& bytes) {
        // The caller owns the returned descriptor and closes it.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the copy leaves out its last byte, so the path stays
        // zero-terminated; a longer path would be cut.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // The kernel completes the connection from the listen backlog, so this works although the
        // server has not yet processed an event.
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        return fd;
    }

    TempDir dir_;
    std::string oldRuntime_;
    bool hadRuntime_ = false;
};

TEST_F(QtSingleInstanceTest, ALaterStartHandsItsMessageToTheFirstAndIsRefused) {
    std::vector<PostedMessage> got;
    {
        // The inner scope ends the first instance before the checks on its socket below. The list
        // of messages is declared outside it because the receiver writes to it by reference.
        QtSingleInstance first("t");
        EXPECT_EQ(first.ServerPath().toStdString(), dir_.File("t.socket"));
        // The first start's own message is not handed to its receiver: only three messages are
        // expected at the end, all from later starts.
        ASSERT_TRUE(first.Claim({1, 0, 0}));
        first.SetReceiver([&got](const PostedMessage& m) { got.push_back(m); });
        EXPECT_FALSE(LaterStartClaims({1134, 7, -5}));
        // The largest values of an unsigned 32-bit, an unsigned 16-bit and a signed 32-bit number
        // must come across unclipped.
        EXPECT_FALSE(LaterStartClaims({4294967295u, 65535, 2147483647}));
        // A peer that sends no line within the longest one is dropped; one
        // that sends junk is answered and nothing is handed on.
        const int flood = SendRaw(dir_.File("t.socket"), std::string(kInstanceMessageMax + 1, '7'));
        const int junk = SendRaw(dir_.File("t.socket"), "1 2\n");
        for (int fd : {flood, junk}) {
            char answer[8];
            ssize_t n = -1;
            while (n < 0) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                // Without blocking, recv gives -1 until the server has acted, then 3 for "ok\n" or
                // 0 once the connection is closed. The 0 makes the empty string expected for the
                // flood.
                n = recv(fd, answer, sizeof answer, MSG_DONTWAIT);
            }
            EXPECT_EQ(std::string(answer, static_cast<size_t>(n)), fd == junk ? "ok\n" : "");
            close(fd);
        }
        // The bad peers must not stop the server: this message arrives as the third entry.
        EXPECT_FALSE(LaterStartClaims({2, 3, 4}));
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Message, 1134u);
    EXPECT_EQ(got[0].WordParam, 7u);
    EXPECT_EQ(got[0].LongParam, -5);
    EXPECT_EQ(got[1].Message, 4294967295u);
    EXPECT_EQ(got[1].WordParam, 65535u);
    EXPECT_EQ(got[1].LongParam, 2147483647);
    EXPECT_EQ(got[2].Message, 2u);
    // The socket goes with the instance: the next start is the first.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("t.socket")));
    QtSingleInstance next("t");
    EXPECT_TRUE(next.Claim({5, 0, 0}));
}

TEST_F(QtSingleInstanceTest, ASocketLeftByADeadInstanceIsTakenOver) {
    const std::string path = dir_.File("t.socket");
    const int dead = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(dead);  // the file stays, nobody listens
    ASSERT_TRUE(std::filesystem::exists(path));
    QtSingleInstance first("t");
    EXPECT_TRUE(first.Claim({1, 0, 0}));
    // Shows that the instance which took over really listens. No receiver is set, so the refusal
    // does not depend on one.
    EXPECT_FALSE(LaterStartClaims({1, 0, 0}));
}

TEST(QtHelpEngineTest, TopicsOpenInOneWindowAndQuitClosesIt) {
    QtHelpEngine help;
    help.Help("SNIPVAUL.HLP", HELP_CONTEXT, 1);
    ASSERT_NE(help.Window(), nullptr);
    EXPECT_EQ(help.Window()->source().toString(), QStringLiteral("qrc:/help/store.html"));
    EXPECT_TRUE(help.Window()->toPlainText().contains(QStringLiteral("Store Clipboard Text")));
    help.Help("SNIPVAUL.HLP", HELP_CONTENTS, 0);
    EXPECT_TRUE(help.Window()->toPlainText().contains(QStringLiteral("Snipvault Help")));
    for (int context : {2, 3}) {
        help.Help("SNIPVAUL.HLP", HELP_CONTEXT, context);
        EXPECT_FALSE(help.Window()->toPlainText().isEmpty());
    }
    help.Help("SNIPVAUL.HLP", HELP_QUIT, 0);
    // Deletions asked for with deleteLater wait for an event loop; this carries out the pending
    // ones, after which Window() must be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(help.Window(), nullptr);
    help.Help("SNIPVAUL.HLP", HELP_QUIT, 0);  // nothing open: nothing happens
}

TEST(QtHelpEngineTest, TheHelpWindowClosesWithEscapeAndCtrlW) {
    for (QKeyCombination keys :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        QtHelpEngine help;
        help.Help("SNIPVAUL.HLP", HELP_CONTENTS, 0);
        ASSERT_NE(help.Window(), nullptr);
        // Qt's window shortcuts fire only in the active window, so the help window is activated
        // before the key goes to it.
        QApplication::setActiveWindow(help.Window());
        QTest::keyClick(help.Window(), keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
        EXPECT_EQ(help.Window(), nullptr) << keys.key();  // closed and deleted
    }
}

TEST(QtTextTest, ByteCutsCountLineEndsAsTwoAndKeepCharactersWhole) {
    // Bytes is the limit in UTF-8 bytes with each LF counted as two. For "éé" and a limit of 3,
    // the first é takes 2 bytes and the second would end at byte 4, so one é is kept.
    struct Case {
        const char* Utf8;
        int Bytes;
        const char* Kept;
    };
    const Case cases[] = {
        {"abc", 2, "ab"},
        {"a\nb", 2, "a"},  // LF is CR LF: 3 bytes for "a\n"
        {"a\nb", 3, "a\n"},
        {"\xc3\xa9\xc3\xa9", 3, "\xc3\xa9"},
        {"\xf0\x9f\x98\x80x", 3, ""},  // a four-byte character does not fit
        {"\xf0\x9f\x98\x80x", 5, "\xf0\x9f\x98\x80x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutToLogicBytes(QString::fromUtf8(c.Utf8), c.Bytes), QString::fromUtf8(c.Kept))
            << c.Utf8;
    }
    EXPECT_EQ(FromQtText(QStringLiteral("x\ny\r\n")), "x\r\ny\r\n");
    // Only the CR LF pair becomes LF; a CR on its own passes through unchanged.
    EXPECT_EQ(ToQtText("x\r\ny\rz"), QStringLiteral("x\ny\rz"));
}

}  // namespace
