/*
 * Runs dialogs without a screen and checks what the user, the program and the record of the run
 * each get to see. RunModal builds the named template, calls the logic's set-up, then hands the
 * dialog to a queued answer, or to the fallback, which plays the user. The answer's clicks and
 * keys come back to the logic as commands, and the logic ends the dialog; a run that nothing ends
 * returns -1. Answers run inside RunModal, so they must be queued before it. Afterwards the tests
 * read Runs() for the final state of the controls and Failures() for what went wrong.
 */
#include "platform/headless/dialogs/headless_dialog_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/dialog_styles.h"
#include "resources/install_dialogs.h"
#include "resources/utility_dialogs.h"

namespace {

// Logic whose behaviour each test fills in; records every notification.
class ScriptedLogic : public DialogLogic {
  public:
    // May be left empty, in which case set-up does nothing.
    std::function<void(DialogControls&)> OnSetup;
    // Returning false passes the command on to DialogLogic, which ends the dialog with 1 for OK
    // and 2 for Cancel and ignores other buttons such as 5.
    std::function<bool(DialogControls&, int, int)> OnCommand;  // true: handled
    // Grows over all runs of the same logic object, so a test that runs twice has to compare it in
    // between or expect both runs.
    std::vector<std::pair<int, int>> Commands;

    void SetupDialog(DialogControls& d) override {
        if (OnSetup) {
            OnSetup(d);
        }
    }
    void Command(DialogControls& d, int id, int code) override {
        // Recorded before the handler runs, so a command is listed even when its handler ends the
        // dialog.
        Commands.emplace_back(id, code);
        if (!OnCommand || !OnCommand(d, id, code)) {
            DialogLogic::Command(d, id, code);
        }
    }
};

// F has one control for each rule under test and no default button. G's default button is 5, not
// OK, so Enter there reaches a button that does not close the dialog. Tests address controls by
// id, so changing an id or a style here changes what they prove.
DialogLibrary Fixture() {
    std::vector<DialogTemplate> t;
    const Status status = ParseDialogTemplates(
        "F DIALOG 0, 0, 100, 100\n"
        "CAPTION \"Fixture\"\n"
        "BEGIN\n"
        "  EDITTEXT 10, 0, 0, 10, 10\n"
        "  EDITTEXT 11, 0, 0, 10, 10, ES_MULTILINE\n"
        "  EDITTEXT 12, 0, 0, 10, 10, ES_UPPERCASE\n"
        "  EDITTEXT 13, 0, 0, 10, 10, ES_READONLY\n"
        "  LISTBOX 20, 0, 0, 10, 10, LBS_SORT\n"
        "  LISTBOX 21, 0, 0, 10, 10, NOT LBS_NOTIFY\n"
        "  AUTOCHECKBOX \"check\", 30, 0, 0, 10, 10\n"
        "  PUSHBUTTON \"hidden\", 40, 0, 0, 10, 10, NOT WS_VISIBLE\n"
        "  PUSHBUTTON \"off\", 41, 0, 0, 10, 10, WS_DISABLED\n"
        "  PUSHBUTTON \"nested\", 42, 0, 0, 10, 10\n"
        "  LTEXT \"label\", 50, 0, 0, 10, 10\n"
        "  PUSHBUTTON \"OK\", 1, 0, 0, 10, 10\n"
        "  PUSHBUTTON \"Cancel\", 2, 0, 0, 10, 10\n"
        "END\n"
        "G DIALOG 0, 0, 10, 10\n"
        "BEGIN\n"
        "  DEFPUSHBUTTON \"Go\", 5, 0, 0, 1, 1\n"
        "  PUSHBUTTON \"OK\", 1, 0, 0, 1, 1\n"
        "END\n",
        &t);
    // EXPECT and not ASSERT, since the function returns a value; the parser's message is shown on
    // failure.
    EXPECT_TRUE(status) << status.ToString();
    return DialogLibrary(std::move(t));
}

class HeadlessDialogHostTest : public testing::Test {
  protected:
    // Must stay above host_: members are built in order of declaration, and host_ is built from
    // this one.
    DialogLibrary lib_ = Fixture();
    HeadlessDialogHost host_{lib_};
    ScriptedLogic logic_;

