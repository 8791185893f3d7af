/*
 * Runs the installation sequence without a screen and checks its order: read-me, target, group
 * name, the working steps, the finish dialog. The window gets its events from main and its
 * messages from the queue, while dialogs are answered by replies set beforehand. The copy, INI,
 * group and conversation steps are callbacks that log a word each. A test adjusts script_ and the
 * replies first, then calls Run, and afterwards compares the logged steps, the dialog names and
 * the boxes.
 */
#include "installer/install_window.h"

#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "platform/headless/window/headless_message_queue.h"
#include "script/script_io.h"
#include "temp_dir.h"

namespace {


// The driver over a script written to a real file; the later steps only
// record that they ran.
class InstallWindowTest : public testing::Test, public InstallerFixture {
  protected:
    // One file, without which the copy step is left out, and one group for the count that the
    // groups step logs. There is no read-me and no question about the group name; tests that want
    // them add them.
    InstallWindowTest() {
        script_.ProductName = "Snipvault";
        script_.MessageCaption = "Snipvault Setup";
        script_.TargetDir = "C:\\SNIPVAUL\\";
        script_.BannerTitle = "Snipvault";
        auto file = std::make_unique<ScriptFile>();
        file->SourceName = "SNIPVAUL.EX_";
        file->DiskId = "DISK1";
        file->Size = 5000;
        script_.Files.Insert(std::move(file));
        auto group = std::make_unique<ScriptGroup>();
        group->Name = "Snipvault";
        script_.Groups.Insert(std::move(group));
    }

    // Saves the script, builds the window and runs the queue dry.
    void Run() {
        FixedClock clock(LocalTime{2026, 12, 22, 8, 0, 0});
        // The window loads the script from path_, so a change to script_ counts only when made
        // before this save.
        const Status saved = SaveScript(path_, script_, "A:\\", clock);
        ASSERT_TRUE(saved) << saved.ToString();
        InstallSteps steps;
        // The comma expression logs the step and then yields copyResult_, which is read when the
        // step runs, not when it is set up.
        steps.Copy = [this] { return steps_.push_back("copy"), copyResult_; };
        steps.WriteIniEntries = [this] { steps_.push_back("ini"); };
        steps.CreateProgramGroups = [this] {
            // The count shows whether the groups were still in the script when this step ran.
            steps_.push_back("groups " + std::to_string(Script().Groups.Count()));
        };
        steps.OpenConversation = [this] { steps_.push_back("open"); };
        steps.CloseConversation = [this] { steps_.push_back("close"); };
        window_ = std::make_unique<InstallWindow>(services, main, queue_, finish_, steps, path_);
        // The window has to be listening before Create, which sets the installation going; Drain
        // then delivers the messages queued meanwhile.
        main.SetEvents(window_.get());
        main.Create("Install");
        queue_.Drain(*window_);
    }
    void ExpectAbandoned(bool readMe, bool copyFails);
    std::vector<std::string> Templates() const {
        std::vector<std::string> names;
        for (const DialogRun& run : dialogs.Runs())
            names.push_back(run.TemplateName);
        return names;
    }

