// The in-process DDE layer: windows, sent and posted messages, atoms,
// shared blocks, and the server endpoint.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dde/dde_exchange.h"
#include "platform/dde/dde_server.h"
#include "platform/headless/window/headless_message_queue.h"

namespace {

// A window that records what reaches it, sent or posted.
class Recorder : public MessageHandler {
  public:
    void HandleMessage(const PostedMessage& m) override { Got.push_back(m); }
    std::vector<PostedMessage> Got;
};

class Commands : public DdeExecuteHandler {
  public:
    bool Execute(std::string_view text) override {
        Texts.emplace_back(text);
        return text != "[Refused()]";
    }
    std::vector<std::string> Texts;
};

class DdeExchangeTest : public testing::Test {
  protected:
    // A client window and a "PROGMAN" server.
    DdeExchangeTest()
        : client_(dde_.CreateWindow("client", false, clientSide_, clientQueue_)),
          server_(dde_, serverQueue_, commands_, "PROGMAN", "PROGMAN", "server") {}

    // The server's answers to an initiate from the client for `service`.
    std::vector<PostedMessage> Initiate(const char* service, const char* topic) {
        clientSide_.Got.clear();
        const uint16_t a = dde_.Atoms().Add(service);
        const uint16_t t = dde_.Atoms().Add(topic);
        dde_.SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client_, MakeLong(a, t));
        dde_.Atoms().Delete(a);
        dde_.Atoms().Delete(t);
        return clientSide_.Got;
    }
    // Posts `text` in a block to the server and runs its queue; answers the
    // acknowledgement's long parameter (-1 when none came).
    int32_t Execute(const std::string& text) {
        DdeBlock block = dde_.Memory().Alloc(text.size() + 1);
        std::memcpy(block.Data(), text.c_str(), text.size() + 1);
        const uint16_t handle = dde_.Memory().Share(std::move(block));
        EXPECT_TRUE(
            dde_.PostMessage(server_.Window(), WM_DDE_EXECUTE, client_, MakeLong(0, handle)));
        EXPECT_TRUE(commands_.Texts.empty() || commands_.Texts.back() != text);  // not yet
        serverQueue_.Drain(server_);
        std::optional<PostedMessage> ack = clientQueue_.Take();
        if (!ack) {
            return -1;
        }
        EXPECT_EQ(ack->Message, WM_DDE_ACK);
        EXPECT_EQ(ack->WordParam, server_.Window());
        EXPECT_EQ(HighWord(ack->LongParam), handle);  // the block comes back
        dde_.Memory().Take(handle);
        return ack->LongParam;
    }

    DdeExchange dde_;
    Recorder clientSide_;
    HeadlessMessageQueue clientQueue_;
    HeadlessMessageQueue serverQueue_;
    Commands commands_;
    WindowHandle client_;
    DdeServer server_;
};

TEST_F(DdeExchangeTest, AnInitiateIsAnsweredBeforeTheBroadcastReturns) {
    std::vector<PostedMessage> answers = Initiate("PROGMAN", "PROGMAN");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Message, WM_DDE_ACK);
    EXPECT_EQ(answers[0].WordParam, server_.Window());
    // The server's own atoms, for the client to delete.
    GlobalAtoms& atoms = dde_.Atoms();
    EXPECT_EQ(atoms.Name(LowWord(answers[0].LongParam)), "PROGMAN");
    EXPECT_EQ(atoms.Name(HighWord(answers[0].LongParam)), "PROGMAN");
    EXPECT_TRUE(atoms.Delete(LowWord(answers[0].LongParam)));
    EXPECT_TRUE(atoms.Delete(HighWord(answers[0].LongParam)));
    EXPECT_EQ(atoms.Count(), 0);
    EXPECT_EQ(server_.Conversations(), 1);

    // Names match without regard to case; another service or topic is not
    // answered; the client, a child window,
    // never sees the broadcast itself.
    answers = Initiate("progman", "Progman");
    ASSERT_EQ(answers.size(), 1u);
    atoms.Delete(LowWord(answers[0].LongParam));
    atoms.Delete(HighWord(answers[0].LongParam));
    EXPECT_TRUE(Initiate("REPORTS", "PROGMAN").empty());
    EXPECT_TRUE(Initiate("PROGMAN", "SYSTEM").empty());
    EXPECT_EQ(atoms.Count(), 0);
    EXPECT_TRUE(clientQueue_.Empty());
}

