// The small Qt services: clipboard, message queue, help, text conversions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTextBrowser>
#include <vector>

#include "platform/qt/desktop/qt_clipboard.h"
#include "platform/qt/desktop/qt_help_engine.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window/qt_message_queue.h"

namespace {

TEST(QtClipboardTest, LineEndsAreConvertedAtTheBoundary) {
    QtClipboard board;
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree"));
    EXPECT_TRUE(board.HasText());
    ASSERT_TRUE(board.Open());
    EXPECT_FALSE(board.Open());  // already open
    EXPECT_EQ(board.GetText(), "one\r\ntwo\r\nthree");
    board.SetText("a\r\nb\xc3\xa9");
    board.Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("a\nb\xc3\xa9"));
    // An item written on Windows (Windows-1252 bytes) goes out readable.
    ASSERT_TRUE(board.Open());
    board.SetText("caf\xe9\r\n\x80 5");
    board.Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("caf\xc3\xa9\n\xe2\x82\xac 5"));
    // Closed: nothing can be read.
    EXPECT_EQ(board.GetText(), std::nullopt);
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(board.HasText());
}

class Collect : public MessageHandler {
  public:
    void HandleMessage(const PostedMessage& m) override { Got.push_back(m.Message); }
    std::vector<unsigned> Got;
};

TEST(QtMessageQueueTest, HandlersRunLaterInTheOrderPosted) {
    Collect handler;
    QtMessageQueue queue(&handler);
    queue.Post(1031, 5, 0);
    queue.Post(1024, 0, 0);
    EXPECT_TRUE(handler.Got.empty());
    QCoreApplication::sendPostedEvents(&queue);
    EXPECT_EQ(handler.Got, (std::vector<unsigned>{1031, 1024}));
}

TEST(QtMessageQueueTest, WhatIsPostedWhileHeldIsHandedOnInOrderAtTheRelease) {
    Collect handler;
    QtMessageQueue queue(&handler);
    queue.Post(1, 0, 0);
    queue.Hold();
    queue.Post(2, 0, 0);
    queue.Post(3, 0, 0);
    QCoreApplication::sendPostedEvents(&queue);
    EXPECT_EQ(handler.Got, (std::vector<unsigned>{1}));
    queue.Release();
    queue.Post(4, 0, 0);
    queue.Release();  // not held: nothing more
    QCoreApplication::sendPostedEvents(&queue);
    EXPECT_EQ(handler.Got, (std::vector<unsigned>{1, 2, 3, 4}));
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
        QApplication::setActiveWindow(help.Window());
        QTest::keyClick(help.Window(), keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
        EXPECT_EQ(help.Window(), nullptr) << keys.key();  // closed and deleted
    }
}

TEST(QtTextTest, ByteCutsCountLineEndsAsTwoAndKeepCharactersWhole) {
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
    EXPECT_EQ(ToQtText("x\r\ny\rz"), QStringLiteral("x\ny\rz"));
}

}  // namespace