    int Run(const char* name, HeadlessDialogHost::Answer answer) {
        // Answers are taken first in, first out, so one left over from an earlier step would be
        // used before this one.
        host_.QueueAnswer(name, std::move(answer));
        return host_.RunModal(name, logic_);
    }
};

TEST_F(HeadlessDialogHostTest, SetupThenAnswerThenRecord) {
    HeadlessDialogHost host(UtilityDialogs());
    ScriptedLogic logic;
    std::string subjectAtOk;
    logic.OnSetup = [](DialogControls& d) {
        d.SetText(101, "Suggested");
        // Set after the nine-byte "Suggested", which stays whole: the limit holds for typing, not
        // for text already there.
        d.SetTextLimit(101, 5);
        d.SetTextLimit(105, 4);
    };
    logic.OnCommand = [&](DialogControls& d, int id, int code) {
        if (id == 1 && code == BN_CLICKED) {
            // The text is copied while the dialog is still open; returning false then lets the
            // default logic end it with 1.
            subjectAtOk = d.GetText(101);
        }
        return false;
    };
    host.QueueAnswer("STORECLIP_DLG", [](HeadlessDialog& d) {
        EXPECT_EQ(d.Control(101)->Text, "Suggested");  // set-up ran first
        EXPECT_EQ(d.GetCaption(), "Store Clipboard Text into File");
        EXPECT_TRUE(d.Type(101, "caf\xC3\xA9s"));  // 6 bytes, limit 5: é is not split
        // The é takes bytes 4 and 5 and just fits, so only the s is dropped.
        EXPECT_EQ(d.Control(101)->Text, "caf\xC3\xA9");
        EXPECT_TRUE(d.Type(101, "abc\xE2\x82\xAC"));  // € would end at byte 6
        // The € needs bytes 4 to 6, so it is left out whole and the text stops at 3 bytes, short
        // of the limit.
        EXPECT_EQ(d.Control(101)->Text, "abc");
        EXPECT_TRUE(d.Type(105, "a\nb"));  // multi-line: CR LF, then the limit
        // The line break counts as two bytes, which brings the text to exactly the limit of 4.
        EXPECT_EQ(d.Control(105)->Text, "a\r\nb");
        EXPECT_TRUE(d.PressEnter());  // the default button, OK
    });
    EXPECT_EQ(host.RunModal("STORECLIP_DLG", logic), 1);
    EXPECT_EQ(subjectAtOk, "abc");
    // The message is evaluated only when the check fails, so an empty list is not indexed.
    EXPECT_TRUE(host.Failures().empty()) << host.Failures()[0];
    ASSERT_EQ(host.Runs().size(), 1u);
    const DialogRun& run = host.Runs()[0];
    EXPECT_EQ(run.TemplateName, "STORECLIP_DLG");
    EXPECT_TRUE(run.Ended);
    EXPECT_EQ(run.Result, 1);
    EXPECT_EQ(run.Find(101)->Text, "abc");
    EXPECT_EQ(run.Find(101)->TextLimit, 5);
    EXPECT_EQ(run.Find(1)->Kind, ControlKind::DefPushButton);
    // Set-up and typing sent no commands; Enter arrives as a click on the default button.
    EXPECT_EQ(logic.Commands, (std::vector<std::pair<int, int>>{{1, BN_CLICKED}}));
}

TEST_F(HeadlessDialogHostTest, RunsThatCannotBeAnsweredFail) {
    // No answer queued.
    EXPECT_EQ(host_.RunModal("F", logic_), -1);
    ASSERT_EQ(host_.Failures().size(), 1u);
    EXPECT_NE(host_.Failures()[0].find("no answer"), std::string::npos);
    // The run is recorded although nobody answered it, with Ended left false.
    EXPECT_FALSE(host_.Runs()[0].Ended);

    // An answer that leaves the dialog open.
    host_.ClearRecord();
    // Typing alone does not close a dialog, so the run counts as failed, but the typed text is in
    // the record.
    EXPECT_EQ(Run("F", [](HeadlessDialog& d) { d.Type(10, "x"); }), -1);
    ASSERT_EQ(host_.Failures().size(), 1u);
    EXPECT_NE(host_.Failures()[0].find("left the dialog open"), std::string::npos);
    EXPECT_EQ(host_.Runs()[0].Find(10)->Text, "x");

    // No such template: nothing runs, the answer stays queued.
    host_.ClearRecord();
    // An answer queued without a name fits whichever template runs next.
    host_.QueueAnswer([](HeadlessDialog& d) { d.Click(1); });
    EXPECT_EQ(host_.RunModal("MISSING", logic_), -1);
    EXPECT_EQ(host_.PendingAnswers(), 1u);
    EXPECT_TRUE(host_.Runs().empty());
    ASSERT_EQ(host_.Failures().size(), 1u);
    EXPECT_EQ(host_.RunModal("F", logic_), 1);  // the answer is still there

    // An answer meant for another template still runs, and is reported.
    host_.ClearRecord();
    // The mismatch is only reported: the click on OK still ends F with 1.
    host_.QueueAnswer("G", [](HeadlessDialog& d) { d.Click(1); });
    EXPECT_EQ(host_.RunModal("F", logic_), 1);
    ASSERT_EQ(host_.Failures().size(), 1u);
    EXPECT_NE(host_.Failures()[0].find("meant for G"), std::string::npos);
}

TEST_F(HeadlessDialogHostTest, FallbackAnswersWhatIsNotQueued) {
    HeadlessDialogHost host(InstallDialogs());
    ScriptedLogic logic;
    host.SetFallbackAnswer([](HeadlessDialog& d) { d.PressEnter(); });
    // Clicks 1, which differs from the 2 that the fallback's Enter gives here, so the result tells
    // which of the two answered.
    host.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.Click(1); });
    EXPECT_EQ(host.RunModal("CANCEL", logic), 1);  // the queue comes first
    EXPECT_EQ(host.RunModal("CANCEL", logic), 2);  // the default button, No
    EXPECT_EQ(host.RunModal("QUIT", logic), 1);
    EXPECT_TRUE(host.Failures().empty());

    // This answer leaves the dialog open, which is a failure for a fallback just as for a queued
    // answer.
    host.SetFallbackAnswer([](HeadlessDialog& d) { d.Type(101, "x"); });
    EXPECT_EQ(host.RunModal("GROUP", logic), -1);
    EXPECT_EQ(host.Failures().size(), 1u);
    // Passing nullptr takes the fallback away, so the next run has no answer and adds the second
    // failure.
    host.SetFallbackAnswer(nullptr);
    EXPECT_EQ(host.RunModal("QUIT", logic), -1);
    EXPECT_EQ(host.Failures().size(), 2u);
}

