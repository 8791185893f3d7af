// The small headless services: message queue, file-open dialog, help engine.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/window/headless_message_queue.h"

namespace {

// Records what it is handed and posts one follow-up for message 1.
class ReplyingHandler : public MessageHandler {
  public:
    explicit ReplyingHandler(MessagePoster& poster) : poster_(poster) {}
    void HandleMessage(const PostedMessage& m) override {
        Seen.push_back(m.Message);
        // Only message 1 gets a follow-up; the follow-up is 3, so the exchange ends there and the
        // drain can finish.
        if (m.Message == 1) {
            poster_.Post(3, 0, 0);
        }
    }
    std::vector<unsigned> Seen;

  private:
    // The poster is borrowed and must outlive the handler. In the test it is the very queue being
    // drained.
    MessagePoster& poster_;
};

TEST(HeadlessMessageQueueTest, DrainsInOrderIncludingMessagesPostedMeanwhile) {
    HeadlessMessageQueue q;
    q.Post(1, 7, -1);
    q.Post(2, 0, 0);
    ASSERT_EQ(q.Size(), 2u);
    EXPECT_EQ(q.Pending().front().WordParam, 7);
    EXPECT_EQ(q.Pending().front().LongParam, -1);

    ReplyingHandler h(q);
    // Two messages were posted beforehand and a third while the first was handled, after 2 was
    // already waiting, so it comes last and is counted too.
    EXPECT_EQ(q.Drain(h), 3u);
    EXPECT_EQ(h.Seen, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_TRUE(q.Empty());
    EXPECT_FALSE(q.Take().has_value());
}

TEST(HeadlessFileOpenDialogTest, AnswersInOrderThenCancelsAndRecordsSpecs) {
    HeadlessFileOpenDialog d;
    d.QueueAnswer("/d/a.txt");
    d.QueueCancel();
    EXPECT_EQ(d.Run("*"), "/d/a.txt");
    EXPECT_FALSE(d.Run("/d/*.CDF").has_value());
    // No answer is left by now, and an empty list of answers acts as a cancel.
    EXPECT_FALSE(d.Run("x").has_value());
    // The spec is recorded for cancelled runs as well.
    EXPECT_EQ(d.Specs(), (std::vector<std::string>{"*", "/d/*.CDF", "x"}));
}

TEST(HeadlessHelpEngineTest, RecordsEveryCall) {
    HeadlessHelpEngine h;
    h.Help("SNIPVAUL.HLP", HELP_CONTEXT, 2);
    h.Help("SNIPVAUL.HLP", HELP_QUIT, 0);
    ASSERT_EQ(h.Calls().size(), 2u);
    EXPECT_EQ(h.Calls()[0], (HelpCall{"SNIPVAUL.HLP", HELP_CONTEXT, 2}));
    // Quitting is recorded like any other command, so tests can check that help was closed.
    EXPECT_EQ(h.Calls()[1].Command, HELP_QUIT);
}

}  // namespace