TEST_F(DdeExchangeTest, AnExecuteIsAnsweredThroughTheClientsQueueWithItsBlock) {
    Initiate("PROGMAN", "PROGMAN");
    EXPECT_EQ(LowWord(Execute("[CreateGroup(Tools)]")), DDE_FACK);
    EXPECT_EQ(LowWord(Execute("[Refused()]")), 0);
    EXPECT_EQ(commands_.Texts, (std::vector<std::string>{"[CreateGroup(Tools)]", "[Refused()]"}));
    EXPECT_EQ(dde_.Memory().BlocksAlive(), 0);

    // The client ends the conversation; the server answers in kind and
    // refuses a later execute without looking at it.
    dde_.PostMessage(server_.Window(), WM_DDE_TERMINATE, client_, 0);
    serverQueue_.Drain(server_);
    ASSERT_EQ(clientQueue_.Size(), 1u);
    EXPECT_EQ(clientQueue_.Take()->Message, WM_DDE_TERMINATE);
    EXPECT_EQ(server_.Conversations(), 0);
    EXPECT_EQ(LowWord(Execute("[ShowGroup(Tools)]")), 0);
    EXPECT_EQ(commands_.Texts.size(), 2u);
    EXPECT_EQ(dde_.Memory().BlocksAlive(), 0);
}

TEST_F(DdeExchangeTest, GoneWindowsTakeNothingAndNoBlockIsLeft) {
    Initiate("PROGMAN", "PROGMAN");
    // The client goes while its execute waits in the server's queue: the
    // acknowledgement has nowhere to go and the server frees the block.
    DdeBlock block = dde_.Memory().Alloc(8);
    const uint16_t handle = dde_.Memory().Share(std::move(block));
    dde_.PostMessage(server_.Window(), WM_DDE_EXECUTE, client_, MakeLong(0, handle));
    dde_.DestroyWindow(client_);
    EXPECT_FALSE(dde_.IsWindow(client_));
    EXPECT_FALSE(dde_.PostMessage(client_, WM_DDE_ACK, 0, 0));
    EXPECT_FALSE(dde_.SendMessage(client_, WM_DDE_ACK, 0, 0));
    serverQueue_.Drain(server_);
    EXPECT_TRUE(clientQueue_.Empty());
    EXPECT_EQ(dde_.Memory().BlocksAlive(), 0);

    const WindowHandle gone = server_.Window();
    server_.DestroyWindow();
    EXPECT_FALSE(dde_.PostMessage(gone, WM_DDE_EXECUTE, 0, 0));
    EXPECT_EQ(dde_.WindowCount(), 0);
}

TEST(DdeMemoryTest, BlocksAreCountedUntilTheirLastOwnerDropsThem) {
    DdeMemory memory;
    DdeBlock a = memory.Alloc(4);
    ASSERT_TRUE(a.Valid());
    EXPECT_EQ(a.Size(), 4u);
    EXPECT_EQ(a.Data()[3], '\0');  // zero-filled
    const uint16_t h = memory.Share(std::move(a));
    EXPECT_NE(h, 0);
    EXPECT_FALSE(a.Valid());  // NOLINT: moved from on purpose
    EXPECT_EQ(memory.BlocksAlive(), 1);
    EXPECT_NE(memory.Find(h), nullptr);
    {
        DdeBlock back = memory.Take(h);
        EXPECT_TRUE(back.Valid());
        EXPECT_EQ(memory.Find(h), nullptr);
        EXPECT_FALSE(memory.Take(h).Valid());  // only once
    }
    EXPECT_EQ(memory.BlocksAlive(), 0);

    memory.FailAllocations(1);
    EXPECT_FALSE(memory.Alloc(4).Valid());
    EXPECT_EQ(memory.Share(DdeBlock()), 0);
    EXPECT_TRUE(memory.Alloc(4).Valid());
    EXPECT_EQ(memory.BlocksAlive(), 0);
}

TEST(GlobalAtomsTest, NamesAreSharedByReferenceWithoutRegardToCase) {
    GlobalAtoms atoms;
    const uint16_t a = atoms.Add("PROGMAN");
    EXPECT_GE(a, GlobalAtoms::kFirstAtom);
    EXPECT_EQ(atoms.Add("progman"), a);
    EXPECT_EQ(atoms.Find("ProgMan"), a);
    EXPECT_NE(atoms.Add("Progm\xC3\xA4n"), a);  // only a to z fold
    EXPECT_EQ(atoms.Add(""), 0);
    EXPECT_EQ(atoms.Add(std::string(256, 'x')), 0);
    EXPECT_TRUE(atoms.Delete(a));
    EXPECT_EQ(atoms.Name(a), "PROGMAN");  // one reference left
    EXPECT_TRUE(atoms.Delete(a));
    EXPECT_FALSE(atoms.Delete(a));
    EXPECT_EQ(atoms.Name(a), "");
    EXPECT_EQ(atoms.Count(), 1);
}

}  // namespace