    // Declaration order matters here: path_ needs dir_, finish_ is built from the two fakes, and
    // window_ is destroyed before the queue and the finish actions it was given.
    TempDir dir_;
    std::string path_ = dir_.File("INSTALL.INF");
    ScriptRoot script_;
    HeadlessMessageQueue queue_;
    FakeRunner runner_;
    FakeSession session_;
    FinishActions finish_{runner_, session_};
    std::unique_ptr<InstallWindow> window_;
    std::vector<std::string> steps_;
    bool copyResult_ = true;
};

TEST_F(InstallWindowTest, WithoutReadMeAndOptionsTheTargetComesFirst) {
    dialogs.QueueAnswer("TARGET", [](HeadlessDialog& d) { d.Click(1); });
    dialogs.QueueAnswer("QUIT", [](HeadlessDialog& d) { d.Click(1); });
    Run();
    EXPECT_EQ(Templates(), (std::vector<std::string>{"TARGET", "QUIT"}));
    // The conversation encloses the working steps: opened before the copy, closed after the
    // groups.
    EXPECT_EQ(steps_, (std::vector<std::string>{"open", "copy", "ini", "groups 1", "close"}));
    EXPECT_TRUE(window_->Completed());
    EXPECT_TRUE(main.IsClosed());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(dialogs.Failures().empty()) << dialogs.Failures()[0];
}

TEST_F(InstallWindowTest, DecliningTheGroupsStillCopiesWritesAndFinishes) {
    script_.AskGroupName = 1;
    script_.ReadMeText = "Welcome.";
    dialogs.QueueAnswer("README", [](HeadlessDialog& d) { d.Click(1); });
    dialogs.QueueAnswer("TARGET", [](HeadlessDialog& d) { d.Click(1); });
    // Escape here drops the groups instead of ending the installation: the groups step still runs,
    // but finds 0 of them.
    dialogs.QueueAnswer("GROUP", [](HeadlessDialog& d) { d.PressEscape(); });
    dialogs.QueueAnswer("QUIT", [](HeadlessDialog& d) { d.Click(1); });
    Run();
    EXPECT_EQ(Templates(), (std::vector<std::string>{"README", "TARGET", "GROUP", "QUIT"}));
    EXPECT_EQ(steps_, (std::vector<std::string>{"open", "copy", "ini", "groups 0", "close"}));
    EXPECT_TRUE(window_->Completed());
}

TEST_F(InstallWindowTest, NothingToCopyShowsNoProgressButTheRestRuns) {
    script_.Files.FreeAll();
    dialogs.QueueAnswer("TARGET", [](HeadlessDialog& d) { d.Click(1); });
    dialogs.QueueAnswer("QUIT", [](HeadlessDialog& d) { d.Click(1); });
    Run();
    // The copy is not called at all, and its absence does not count as a failed copy, so the INI
    // entries and groups still follow.
    EXPECT_EQ(steps_, (std::vector<std::string>{"open", "ini", "groups 1", "close"}));
}

// The read-me cancelled, or the copy failed: one box, nothing after it, and
// the window closes.
void InstallWindowTest::ExpectAbandoned(bool readMe, bool copyFails) {
    script_.ReadMeText = readMe ? "Welcome." : "";
    copyResult_ = !copyFails;
    // Answers whichever dialog comes up: Escape for the read-me, button 1 for the others. After a
    // cancelled read-me, button 1 also confirms the CANCEL dialog.
    dialogs.SetFallbackAnswer([](HeadlessDialog& d) {
        d.TemplateName() == "README" ? d.PressEscape() : d.Click(1);
    });
    Run();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, kNotCompletedText);
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Snipvault Setup");
    EXPECT_EQ(boxes.Boxes()[0].Style, static_cast<unsigned>(MB_ICONEXCLAMATION));
    EXPECT_FALSE(window_->Completed());
    EXPECT_TRUE(main.IsClosed());
    // Abandoning still closes the conversation, as the last step.
    EXPECT_EQ(steps_.back(), "close");
    EXPECT_EQ(std::count(steps_.begin(), steps_.end(), "ini"), 0);
    // The last dialog is the question that follows the cancelled read-me, or the target dialog
    // that came before the failed copy.
    EXPECT_EQ(Templates().back(), readMe ? "CANCEL" : "TARGET");  // no finish dialog
}

TEST_F(InstallWindowTest, ACancelledReadMeAbandons) {
    ExpectAbandoned(true, false);
}

TEST_F(InstallWindowTest, AFailedCopyAbandons) {
    ExpectAbandoned(false, true);
}

TEST_F(InstallWindowTest, AScriptThatCannotBeLoadedStopsBeforeAnyStep) {
    // The steps stay unset, since none may be reached when loading fails.
    InstallSteps steps;
    window_ = std::make_unique<InstallWindow>(services, main, queue_, finish_, steps,
                                              dir_.File("MISSING.INF"));
    main.SetEvents(window_.get());
    main.Create("Install");
    EXPECT_FALSE(window_->ScriptLoaded());
    // An empty queue means that no run message was posted, so nothing is left that could start the
    // dialogs.
    EXPECT_TRUE(queue_.Empty());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, kDamagedDiskText);
}

TEST_F(InstallWindowTest, ACloseQueuedBeforeTheRunMessageEndsEverything) {
    // What an unanswered conversation does during the set-up.
    FixedClock clock(LocalTime{2026, 12, 22, 8, 0, 0});
    ASSERT_TRUE(SaveScript(path_, script_, "A:\\", clock));
    InstallSteps steps;
    // Posted from the opening step, which runs during the set-up, so the close lies ahead of the
    // run message and is taken first.
    steps.OpenConversation = [this] { queue_.Post(WM_CLOSE, 0, 0); };
    window_ = std::make_unique<InstallWindow>(services, main, queue_, finish_, steps, path_);
    main.SetEvents(window_.get());
    main.Create("Install");
    queue_.Drain(*window_);
    EXPECT_TRUE(main.IsClosed());
    // Not even the target dialog, the first one this script would show, appears.
    EXPECT_TRUE(dialogs.Runs().empty());
}

}  // namespace
