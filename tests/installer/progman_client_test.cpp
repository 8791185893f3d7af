// The Program Manager client over the in-process conversation, and the
// groups and items it sends.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "installer/progman_client.h"
#include "installer/program_groups.h"
#include "installer_fixture.h"
#include "platform/headless/dde/headless_progman.h"
#include "platform/text.h"

namespace {

using Texts = std::vector<std::string>;

// Wires the client to an in-process Program Manager. Start opens the conversation, ExecuteCommand
// posts a command, and the acknowledgement comes back through the pump, so a test must call Settle
// or pump before it reads the outcome of the last command.
class ProgmanClientTest : public testing::Test, public InstallerFixture {
  protected:
    ProgmanClientTest() {
        // A wait that would never end fails the test instead of hanging it.
        pump.EveryPump([this](int n) {
            // Every wait in these tests turns on the pump, so a count of pumps works as a timeout
            // that does not depend on the clock. The posted quit is what lets the waiting loop
            // stop after the failure is recorded.
            if (n > 1000) {
                ADD_FAILURE() << "still waiting after 1000 pumps";
                pump.PostQuitMessage(1);
            }
        });
    }

    // Program Manager (unless `withServer` is false), then the client's
    // set-up.
    void Start(bool withServer = true) {
        // The server has to exist before SetupWindow, which looks for a partner at once and shows
        // the unresponsive box when none answers. Tests that make their own servers pass false.
        if (withServer) {
            progman = std::make_unique<HeadlessProgman>(dde, pump);
        }
        // Replies posted to the client reach it through the pump, so its queue is added before the
        // first message can be sent.
        pump.AddQueue(clientQueue, client);
        client.SetupWindow();
    }
    // Pumps until the last command's acknowledgement has been handled.
    void Settle() {
        // State 1 means that an acknowledgement is outstanding. The second condition leaves the
        // loop when the pump stops, even if no answer came.
        while (client.AckState() == 1 && pump.PumpMessages()) {
        }
    }
    ScriptGroup& AddGroup(const char* name, int16_t showCode, const char* groupFile = nullptr,
                          int16_t condition = 210) {
        auto group = std::make_unique<ScriptGroup>();
        group->Name = name;
        group->GroupFile = groupFile;
        group->ShowCode = showCode;
        group->Condition = condition;
        // The reference is taken before the pointer is moved away. The group then belongs to the
        // script, so the reference holds until Groups.FreeAll.
        ScriptGroup& g = *group;
        Script().Groups.Insert(std::move(group));
        return g;
    }
    // An item whose strings go out as they are.
    static ScriptProgramItem& AddItem(ScriptGroup& group, const char* name, const char* command) {
        auto item = std::make_unique<ScriptProgramItem>();
        item->Name = name;
        item->CommandLine = command;
        item->CommandKind = 213;
        item->ArgumentKind = 253;
        item->WorkDirKind = 313;
        item->IconKind = 413;
        ScriptProgramItem& i = *item;
        group.Items.Insert(std::move(item));
        return i;
    }
    Texts Run() {
        // CreateProgramGroups can return with its last command still unanswered, hence the Settle.
        // The list returned is a copy of everything sent since the server was made, not just of
        // this call.
        CreateProgramGroups(services, client, main);
        Settle();
        return progman->Commands();
    }
    void ExpectRejected(size_t box, const std::string& command) {
        // A failed ASSERT leaves only this helper, not the test that called it; it is here to
        // guard the index on the next line.
        ASSERT_LT(box, boxes.Boxes().size());
        const HeadlessMessageBox::Shown& shown = boxes.Boxes()[box];
        EXPECT_EQ(shown.Text, "Command rejected by Program Manager:\r" + command);
        EXPECT_EQ(shown.Caption, "DDE FAILURE");
        EXPECT_EQ(shown.Style, 0x30u);
        EXPECT_EQ(shown.Owner, &main);
    }
    void ExpectUnresponsive(size_t box) {
        ASSERT_LT(box, boxes.Boxes().size());
        const HeadlessMessageBox::Shown& shown = boxes.Boxes()[box];
        EXPECT_EQ(shown.Text,
                  "Progam Manager Unresponsive!\r\rYou Must Have PROGMAN.EXE or\ra functional "
                  "equivalent as the\r\"WINDOWS\" Shell To Use this Program!");
        EXPECT_EQ(shown.Caption, "DDE FAILURE");
        EXPECT_EQ(shown.Style, 0x10u);
        // Uses the same index for beeps as for boxes, which is right only while each box comes
        // with exactly one beep.
        EXPECT_EQ(boxes.Beeps().at(box), 0x10u);
    }

