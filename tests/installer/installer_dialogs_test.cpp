/*
 * Plays the user against the installer's dialogs and checks the text, centring and target-path
 * helpers under them. A test queues callbacks by template name and then calls Execute, which hands
 * the open headless dialog to the matching callback; queueing comes first because Execute runs the
 * dialog to its end before it returns. A dialog may open another, such as the cancel question,
 * which takes its own callback while the first is still open. Results are read back from the
 * fixture's shared state: the script, the source directory, the message boxes and the record of
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/center_window.h"
#include "installer/confirm_cancel.h"
#include "installer/finish_dialog.h"
#include "installer/format_text.h"
#include "installer/group_dialog.h"
#include "installer/options_dialog.h"
#include "installer/read_me_dialog.h"
#include "installer/target_dialog.h"
#include "installer_fixture.h"

namespace {

// GoogleTest builds a new object for every TEST_F, so each one starts from the fixture's fresh
// script, drives and empty records. Only the type registry, filled once per process, is shared
// between them.
class InstallerDialogsTest : public testing::Test, public InstallerFixture {
  protected:
    // Answers for one template are used in the order they were queued, so a test that queues
    // CANCEL twice can say No the first time and Yes the second.
    void Answer(const char* name, HeadlessDialogHost::Answer answer) {
        dialogs.QueueAnswer(name, std::move(answer));
    }
    // The streamed Failures()[0] is evaluated only when the check fails, so the index is not
    // applied to an empty list.
    void ExpectNoFailures() {
        EXPECT_TRUE(dialogs.Failures().empty()) << dialogs.Failures()[0];
    }
    // The run of `name` (the last one), or null.
    const DialogRun* RunOf(const char* name) {
        // Searching from the back makes the latest run win when a template ran several times. The
        // pointer aims into the host's record, so use it before another dialog runs or ClearRecord
        // is called.
        for (auto it = dialogs.Runs().rbegin(); it != dialogs.Runs().rend(); ++it) {
            if (it->TemplateName == name)
                return &*it;
        }
        return nullptr;
    }
    // Gives back what Execute returned: 1 when the typed path was accepted. After a refusal the
    // callback clicks 2 and the queued CANCEL answer confirms, which ends the dialog with 2. When
    // the path is accepted, that CANCEL answer simply stays unused.
    int RunTarget(const std::string& typed) {
        Answer("TARGET", [typed](HeadlessDialog& d) {
            d.Type(101, typed);
            d.Click(1);
            if (!d.Ended())
                d.Click(2);  // refused: leave, through the cancel question
        });
        Answer("CANCEL", [](HeadlessDialog& d) { d.Click(1); });
        TargetDialog target(services, &main);
        return target.Execute();
    }
};

TEST(FormatTextTest, TheSubsetOfConversions) {
    struct Case {
        const char* format;
        // The braces that initialise `cases` keep the arrays behind these lists alive as long as
        // `cases` itself. A Case assembled from a temporary list in some other way would not have
        // that guarantee.
        std::initializer_list<FormatArg> args;
        size_t limit;
        const char* out;
    };
    // Without the `l`, numbers are cut to 16 bits: -2 under %u gives 65536 - 2 = 65534, and 40000
    // under %d gives 40000 - 65536 = -25536. With it they keep 32 bits, so -1 under %lu gives
    // 4294967295. An unknown conversion such as %x, or a lone % at the end, is copied as it
    // stands.
    const Case cases[] = {
        {"Installing %s", {"Snipvault"}, 100, "Installing Snipvault"},
        {"Installing %s", {""}, 100, "Installing "},
        {"%s bytes", {"12345678"}, 16, "12345678 bytes"},
        {"Disk Error Code= %u", {int32_t{-2}}, 100, "Disk Error Code= 65534"},
        {"(Minimum disk space required is %lu bytes)", {int32_t{-1}}, 100,
         "(Minimum disk space required is 4294967295 bytes)"},
        {"%i %li %d", {int32_t{65535}, int32_t{-7}, int32_t{40000}}, 100, "-1 -7 -25536"},
        {"100%% %x %", {}, 100, "100% %x %"},
        {"%s and %s", {"one"}, 100, "one and "},  // a missing argument gives nothing
        {"%u", {"text"}, 100, ""},                // nor one of the other sort
        {"Installing %s", {"Caf\xC3\xA9"}, 14, "Installing Caf"},  // never splits é
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatText(c.format, c.args, c.limit), c.out) << c.format;
    }
}

TEST(CenterWindowTest, OverTheOwnerOrElseOnTheScreen) {
    const ScreenSize screen{1024, 768};
    struct Case {
        bool hasOwner;
        WindowRect owner;
        WindowRect window;
        WindowRect placed;
    };
    // Halves are rounded down: in the second row the owner is 201 wide, so Left = 100 + (201 -
    // 100) / 2 = 150. In the fourth, centring on the owner would give 850 to 1150, past 1024, so
    // the window goes to the middle of the screen instead. That fallback is not clamped: a width
    // of 1100 gives (1024 - 1100) / 2 = -38.
    const Case cases[] = {
        {true, {0, 0, 1024, 768}, {0, 0, 300, 200}, {362, 284, 662, 484}},
        {true, {100, 100, 301, 201}, {0, 0, 100, 50}, {150, 125, 250, 175}},
        {true, {-500, -500, -100, -100}, {0, 0, 300, 200}, {362, 284, 662, 484}},  // off screen
        {true, {900, 600, 1100, 800}, {0, 0, 300, 200}, {362, 284, 662, 484}},  // would stick out
        {false, {}, {0, 0, 300, 200}, {362, 284, 662, 484}},  // no owner: x < 0
        {true, {0, 0, 100, 100}, {0, 0, 1100, 100}, {-38, 334, 1062, 434}},  // wider than the screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CenterWindow(screen, c.hasOwner ? &c.owner : nullptr, c.window), c.placed)
            << c.owner.Left << "," << c.owner.Top;
    }
}

TEST_F(InstallerDialogsTest, TargetChecksTable) {
    dos.SetFreeSpace('C', 5000);
    // The script will ask for 1000 bytes. A free size cut to 32 bits would leave 100 and refuse
    // D:\APP, so that row passes only while the whole 64-bit value is compared.
    dos.MapDrive('D', "/dos/d", (int64_t{4} << 30) + 100);  // 100 when cut to 32 bits
    struct Case {
        const char* typed;
        const char* refusal;  // nullptr: accepted
        const char* stored;
    };
    // A missing final backslash is added, but a doubled one is refused. The check itself keeps the
    // case it was given, as the c:\app row shows, while the comparison with the source directory
    // ignores case. A null `stored` means the output is not looked at.
    const Case cases[] = {
        {"C:", kInvalidTarget, nullptr},
        {"C", kInvalidTarget, nullptr},
        {"CC\\APP", kInvalidTarget, nullptr},
        {"C:\\APPLICATIONS", kInvalidTarget, nullptr},  // a name longer than 8
        {"C:\\APP\\..\\X", kInvalidTarget, nullptr},
        {"C:\\APP\\.\\X", kInvalidTarget, nullptr},
        {"C:APP", kInvalidTarget, nullptr},  // the current directory goes in
        {"C:\\APP.TOOLS", kInvalidTarget, nullptr},
        {"C:\\APP\\", nullptr, "C:\\APP\\"},
        {"C:\\APP", nullptr, "C:\\APP\\"},
        {"C:\\APP\\\\", kInvalidTarget, nullptr},
        {"c:\\app", nullptr, "c:\\app\\"},  // the dialog's box upper-cases what is typed
        {"C:\\", nullptr, "C:\\"},
        {"Q:\\APP", kNoRoomAtTarget, nullptr},  // no such drive: free space -1
        {"A:\\", kTargetIsSource, nullptr},     // where the installer runs from
        {"a:\\", kTargetIsSource, nullptr},
        {"D:\\APP", nullptr, "D:\\APP\\"},  // more than 4 GiB free
        // Characters no DOS name may hold (they would reach the menu).
        {"C:\\MY APP", kInvalidTarget, nullptr},
        {"C:\\A,B", kInvalidTarget, nullptr},
        {"C:\\A=B", kInvalidTarget, nullptr},
        {"C:\\A;B\\", kInvalidTarget, nullptr},
        {"C:\\A*", kInvalidTarget, nullptr},
        {"C:\\A(1)", nullptr, "C:\\A(1)\\"},  // DOS names may hold parentheses
    };
    Script().TotalSize = 1000;
    context.SourceDir = ScriptString(dos.ModuleDirectory());
    for (const Case& c : cases) {
        // Declared inside the loop so that a path left by an earlier accepted row cannot satisfy a
        // later one.
        std::string stored;
        // The result is a null pointer for an accepted path, which EXPECT_STREQ can compare: it
        // passes when both sides are null and fails when only one is.
        const char* refusal = CheckTarget(services, c.typed, &stored);
        EXPECT_STREQ(refusal, c.refusal) << c.typed;
        if (c.stored != nullptr) {
            EXPECT_EQ(stored, c.stored) << c.typed;
        }
    }
    // One byte more than the 5000 free on C:, with a path that was accepted above, so only the
    // size can be the cause of the refusal.
    Script().TotalSize = 5001;
    std::string stored;
    EXPECT_STREQ(CheckTarget(services, "C:\\APP", &stored), kNoRoomAtTarget);
}

TEST_F(InstallerDialogsTest, ATargetIsRefusedWhenAChosenFilesPathWouldPass79Bytes) {
    // Group 210 marks a file that is always installed, and 211 one that belongs to the first
    // optional group. Kind 310 places the file under the target, 311 under the Windows directory.
    auto add = [this](const char* name, int16_t group, int16_t destKind, const char* subdir) {
        auto file = std::make_unique<ScriptFile>();
        file->SourceName = name;
        file->Group = group;
        file->DestKind = destKind;
        file->DestSubdir = subdir;
        Script().Files.Insert(std::move(file));
    };
    add("SNIPVAUL.EX_", 210, 310, nullptr);  // target\SNIPVAUL.EX_: 12 bytes after it
    add("LONGNAME.TX_", 211, 310, "DOCS");   // optional: target\DOCS\LONGNAME.TX_
    // Measured after the target this file would add 18 + 11 = 29 bytes and make 91 of the 62
    // accepted below. The acceptance therefore shows that files bound for the Windows directory
    // are left out of the length check.
    add("WINFILE.DL_", 210, 311, "A\\B\\C\\D\\E\\F\\G\\H\\I");  // the Windows directory's
    context.SourceDir = ScriptString(dos.ModuleDirectory());
    // Asking for no bytes keeps the free-space check out of the way, so the path length alone
    // decides.
    Script().TotalSize = 0;
    const std::string base = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFF\\";  // 53
    std::string stored;
    // 62 + 17 = 79 with the optional file: accepted; one byte more is not.
    EXPECT_EQ(CheckTarget(services, base + "GGGGGGGG\\", &stored), nullptr);
    const std::string longer = base + "GGGGGGGG\\H\\";  // 64: 81 with the optional file
    EXPECT_STREQ(CheckTarget(services, longer, &stored), kTargetTooLong);
    // Without the optional group its file does not count: 64 + 12 fits.
    Script().OptionalChosen[0] = 0;
    EXPECT_EQ(CheckTarget(services, longer, &stored), nullptr);
    EXPECT_EQ(stored, longer);
    // The target in the script is left as it was by every check.
    EXPECT_EQ(Script().TargetDir.View(), "C:\\SNIPVAUL\\");
}

TEST_F(InstallerDialogsTest, TargetDialogStoresTheUpperCasedTargetAndResetsTheSource) {
    // Set to a wrong directory on purpose: accepting a target has to overwrite it.
    context.SourceDir = "B:\\ELSEWHERE\\";
    EXPECT_EQ(RunTarget("c:\\app"), 1);
    EXPECT_EQ(Script().TargetDir.View(), "C:\\APP\\");
    EXPECT_EQ(context.SourceDir.View(), "A:\\");  // the installer's own directory
    EXPECT_TRUE(boxes.Boxes().empty());
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, ARefusedTargetShowsTheBoxSelectsTheTextAndStays) {
    Answer("TARGET", [&](HeadlessDialog& d) {
        d.Type(101, "C:\\APPLICATIONS");
        d.Click(1);
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(d.Control(101)->SelStart, 0);
        // The selection covers all 15 characters of the refused path, 3 for the drive and root and
        // 12 for the name, so the user's next typing replaces it.
        EXPECT_EQ(d.Control(101)->SelEnd, 15);
        EXPECT_EQ(d.FocusId(), 101);
        d.Type(101, "C:\\APPS");
        // The same open dialog accepts the second path, which is why one queued answer is enough
        // for both attempts.
        d.Click(1);
    });
    TargetDialog target(services, &main);
    EXPECT_EQ(target.Execute(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, kInvalidTarget);
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Snipvault Setup");
    EXPECT_EQ(boxes.Boxes()[0].Style, static_cast<unsigned>(MB_ICONEXCLAMATION));
    EXPECT_NE(boxes.Boxes()[0].Owner, nullptr);
    EXPECT_NE(boxes.Boxes()[0].Owner, &main);  // owned by the dialog
    EXPECT_EQ(boxes.Beeps(), (std::vector<unsigned>{MB_ICONEXCLAMATION}));
    EXPECT_EQ(Script().TargetDir.View(), "C:\\APPS\\");
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, TargetSetupAndBack) {
    // Without optional groups Back is hidden.
    Answer("TARGET", [](HeadlessDialog& d) {
        EXPECT_EQ(d.Control(101)->Text, "C:\\SNIPVAUL\\");
        // The box takes no more than the 79 bytes that CheckTarget allows for a whole path.
        EXPECT_EQ(d.Control(101)->TextLimit, 79);
        EXPECT_EQ(d.Control(103)->Text, "(Minimum disk space required is 1000 bytes)");
        EXPECT_FALSE(d.Control(102)->Visible);
        d.Click(1);
    });
    TargetDialog first(services, &main);
    EXPECT_EQ(first.Execute(), 1);

    // With them, Back runs the options over the target dialog; cancelled
    // there, the target dialog ends with 2 as well.
    SetOptionalGroups(2);
    // This callback clicks once and never touches the dialog again. The target dialog must
    // therefore end by itself when the options dialog it opened comes back cancelled.
    Answer("TARGET", [](HeadlessDialog& d) { d.Click(102); });
    Answer("OPTS", [&](HeadlessDialog& d) {
        // OpenDialog finds the target dialog because it is still on the stack underneath, waiting
        // for the options to finish.
        EXPECT_EQ(d.Owner(), dialogs.OpenDialog("TARGET"));
        d.PressEscape();
    });
    Answer("CANCEL", [](HeadlessDialog& d) { d.Click(1); });
    TargetDialog second(services, &main);
    EXPECT_EQ(second.Execute(), 2);
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, OptionsShrinkToTheGroupsThereAreAndCountTheCutOffOnes) {
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        dialogs.ClearRecord();
        SetOptionalGroups(count);
        Answer("OPTS", [&](HeadlessDialog& d) {
            const WindowRect r = d.GetWindowRect();
            // The id of the first control of the first group that is not there: with one group the
            // dialog is cut above 201, with two above 301. With three nothing is cut, and the full
            // template height of 216 units applies.
            const int cut = count == 1 ? 201 : count == 2 ? 301 : 0;
            const int height = HeadlessDialogHost::UnitsToPixels(0, 0, 318, 216).Height();
            EXPECT_EQ(r.Bottom, cut != 0 ? d.GetControlRect(cut).Top : r.Top + height);
            for (int id : {121, 221, 321})
                EXPECT_TRUE(d.Control(id)->Checked) << id;
            // The sum is 1000 + 100 + 2000 + 30000. Groups below the cut cannot be switched off by
            // the user, and their checked state still feeds the total.
            EXPECT_EQ(d.Control(60)->Text, "33100 bytes");  // cut-off groups count too
            EXPECT_EQ(d.Control(50)->Text, "1000 bytes");
            EXPECT_EQ(d.Control(201)->Text, "2000 bytes");
            EXPECT_EQ(d.Control(210)->Text, "Help files");
            EXPECT_TRUE(d.Control(110)->DisplayOnly);
            EXPECT_EQ(d.Control(110)->TabUnits, 10);
            d.PressEnter();
        });
        OptionsDialog options(services, &main);
        EXPECT_EQ(options.Execute(), 1);
        EXPECT_EQ(Script().TotalSize, 33100);
    }
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, OptionsTotalFollowsEveryClick) {
    SetOptionalGroups(3);
    std::vector<std::string> totals;
    // Controls ending in 22 decline a group and those ending in 21 take it again. From 33100,
    // declining the second gives 31100 and taking it back 33100; declining the first and third
    // leaves 33100 - 100 - 30000 = 3000.
    Answer("OPTS", [&](HeadlessDialog& d) {
        d.Click(222);
        totals.push_back(d.Control(60)->Text);
        d.Click(221);
        totals.push_back(d.Control(60)->Text);
        d.Click(122);
        d.Click(322);
        totals.push_back(d.Control(60)->Text);
        d.Click(1);
    });
    OptionsDialog options(services, &main);
    EXPECT_EQ(options.Execute(), 1);
    EXPECT_EQ(totals, (std::vector<std::string>{"31100 bytes", "33100 bytes", "3000 bytes"}));
    EXPECT_EQ(Script().TotalSize, 3000);
    EXPECT_EQ(Script().OptionalChosen, (std::array<uint8_t, 3>{0, 1, 0}));
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, OptionsNumbersShowAllTheirDigits) {
    SetOptionalGroups(3);
    // 2147483000 + 647 is 2147483647, the largest signed 32-bit value, so the sum uses every digit
    // without overflowing. SetOptionalGroups left TotalSize at 33100, so the expected text also
    // shows that the dialog adds up the sizes again when it opens.
    Script().RequiredSize = 2147483000;
    Script().OptionalSize = {647, 0, 0};
    Answer("OPTS", [](HeadlessDialog& d) {
        EXPECT_EQ(d.Control(50)->Text, "2147483000 bytes");
        EXPECT_EQ(d.Control(101)->Text, "647 bytes");
        EXPECT_EQ(d.Control(60)->Text, "2147483647 bytes");
        d.Click(1);
    });
    OptionsDialog options(services, &main);
    options.Execute();
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, EscapeAsksInReadMeOptionsAndTargetButNotInGroup) {
    Script().ReadMeText = "Read me.\r\nSecond line.";
    SetOptionalGroups(1);
    // The group dialog edits the name of the first group, so the script needs one before that
    // dialog can run.
    auto group = std::make_unique<ScriptGroup>();
    group->Name = "Snipvault";
    Script().Groups.Insert(std::move(group));

    struct Case {
        const char* name;
        // A factory rather than a finished dialog, so that each one is built only on its own turn,
        // after the record has been cleared.
        std::function<std::unique_ptr<InstallDialog>()> make;
        bool asks;
    };
    const Case cases[] = {
        {"README", [&] { return std::make_unique<ReadMeDialog>(services, &main); }, true},
        {"OPTS", [&] { return std::make_unique<OptionsDialog>(services, &main); }, true},
        {"TARGET", [&] { return std::make_unique<TargetDialog>(services, &main); }, true},
        {"GROUP", [&] { return std::make_unique<GroupDialog>(services, &main); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.ClearRecord();
        // First Escape answered "No": the dialog stays; the second "Yes".
        Answer(c.name, [&](HeadlessDialog& d) {
            // For GROUP this single Escape must already end the dialog, as no second one follows.
            // For the others the first Escape is answered No and leaves them open.
            d.PressEscape();
            if (c.asks) {
                EXPECT_FALSE(d.Ended());
                d.PressEscape();
            }
        });
        if (c.asks) {
            // Queued before the Yes answer below, because the order of queueing decides which
            // Escape gets which reply.
            Answer("CANCEL", [](HeadlessDialog& d) { d.PressEnter(); });  // default: No
            Answer("CANCEL", [&](HeadlessDialog& d) {
                EXPECT_EQ(d.Owner(), dialogs.OpenDialog(c.name));
                EXPECT_TRUE(d.Control(100)->Icon.has_value());
                EXPECT_EQ(*d.Control(100)->Icon, SystemIcon::Exclamation);
                d.Click(1);
            });
        }
        EXPECT_EQ(c.make()->Execute(), 2);
        EXPECT_EQ(RunOf("CANCEL") != nullptr, c.asks);
        ExpectNoFailures();
    }
}

TEST_F(InstallerDialogsTest, EveryCaptionCarriesTheProductName) {
    const std::string name(40, 'N');
    Script().ProductName = name;
    Script().ReadMeText = "text";
    auto group = std::make_unique<ScriptGroup>();
    group->Name = "Tools";
    Script().Groups.Insert(std::move(group));
    // Escape everywhere, and "Yes" when asked whether to quit.
    dialogs.SetFallbackAnswer([](HeadlessDialog& d) {
        d.TemplateName() == "CANCEL" ? d.Click(1) : d.PressEscape();
    });
    ReadMeDialog(services, &main).Execute();
    OptionsDialog(services, &main).Execute();
    TargetDialog(services, &main).Execute();
    GroupDialog(services, &main).Execute();
    for (const char* finish : {"QUIT", "QUITR", "QUITB", "QUITE"})
        FinishDialog(services, &main, finish).Execute();
    ConfirmCancel(services, &main);
    // Nine dialogs are run directly: four here by class, four finish templates and one cancel
    // question. Questions raised by the Escapes come on top, hence "at least". Without this check
    // the loop below would also pass on an empty record.
    ASSERT_GE(dialogs.Runs().size(), 9u);
    for (const DialogRun& run : dialogs.Runs())
        EXPECT_EQ(run.Caption, "Installing " + name) << run.TemplateName;
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, CommonSetupCentresOverTheOwnerAndPutsThePointerOnTheDefault) {
    main.SetRect({0, 0, 1024, 768});
    Answer("QUIT", [&](HeadlessDialog& d) {
        // The main window fills the 1024 by 768 screen, so centring over the owner and centring on
        // the screen agree here.
        const WindowRect r = d.GetWindowRect();
        EXPECT_EQ(r.Left, (1024 - r.Width()) / 2);
        EXPECT_EQ(r.Top, (768 - r.Height()) / 2);
        const WindowRect ok = d.GetControlRect(1);
        ASSERT_EQ(screen.CursorMoves().size(), 1u);
        EXPECT_EQ(screen.CursorMoves()[0],
                  (ScreenPoint{(ok.Left + ok.Right) / 2, (ok.Top + ok.Bottom) / 2}));
        d.PressEnter();
    });
    EXPECT_EQ(FinishDialog(services, &main, "QUIT").Execute(), 1);
    // The cancel question has no cursor flag.
    Answer("CANCEL", [](HeadlessDialog& d) { d.Click(2); });
    ConfirmCancel(services, &main);
    // Still the one move made for QUIT, so the cancel question added none.
    EXPECT_EQ(screen.CursorMoves().size(), 1u);
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, ReadMeTextIsDisplayOnlyAndDropsItsCaretOnFocus) {
    Script().ReadMeText = "Line 1\r\n\tIndented";
    Answer("README", [](HeadlessDialog& d) {
        EXPECT_EQ(d.Control(101)->Text, "Line 1\r\n\tIndented");
        EXPECT_TRUE(d.Control(101)->DisplayOnly);
        d.Focus(101);
        EXPECT_EQ(d.Control(101)->FocusKills, 1);
        EXPECT_EQ(d.FocusId(), 101);  // the focus itself stays
        d.Click(1);
    });
    EXPECT_EQ(ReadMeDialog(services, &main).Execute(), 1);
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, GroupNameRenamesTheFirstGroupOrDeclinesWithoutAsking) {
    auto group = std::make_unique<ScriptGroup>();
    group->Name = "Snipvault";
    Script().Groups.Insert(std::move(group));
    Answer("GROUP", [](HeadlessDialog& d) {
        EXPECT_EQ(d.Control(101)->Text, "Snipvault");
        EXPECT_EQ(d.Control(101)->TextLimit, 30);
        d.Type(101, "Tools, and more");
        d.Click(1);
    });
    EXPECT_EQ(GroupDialog(services, &main).Execute(), 1);
    // The typed name holds a comma, so it is stored with quotes around it and stays a single
    // argument in the Program Manager commands. The quotes come on top of what the user typed.
    EXPECT_EQ(Script().Groups.At(0).Name.View(), "\"Tools, and more\"");

    Answer("GROUP", [](HeadlessDialog& d) { d.Click(2); });
    EXPECT_EQ(GroupDialog(services, &main).Execute(), 2);
    // The record still covers both runs, so neither accepting nor declining raised the cancel
    // question.
    EXPECT_EQ(RunOf("CANCEL"), nullptr);
    ExpectNoFailures();
}

TEST_F(InstallerDialogsTest, FinishButtonsEndWithTheirIds) {
    EXPECT_STREQ(FinishTemplate(110), "QUIT");
    EXPECT_STREQ(FinishTemplate(113), "QUITE");
    // A code with no template of its own falls back to QUIT.
    EXPECT_STREQ(FinishTemplate(7), "QUIT");
    Answer("QUITR", [](HeadlessDialog& d) { d.Click(1); });
    EXPECT_EQ(FinishDialog(services, &main, "QUITR").Execute(), 1);
    Answer("QUITE", [](HeadlessDialog& d) { d.PressEnter(); });  // default: No
    EXPECT_EQ(FinishDialog(services, &main, "QUITE").Execute(), 2);
    // A template that does not exist gives the same result as answering No, so a caller cannot
    // mistake it for consent.
    EXPECT_EQ(FinishDialog(services, &main, "NO SUCH TEMPLATE").Execute(), 2);
}

}  // namespace