TEST_F(HeadlessDialogHostTest, EndingInSetupTakesNoAnswer) {
    // The dialog is over before the user's turn, so the queued answer is kept for a later run.
    logic_.OnSetup = [](DialogControls& d) { d.EndDialog(7); };
    host_.QueueAnswer([](HeadlessDialog& d) { d.Click(1); });
    EXPECT_EQ(host_.RunModal("F", logic_), 7);
    EXPECT_EQ(host_.PendingAnswers(), 1u);
    EXPECT_TRUE(host_.Failures().empty());
}

TEST_F(HeadlessDialogHostTest, EscapeRunsCloseWhichCancels) {
    EXPECT_EQ(Run("F", [](HeadlessDialog& d) { EXPECT_TRUE(d.PressEscape()); }), 2);
    // Escape reaches the logic as a click on Cancel. The list is checked before the next run
    // because that run adds to it.
    EXPECT_EQ(logic_.Commands, (std::vector<std::pair<int, int>>{{2, BN_CLICKED}}));
    // Enter without a default button sends OK.
    EXPECT_EQ(Run("F", [](HeadlessDialog& d) { EXPECT_TRUE(d.PressEnter()); }), 1);
    EXPECT_TRUE(host_.Failures().empty());
}

TEST_F(HeadlessDialogHostTest, ListBoxesSortSelectAndNotify) {
    logic_.OnSetup = [](DialogControls& d) {
        for (const char* s : {"pear", "Apple", "fig", "apple"}) {
            d.AddString(20, s);
            d.AddString(21, s);
        }
    };
    logic_.OnCommand = [](DialogControls& d, int id, int code) {
        // Ends the dialog itself and returns true, which keeps the default logic from seeing the
        // double click.
        if (id == 20 && code == LBN_DBLCLK) {
            d.EndDialog(1);
            return true;
        }
        return false;
    };
    const int result = Run("F", [](HeadlessDialog& d) {
        // List 20 has LBS_SORT; list 21 is filled with the same strings and keeps them in the
        // order they were added.
        EXPECT_EQ(d.Control(20)->Entries,
                  (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
        EXPECT_EQ(d.Control(21)->Entries,
                  (std::vector<std::string>{"pear", "Apple", "fig", "apple"}));
        EXPECT_EQ(d.GetSelectedString(20), "");
        EXPECT_TRUE(d.Select(20, "fig"));
        // "fig" moves from index 2 to 3, so a selection kept as a bare index would now point at
        // "banana".
        d.AddString(20, "banana");  // inserted before the selection, which stays
        EXPECT_EQ(d.GetSelectedString(20), "fig");
        EXPECT_TRUE(d.Select(21, "apple"));  // not notifying
        EXPECT_FALSE(d.Select(20, "kiwi"));
        EXPECT_TRUE(d.DoubleClick(20, "pear"));
    });
    EXPECT_EQ(result, 1);
    // The first change comes from selecting "fig"; the double click on "pear" sends a change and
    // then the double click. List 21 was selected too, but with NOT LBS_NOTIFY it sends nothing.
    EXPECT_EQ(logic_.Commands, (std::vector<std::pair<int, int>>{
                                   {20, LBN_SELCHANGE}, {20, LBN_SELCHANGE}, {20, LBN_DBLCLK}}));
    EXPECT_EQ(host_.Runs()[0].Find(20)->SelectedString(), "pear");
    EXPECT_EQ(host_.Runs()[0].Find(21)->SelectedString(), "apple");
    ASSERT_EQ(host_.Failures().size(), 1u);  // the missing kiwi

    host_.ClearRecord();
    logic_.OnSetup = [](DialogControls& d) {
        d.AddString(20, "x");
        d.ClearList(20);
    };
    Run("F", [](HeadlessDialog& d) {
        EXPECT_TRUE(d.Control(20)->Entries.empty());
        d.Click(2);
    });
}

TEST_F(HeadlessDialogHostTest, VerbsThatCannotActFail) {
    // A verb that cannot act returns false and adds a failure, but the answer goes on and the
    // dialog stays open.
    const int result = Run("F", [](HeadlessDialog& d) {
        EXPECT_FALSE(d.Click(40));      // hidden
        EXPECT_FALSE(d.Click(41));      // disabled
        EXPECT_FALSE(d.Click(50));      // not a button
        EXPECT_FALSE(d.Click(77));      // no such control
        EXPECT_FALSE(d.Type(13, "x"));  // read-only
        EXPECT_FALSE(d.Type(50, "x"));  // not an edit
        // The same two buttons accept a click once shown and enabled, so the refusals came from
        // their state.
        d.Show(40, true);
        d.Enable(41, true);
        EXPECT_TRUE(d.Click(40));
        EXPECT_TRUE(d.Click(41));
        EXPECT_TRUE(d.Click(2));
        EXPECT_FALSE(d.Click(1));  // ended already
        EXPECT_FALSE(d.PressEscape());
    });
    EXPECT_EQ(result, 2);
    // Six refusals before the dialog ended and two after it.
    EXPECT_EQ(host_.Failures().size(), 8u);
}

TEST_F(HeadlessDialogHostTest, LogicCallsOnMissingControlsAreReported) {
    // Calls by the program on an unknown id do not stop the run: reads give an empty text or
    // false, and each of the three calls adds a failure.
    logic_.OnSetup = [](DialogControls& d) {
        d.SetText(999, "x");
        EXPECT_EQ(d.GetText(999), "");
        EXPECT_FALSE(d.IsChecked(999));
    };
    Run("F", [](HeadlessDialog& d) { d.Click(1); });
    ASSERT_EQ(host_.Failures().size(), 3u);
    EXPECT_NE(host_.Failures()[0].find("no control 999"), std::string::npos);
}

TEST_F(HeadlessDialogHostTest, TypingRules) {
    logic_.OnSetup = [](DialogControls& d) {
        d.SetText(10, "already long");  // the program may set more than the limit
        d.SetTextLimit(10, 4);
    };
    Run("F", [](HeadlessDialog& d) {
        EXPECT_EQ(d.Control(10)->Text, "already long");
        // A full edit accepts the keys and drops them; this is not a failure of the verb.
        EXPECT_TRUE(d.TypeMore(10, "x"));  // no room left
        EXPECT_EQ(d.Control(10)->Text, "already long");
        EXPECT_TRUE(d.Type(10, "ab"));
        // Type replaces the text and TypeMore adds to it: "ab" and "cdef" are cut at the limit of
        // 4 to "abcd".
        EXPECT_TRUE(d.TypeMore(10, "cdef"));
        EXPECT_EQ(d.Control(10)->Text, "abcd");
        EXPECT_TRUE(d.Type(12, "c:\\app\\x\xC3\xA9"));
        // ES_UPPERCASE changes the ASCII letters here and leaves the two bytes of é as they are.
        EXPECT_EQ(d.Control(12)->Text, "C:\\APP\\X\xC3\xA9");
        EXPECT_TRUE(d.Type(11, "one\r\ntwo\nthree"));
        // An existing CR LF is not doubled; only the lone LF gains a CR.
        EXPECT_EQ(d.Control(11)->Text, "one\r\ntwo\r\nthree");
        // Typing moves the focus to the edit typed into.
        EXPECT_EQ(d.FocusId(), 11);
        d.SelectText(11, 4, 32767);
        EXPECT_EQ(d.Control(11)->SelStart, 4);
        // An end past the text is drawn back to its length: 3 + 2 + 3 + 2 + 5 = 15.
        EXPECT_EQ(d.Control(11)->SelEnd, 15);
        d.Click(1);
    });
    EXPECT_TRUE(host_.Failures().empty());
}

TEST_F(HeadlessDialogHostTest, FocusAndChecks) {
    Run("F", [](HeadlessDialog& d) {
        EXPECT_EQ(d.FocusId(), 10);  // the first tab stop
        EXPECT_TRUE(d.Focus(13));
        EXPECT_TRUE(d.Click(30));
        EXPECT_TRUE(d.IsChecked(30));
        EXPECT_TRUE(d.Click(30));
        EXPECT_FALSE(d.IsChecked(30));
        // A check set by the program changes the state without a command, so the list below shows
        // button 30 only twice.
        d.SetCheck(30, true);
        d.Click(1);
    });
    // The starting focus on 10 is not announced; only the move to 13 is.
    EXPECT_EQ(logic_.Commands,
              (std::vector<std::pair<int, int>>{
                  {13, EN_SETFOCUS}, {30, BN_CLICKED}, {30, BN_CLICKED}, {1, BN_CLICKED}}));
    EXPECT_TRUE(host_.Runs()[0].Find(30)->Checked);
}

TEST_F(HeadlessDialogHostTest, AutoRadioButtonsClearOnlyTheirGroup) {
    HeadlessDialogHost host(InstallDialogs());
    ScriptedLogic logic;
    logic.OnSetup = [](DialogControls& d) {
        // Checks one button in each of three groups, so the clicks below can show that the other
        // two groups keep theirs.
        for (int id : {121, 221, 321}) {
            d.SetCheck(id, true);
        }
    };
    host.QueueAnswer("OPTS", [](HeadlessDialog& d) {
        EXPECT_TRUE(d.Click(222));
        EXPECT_FALSE(d.IsChecked(221));
        EXPECT_TRUE(d.IsChecked(222));
        EXPECT_TRUE(d.IsChecked(121));
        EXPECT_TRUE(d.IsChecked(321));
        EXPECT_TRUE(d.Click(221));
        EXPECT_TRUE(d.IsChecked(221));
        EXPECT_FALSE(d.IsChecked(222));
        d.Click(1);
    });
    EXPECT_EQ(host.RunModal("OPTS", logic), 1);
    EXPECT_TRUE(host.Failures().empty());
}

TEST_F(HeadlessDialogHostTest, NestedDialogsTakeTheNextAnswers) {
    // Button 42 runs G modally from inside F's handler, as a Back button does.
    int nestedResult = 0;
    // G gets its own logic; sharing logic_ would mix its commands with those of F.
    ScriptedLogic inner;
    logic_.OnCommand = [&](DialogControls& d, int id, int code) {
        if (id == 42 && code == BN_CLICKED) {
            // Enters the same host again while F's answer is still inside its Click. G takes the
            // second queued answer, and F's answer goes on after this returns.
            nestedResult = host_.RunModal("G", inner);
            d.SetCaption("back");
            return true;
        }
        return false;
    };
    host_.QueueAnswer("F", [](HeadlessDialog& d) {
        EXPECT_TRUE(d.Click(42));
        EXPECT_EQ(d.GetCaption(), "back");
        d.Click(2);
    });
    host_.QueueAnswer("G", [](HeadlessDialog& d) {
        EXPECT_EQ(d.FocusId(), 5);
        d.PressEnter();  // the default button 5, which the default logic ignores
        EXPECT_FALSE(d.Ended());
        d.Click(1);
    });
    EXPECT_EQ(host_.RunModal("F", logic_), 2);
    EXPECT_EQ(nestedResult, 1);
    ASSERT_EQ(host_.Runs().size(), 2u);
    // Runs are listed in the order they started, so F comes first although G finished before it.
    EXPECT_EQ(host_.Runs()[0].TemplateName, "F");
    EXPECT_EQ(host_.Runs()[0].Caption, "back");
    EXPECT_EQ(host_.Runs()[1].TemplateName, "G");
    EXPECT_EQ(host_.Runs()[1].Result, 1);
    EXPECT_TRUE(host_.Failures().empty());
}

}  // namespace