    // The order of these members matters. The client is given references to the exchange and both
    // queues, so it is declared last and destroyed first; the server uses the exchange and goes
    // before it too.
    DdeExchange dde;
    HeadlessMessageQueue mainQueue;
    HeadlessMessageQueue clientQueue;
    std::unique_ptr<HeadlessProgman> progman;
    ProgmanClient client{services, main, mainQueue, dde, clientQueue};
};

TEST_F(ProgmanClientTest, SetUpOpensTheConversationFromAHiddenChild) {
    Start();
    EXPECT_EQ(dde.Title(client.Window()), "PMRun Window");
    // Already true without a single pump in the test: the opening handshake is complete when
    // SetupWindow returns.
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(client.ServerWindow(), progman->Window());
    EXPECT_EQ(client.AckState(), 0);
    EXPECT_EQ(dde.Atoms().Count(), 0);  // every atom deleted on both sides
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(mainQueue.Empty());
}

TEST_F(ProgmanClientTest, GroupsAndItemsBecomeTheseCommands) {
    struct Case {
        const char* what;
        int16_t showCode;
        const char* groupFile;
        uint8_t minimized;
        Texts commands;
        bool mainMinimized;
    };
    // Show codes 201, 202 and 203 become 1, 2 and 3, and 0 leaves the argument out. A minimised
    // item puts its 1 in the ninth place, so seven commas follow the title. The main window is
    // minimised to uncover the groups, except where the group itself is shown minimised.
    const Case cases[] = {
        {"shown normally, with a group file",
         201,
         "TOOLS.GRP",
         0,
         {"[CreateGroup(Tools,TOOLS.GRP)]", "[ShowGroup(Tools,1)]",
          "[AddItem(C:\\APP\\APP.EXE,My App)]"},
         true},
        {"shown minimised, the item too",
         202,
         nullptr,
         1,
         {"[CreateGroup(Tools)]", "[ShowGroup(Tools,2)]",
          "[AddItem(C:\\APP\\APP.EXE,My App,,,,,,,1)]"},
         false},
        {"no show command",
         0,
         nullptr,
         0,
         {"[CreateGroup(Tools)]", "[ShowGroup(Tools)]", "[AddItem(C:\\APP\\APP.EXE,My App)]"},
         true},
        {"shown maximised",
         203,
         nullptr,
         0,
         {"[CreateGroup(Tools)]", "[ShowGroup(Tools,3)]", "[AddItem(C:\\APP\\APP.EXE,My App)]"},
         true},
    };
    Start();
    // An item and a group of optional group 2, which the user declined.
    Script().OptionalChosen[1] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frees the groups of the previous row, so references from that row must not be used from
        // here on.
        Script().Groups.FreeAll();
        ScriptGroup& tools = AddGroup("Tools", c.showCode, c.groupFile);
        ScriptProgramItem& app = AddItem(tools, "app", "C:\\APP\\APP.EXE");
        app.Title = "My App";
        app.Minimized = c.minimized;
        // Neither this item nor the group below appears in the expected commands, since both
        // depend on the declined group 2.
        AddItem(tools, "samples", "C:\\APP\\SAMPLES.EXE").Condition = 712;
        AddItem(AddGroup("Extras", 201, nullptr, 212), "extra", "C:\\APP\\X.EXE");
        // Undoes the minimising of the previous row; otherwise the check of IsMinimized could pass
        // on an old state.
        main.Raise();

        // The server keeps its commands across rows, so only those after this mark belong to the
        // current one.
        const size_t before = progman->Commands().size();
        const Texts all = Run();
        EXPECT_EQ(Texts(all.begin() + static_cast<long>(before), all.end()), c.commands);
        EXPECT_EQ(main.IsMinimized(), c.mainMinimized);
        EXPECT_EQ(client.AckState(), 0);
        // The shared memory of every command has been released once the last acknowledgement is
        // handled.
        EXPECT_EQ(dde.Memory().BlocksAlive(), 0);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

TEST_F(ProgmanClientTest, AddItemArgumentsKeepTheirPlacesAndLoseTrailingCommas) {
    ScriptProgramItem item;
    EXPECT_EQ(ComposeAddItemArgs(item, 512), "");
    item.Name = "name";
    item.CommandLine = "C:\\APP\\APP.EXE";
    // With no title set, the item's name takes the second place.
    EXPECT_EQ(ComposeAddItemArgs(item, 512), "C:\\APP\\APP.EXE,name");
    item.IconFile = "C:\\APP\\APP.ICO";
    item.IconIndex = 255;
    item.X = -5;
    item.Y = 32767;
    item.WorkDir = "C:\\APP";
    item.HotKey = 65535;
    item.Minimized = 1;
    EXPECT_EQ(ComposeAddItemArgs(item, 512),
              "C:\\APP\\APP.EXE,name,C:\\APP\\APP.ICO,255,-5,32767,C:\\APP,65535,1");
    // Zeros are sent as empty places. X sits between others, so its comma stays and Y remains
    // sixth; the hot key and the minimised flag are last, so they vanish together with their
    // commas.
    item.X = 0;
    item.HotKey = 0;
    item.Minimized = 0;
    EXPECT_EQ(ComposeAddItemArgs(item, 512),
              "C:\\APP\\APP.EXE,name,C:\\APP\\APP.ICO,255,,32767,C:\\APP");
    // Bounded: the cut leaves no trailing comma either.
    EXPECT_EQ(ComposeAddItemArgs(item, 20), "C:\\APP\\APP.EXE,name");
}

TEST_F(ProgmanClientTest, TextsThatWouldSplitACommandGoInQuotes) {
    struct Case {
        const char* title;
        const char* command;
        const char* sent;
    };
    // Commas, parentheses, square brackets and spaces at either end call for quotes. A text that
    // already holds a quote is left alone, even when it also has a comma, as in the last row.
    const Case cases[] = {
        {"Notes, Letters (old)", "C:\\APP\\APP.EXE",
         "[AddItem(C:\\APP\\APP.EXE,\"Notes, Letters (old)\")]"},
        {"Tool [beta]", "C:\\A,B\\APP.EXE", "[AddItem(\"C:\\A,B\\APP.EXE\",\"Tool [beta]\")]"},
        {" Padded ", "C:\\APP\\APP.EXE", "[AddItem(C:\\APP\\APP.EXE,\" Padded \")]"},
        // Already quoted, or holding a quote: sent as it is.
        {"\"Quoted, already\"", "C:\\APP\\APP.EXE",
         "[AddItem(C:\\APP\\APP.EXE,\"Quoted, already\")]"},
        {"Say \"hi\", (x)", "C:\\APP\\APP.EXE", "[AddItem(C:\\APP\\APP.EXE,Say \"hi\", (x))]"},
    };
    for (const Case& c : cases) {
        ScriptProgramItem item;
        item.Title = c.title;
        item.CommandLine = c.command;
        EXPECT_EQ("[AddItem(" + ComposeAddItemArgs(item, 512) + ")]", c.sent) << c.title;
    }
    // A group name from the script that holds a comma, too.
    Start();
    AddGroup("Tools, Old", 201);
    // The quoted name must be the same in both commands, or ShowGroup would look for another
    // group. A group without items sends nothing further.
    EXPECT_EQ(Run(), (Texts{"[CreateGroup(\"Tools, Old\")]", "[ShowGroup(\"Tools, Old\",1)]"}));
    EXPECT_EQ(client.Rejections(), 0);
}

TEST_F(ProgmanClientTest, ItemPathsAreResolvedBeforeTheyAreSent) {
    Start();
    ScriptGroup& tools = AddGroup("Tools", 202);
    ScriptProgramItem& note = AddItem(tools, "Notes", "NOTEPAD.EXE");
    // The expected text shows what each kind resolves to: 211 puts the command in the Windows
    // directory, while 250 and 310 use the target directory. The argument joins the command line
    // after a space, and four empty places keep the working directory seventh.
    note.CommandKind = 211;
    note.Argument = "README.TXT";
    note.ArgumentKind = 250;
    note.WorkDirKind = 310;
    EXPECT_EQ(Run().back(),
              "[AddItem(C:\\WINDOWS\\NOTEPAD.EXE C:\\SNIPVAUL\\README.TXT,Notes,,,,,"
              "C:\\SNIPVAUL\\)]");
}

TEST_F(ProgmanClientTest, EachRefusedCommandHasItsBoxAndTheNextIsStillSent) {
    Start();
    // The server compares the whole text, brackets included, so a refusal must be spelled exactly
    // as the client sends it.
    progman->Refuse("[ShowGroup(Tools,1)]");
    progman->Refuse("[AddItem(C:\\APP\\APP.EXE,My App)]");
    ScriptGroup& tools = AddGroup("Tools", 201, "TOOLS.GRP");
    AddItem(tools, "My App", "C:\\APP\\APP.EXE");
    AddItem(tools, "Other", "C:\\APP\\OTHER.EXE");
    EXPECT_EQ(Run(),
              (Texts{"[CreateGroup(Tools,TOOLS.GRP)]", "[ShowGroup(Tools,1)]",
                     "[AddItem(C:\\APP\\APP.EXE,My App)]", "[AddItem(C:\\APP\\OTHER.EXE,Other)]"}));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    ExpectRejected(0, "[ShowGroup(Tools,1)]");
    ExpectRejected(1, "[AddItem(C:\\APP\\APP.EXE,My App)]");
    EXPECT_EQ(boxes.Beeps(), (std::vector<unsigned>{0x30, 0x30}));
    EXPECT_EQ(client.Rejections(), 2);  // the installation is then not complete
    EXPECT_EQ(client.AckState(), 0);
    EXPECT_EQ(dde.Memory().BlocksAlive(), 0);
    EXPECT_TRUE(mainQueue.Empty());  // the installation goes on
}

TEST_F(ProgmanClientTest, TheRefusalShowsAtMost470BytesOfTheCommand) {
    Start();
    std::string arguments;
    for (int i = 0; i < 300; ++i) {
        arguments += "\xC3\xA9";  // é
    }
    progman->Refuse("[AddItem(" + arguments + ")]");
    client.ExecuteCommand("AddItem", arguments);
    Settle();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string shown = boxes.Boxes()[0].Text.substr(std::strlen(ProgmanClient::kRejected));
    // Of the 470 bytes, 9 go to "[AddItem(", which leaves 461. Each é takes two, so 230 fit and
    // make 9 + 460 = 469; the last byte is given up rather than filled with half a character.
    EXPECT_EQ(shown.size(), 469u);  // "[AddItem(" and 230 whole characters
    EXPECT_TRUE(IsValidUtf8(shown));
    // Only the text in the box is shortened. The client keeps all 600 bytes of the arguments in
    // its own copy.
    EXPECT_EQ(client.LastCommand().View(), "[AddItem(" + arguments + ")]");
}

TEST_F(ProgmanClientTest, ALateAcknowledgementIsWaitedFor) {
    Start();
    progman->HoldAnswers();
    size_t sentWhenAnswered = 0;
    // Runs inside the wait of the second command, which is the only thing that pumps here.
    // Counting the commands at that moment shows what had been sent before the answer arrived.
    pump.At(5, [&] {
        sentWhenAnswered = progman->Commands().size();
        progman->AnswerHeld();
    });
    client.ExecuteCommand("CreateGroup", "Tools");
    // ExecuteCommand returns once its command is posted; it is the next command that has to wait
    // for the answer.
    EXPECT_EQ(client.AckState(), 1);
    client.ExecuteCommand("ShowGroup", "Tools,1");  // waits through five pumps
    EXPECT_EQ(pump.Pumps(), 5);
    EXPECT_EQ(sentWhenAnswered, 1u);  // the second was not sent meanwhile
    Settle();
    EXPECT_EQ(progman->Commands(), (Texts{"[CreateGroup(Tools)]", "[ShowGroup(Tools,1)]"}));
    EXPECT_EQ(dde.Memory().BlocksAlive(), 0);
}

TEST_F(ProgmanClientTest, NoServerMeansTheUnresponsiveBoxAndAClose) {
    Start(false);
    EXPECT_FALSE(client.Connected());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    ExpectUnresponsive(0);
    EXPECT_EQ(boxes.Boxes()[0].Owner, &main);
    // The tests do not add the main queue to the pump, so the close request stays there and can be
    // counted and inspected.
    ASSERT_EQ(mainQueue.Size(), 1u);
    EXPECT_EQ(mainQueue.Pending()[0].Message, WM_CLOSE);
    EXPECT_EQ(mainQueue.Pending()[0].WordParam, 1);
    EXPECT_EQ(mainQueue.Pending()[0].LongParam, 0);

    // A command finds nobody either: the same, and nothing is sent.
    client.ExecuteCommand("CreateGroup", "Tools");
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    ExpectUnresponsive(1);
    EXPECT_EQ(mainQueue.Size(), 2u);
    EXPECT_EQ(client.AckState(), 0);
    EXPECT_EQ(dde.Memory().BlocksAlive(), 0);
    EXPECT_EQ(dde.Atoms().Count(), 0);
}

TEST_F(ProgmanClientTest, AConversationTheServerEndedIsOpenedAgain) {
    Start();
    const WindowHandle first = client.ServerWindow();
    progman->TerminateAll();
    // The server's terminate message is only queued until this pump delivers it, and the client
    // counts as connected up to then.
    pump.PumpMessages();
    EXPECT_FALSE(client.Connected());
    // Finding no partner, the command opens a conversation first and is then sent through it, so
    // the caller need not reconnect.
    client.ExecuteCommand("CreateGroup", "Tools");
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(client.ServerWindow(), first);
    Settle();
    EXPECT_EQ(progman->Commands(), (Texts{"[CreateGroup(Tools)]"}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ProgmanClientTest, AServerThatGoesNeverLeavesTheClientWaiting) {
    Start();
    // Gone while an acknowledgement is awaited: the wait ends.
    progman->HoldAnswers();
    // The second command below is waiting when this fires, since the answer to the first is being
    // held. Two pumps in all show that the wait stops as soon as the server is gone.
    pump.At(2, [&] { progman->Vanish(); });
    client.ExecuteCommand("CreateGroup", "Tools");
    client.ExecuteCommand("ShowGroup", "Tools,1");
    EXPECT_EQ(pump.Pumps(), 2);
    // The post to the gone window failed: nothing waits for an answer.
    EXPECT_EQ(client.AckState(), 0);
    client.ExecuteCommand("AddItem", "C:\\APP\\APP.EXE");
    EXPECT_EQ(client.AckState(), 0);
    // The third command returned without pumping: with no acknowledgement outstanding there was
    // nothing to wait for.
    EXPECT_EQ(pump.Pumps(), 2);
    EXPECT_EQ(progman->Commands(), (Texts{"[CreateGroup(Tools)]"}));
    // Blocks of commands that could not be delivered are released as well, not just those of
    // acknowledged ones.
    EXPECT_EQ(dde.Memory().BlocksAlive(), 0);
}

TEST_F(ProgmanClientTest, ACommandWithoutMemoryIsSilentlyDropped) {
    Start();
    dde.Memory().FailAllocations(1);
    client.ExecuteCommand("CreateGroup", "Tools");
    // A failed allocation must not leave the state at 1, or the next command would wait for an
    // answer to something that was never sent.
    EXPECT_EQ(client.AckState(), 0);
    client.ExecuteCommand("ShowGroup", "Tools");
    Settle();
    EXPECT_EQ(progman->Commands(), (Texts{"[ShowGroup(Tools)]"}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ProgmanClientTest, TheCloseCheckEndsTheConversation) {
    Start();
    // CanClose agrees at once and does not wait for the server, which is why the count below drops
    // only after a pump.
    EXPECT_TRUE(client.CanClose());
    EXPECT_EQ(progman->Conversations(), 1);  // the terminate is on its way
    pump.PumpMessages();
    EXPECT_EQ(progman->Conversations(), 0);
    EXPECT_FALSE(client.Connected());
    EXPECT_TRUE(client.CanClose());  // nothing more to end
    pump.PumpMessages();
    EXPECT_TRUE(clientQueue.Empty());
}

TEST_F(ProgmanClientTest, OfTwoServersTheFirstToAnswerIsThePartner) {
    progman = std::make_unique<HeadlessProgman>(dde, pump);
    HeadlessProgman second(dde, pump);
    // Both servers exist already, so Start must not create a third, which would also replace the
    // one held in `progman`.
    Start(false);
    EXPECT_EQ(client.ServerWindow(), progman->Window());
    EXPECT_EQ(dde.Atoms().Count(), 0);
    pump.PumpMessages();  // the second hears that it is not wanted
    EXPECT_EQ(second.Conversations(), 0);
    EXPECT_TRUE(client.Connected());
    client.ExecuteCommand("CreateGroup", "Tools");
    Settle();
    EXPECT_EQ(progman->Commands().size(), 1u);
    EXPECT_TRUE(second.Commands().empty());
}

}  // namespace
