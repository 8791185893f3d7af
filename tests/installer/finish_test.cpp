/*
 * Takes the last step of an installation through its dialog, with fakes for starting a program and
 * for restarting, then covers two things from the start of a run: finding the script to load and
 * checking the Windows mode. A finish mode goes into the script, RunFinish shows the matching
 * dialog, and the button clicked decides whether the FinishActions reach the runner or the
 * session. What happened is read back from the fakes, the recorded dialogs and the message boxes.
 * These records grow over a test, so counts after several runs are totals.
 */
#include "installer/finish.h"

#include <gtest/gtest.h>

#include "installer/script_path.h"
#include "platform/headless/dos/memory_dos_environment.h"
#include "installer_fixture.h"

namespace {

class FinishTest : public testing::Test, public InstallerFixture {
  protected:
    FinishTest() {
        Script().TargetDir = "C:\\SNIPVAUL\\";
        Script().FinishProgram = "SNIPVAUL.EXE";
        Script().FinishProgramKind = 116;   // the target directory
        Script().FinishArgumentKind = 122;  // the target directory
    }
    // One answer is queued for each run, before RunFinish shows the dialog that takes it. Button 1
    // accepts what the dialog offers, button 2 declines it.
    void Finish(int16_t mode, int button) {
        Script().FinishMode = mode;
        dialogs.QueueAnswer([button](HeadlessDialog& d) { d.Click(button); });
        RunFinish(services, actions, &main);
    }
    FakeRunner runner;
    FakeSession session;
    // Built from the two fakes, so it stays below them: members are initialised in declaration
    // order.
    FinishActions actions{runner, session};
};

TEST_F(FinishTest, EachModeDoesWhatItsDialogOffers) {
    Finish(110, 1);
    Finish(111, 1);
    Finish(112, 1);
    Finish(113, 1);
    Finish(7, 1);  // no such mode: as 110
    ASSERT_EQ(dialogs.Runs().size(), 5u);
    EXPECT_EQ(dialogs.Runs()[0].TemplateName, "QUIT");
    EXPECT_EQ(dialogs.Runs()[1].TemplateName, "QUITR");
    EXPECT_EQ(dialogs.Runs()[2].TemplateName, "QUITB");
    EXPECT_EQ(dialogs.Runs()[3].TemplateName, "QUITE");
    EXPECT_EQ(dialogs.Runs()[4].TemplateName, "QUIT");
    // Five accepted runs leave one of each action: 111 ends the session, 112 reboots and 113
    // starts the program, while 110 and the unknown 7 add nothing.
    EXPECT_EQ(session.Ends, 1);
    EXPECT_EQ(session.Reboots, 1);
    ASSERT_EQ(runner.Started.size(), 1u);
    // The streamed part is evaluated only when the check fails, so an empty list is not indexed.
    EXPECT_TRUE(dialogs.Failures().empty()) << dialogs.Failures()[0];
}

TEST_F(FinishTest, NoDoesNothingMore) {
    for (int16_t mode : {111, 112, 113})
        Finish(mode, 2);
    EXPECT_EQ(session.Ends + session.Reboots, 0);
    EXPECT_TRUE(runner.Started.empty());
}

TEST_F(FinishTest, TheProgramGetsItsDirectoryWhenTheScriptGivesNoArgumentAndLinuxPaths) {
    EXPECT_EQ(FinishCommandLine(context), "C:\\SNIPVAUL\\SNIPVAUL.EXE C:\\SNIPVAUL\\");
    Script().FinishArgument = "NOTES.CDF";
    EXPECT_EQ(FinishCommandLine(context), "C:\\SNIPVAUL\\SNIPVAUL.EXE C:\\SNIPVAUL\\NOTES.CDF");
    Finish(113, 1);
    ASSERT_EQ(runner.Started.size(), 1u);
    // The runner gets a list of words, not one line, and each DOS path in it has become a Linux
    // path.
    EXPECT_EQ(runner.Started[0], (std::vector<std::string>{dos.LinuxPath("C:\\SNIPVAUL\\SNIPVAUL.EXE"),
                                                           dos.LinuxPath("C:\\SNIPVAUL\\NOTES.CDF")}));
    // A word on no mapped drive, and one that is no path, stay as written.
    EXPECT_EQ(CommandWords(dos, "Q:\\X.EXE --flag \"two words\""),
              (std::vector<std::string>{"Q:\\X.EXE", "--flag", "two words"}));
}

TEST_F(FinishTest, ARestartCanBeToldInsteadOfDone) {
    actions.TellInsteadOfRestart = true;
    Finish(111, 1);
    Finish(112, 1);
    EXPECT_EQ(session.Ends + session.Reboots, 0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].Text, kEndSessionNotice);
    EXPECT_EQ(boxes.Boxes()[1].Text, kRebootNotice);
}

// Actions that cannot act say so, each in one box naming what failed.
TEST_F(FinishTest, AnActionThatCannotActSaysSo) {
    runner.Fails = true;
    session.Fails = true;
    Finish(111, 1);
    Finish(112, 1);
    Finish(113, 1);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    // The two carriage returns leave a blank line between the failure and the notice, which is the
    // same one shown when a restart is only told.
    EXPECT_EQ(boxes.Boxes()[0].Text, std::string(kEndSessionFailed) + "\r\r" + kEndSessionNotice);
    EXPECT_EQ(boxes.Boxes()[1].Text, std::string(kRebootFailed) + "\r\r" + kRebootNotice);
    EXPECT_EQ(boxes.Boxes()[2].Text, std::string(kProgramFailed) +
                                         "\rC:\\SNIPVAUL\\SNIPVAUL.EXE C:\\SNIPVAUL\\\r\rNo such "
                                         "file or directory");
    // Started fine: no box.
    runner.Fails = session.Fails = false;
    Finish(113, 1);
    Finish(111, 1);
    EXPECT_EQ(boxes.Boxes().size(), 3u);
}

TEST(ScriptPathTest, ALinuxPathIsTheDosPathOfItsDrive) {
    MemoryDosEnvironment dos;  // A: is /dos/a, the program A:\INSTALL.EXE
    EXPECT_EQ(ScriptPathForArgument(dos, "/dos/a/SETUP/OTHER.INF"), "A:\\SETUP\\OTHER.INF");
    EXPECT_EQ(ScriptPathForArgument(dos, "/elsewhere/X.INF"), "/elsewhere/X.INF");
    // A blank in the Linux path is part of its one DOS path, not a cut.
    EXPECT_EQ(ScriptPathForArgument(dos, "/dos/a/My Disk/INSTALL.INF"), "A:\\My Disk\\INSTALL.INF");
    // A DOS form past 79 bytes would be cut: the Linux path is loaded.
    const std::string deep = "/dos/a/" + std::string(70, 'D') + "/INSTALL.INF";
    // 3 bytes of A:\, 70 of the folder and 12 of \INSTALL.INF make 85, more than the 79 that fit.
    EXPECT_EQ(ScriptPathForArgument(dos, deep), deep);
    // A bare name is taken from the program's folder, and an empty argument means INSTALL.INF
    // there.
    EXPECT_EQ(ScriptPathForArgument(dos, "OTHER.INF"), "A:\\OTHER.INF");
    EXPECT_EQ(ScriptPathForArgument(dos, ""), "A:\\INSTALL.INF");
}

TEST(ScriptPathTest, FromTheCommandLine) {
    const std::string longName(80, 'X');
    struct Case {
        const char* module;
        std::string arguments;
        std::string script;
    };
    const Case cases[] = {
        {"A:\\SETUP\\INSTALL.EXE", "", "A:\\SETUP\\INSTALL.INF"},
        {"A:\\SETUP\\INSTALL.EXE", "   ", "A:\\SETUP\\INSTALL.INF"},
        {"A:\\SETUP\\INSTALL.EXE", "OTHER.INF", "A:\\SETUP\\OTHER.INF"},
        {"A:\\SETUP\\INSTALL.EXE", "  OTHER.INF MORE", "A:\\SETUP\\OTHER.INF"},
        {"A:\\SETUP\\INSTALL.EXE", "B:\\X\\OTHER.INF", "B:\\X\\OTHER.INF"},
        {"A:\\SETUP\\INSTALL.EXE", "B:OTHER.INF", "B:OTHER.INF"},
        {"A:\\SETUP\\INSTALL.EXE", longName, "A:\\SETUP\\"},
        {"A:\\SETUP\\INSTALL.EXE", std::string(79, 'Y'),
         ("A:\\SETUP\\" + std::string(79, 'Y')).substr(0, 79)},
        {"A:\\install", "", "A:\\INSTALL.INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptPathFromCommandLine(c.module, c.arguments), c.script) << c.arguments;
}

}  // namespace

#include "installer/startup.h"
#include "platform/headless/dialogs/headless_message_box.h"

namespace {

TEST(StartupTest, OnlyProtectedModeRuns) {
    HeadlessMessageBox boxes;
    EXPECT_TRUE(CheckProtectedMode(kWinFlags, boxes));
    EXPECT_TRUE(boxes.Boxes().empty());
    // Flags of 0 lack protected mode: the check fails and says so in one box that belongs to no
    // window.
    EXPECT_FALSE(CheckProtectedMode(0, boxes));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "This program must run in Protected mode.");
    EXPECT_EQ(boxes.Boxes()[0].Caption, "ERROR");
    EXPECT_EQ(boxes.Boxes()[0].Style, static_cast<unsigned>(MB_ICONSTOP));
    EXPECT_EQ(boxes.Boxes()[0].Owner, nullptr);
}

}  // namespace
