// The engine's owners, modeless dialogs, geometry, painting and pump on the
// headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/headless_message_box.h"
#include "platform/headless/window/headless_full_screen_window.h"
#include "platform/headless/window/headless_message_pump.h"
#include "platform/window/painter.h"

namespace {

// The tests lean on these ids: 2 is Cancel in PROGRESS, and in ASK 1 is Yes and 2 is No. No is the
// default button, so Enter in ASK answers 2.
DialogLibrary Fixture() {
    std::vector<DialogTemplate> t;
    Status status = ParseDialogTemplates("PROGRESS DIALOG 20, 16, 200, 100\n"
                                     "BEGIN\n"
                                     "  LTEXT \"\", 101, 10, 8, 100, 8\n"
                                     "  CONTROL \"\", 105, \"STATIC\", SS_BLACKFRAME, 18, 60, 128, 12\n"
                                     "  DEFPUSHBUTTON \"Cancel\", 2, 158, 8, 32, 16\n"
                                     "END\n"
                                     "ASK DIALOG 4, 4, 100, 60\n"
                                     "BEGIN\n"
                                     "  PUSHBUTTON \"&Yes\", 1, 10, 40, 30, 14\n"
                                     "  DEFPUSHBUTTON \"&No\", 2, 60, 40, 30, 14\n"
                                     "END\n",
                                     &t);
    EXPECT_TRUE(status) << status.ToString();
    return DialogLibrary(std::move(t));
}

// A copy loop in miniature: a modeless progress dialog, a chunk a pump, and
// Cancel in the dialog asking first in a modal dialog it owns.
class Copier : public DialogLogic {
  public:
    Copier(DialogHost& dialogs, MessagePump& pump) : dialogs_(dialogs), pump_(pump) {}

    // Returns the number of chunks finished, or -1 when the progress dialog could not be created.
    // The owner is dereferenced without a check, so it must not be null.
    int Run(OwnerWindow* main, int chunks) {
        auto progress = dialogs_.CreateModeless("PROGRESS", *this, main);
        // Leaving here comes before the main window is disabled, so a failed creation leaves it
        // usable.
        if (!progress)
            return -1;
        main->EnableWindow(false);
        progress->Controls().ShowWindow(true);
        int done = 0;
        // State changes inside PumpMessages, when a click reaches Command, so the condition has to
        // be read again for each chunk.
        while (State == 0 && done < chunks) {
            // A quit request stops the loop in the same way as a confirmed Cancel.
            if (!pump_.PumpMessages())
                State = 2;
            // With Cancel confirmed during pump 3, done goes from 2 to 3 before the loop ends, and
            // Run returns 3.
            ++done;  // the chunk in hand is finished either way
        }
        // Dropping the handle is what takes the dialog down; there is no separate call to end it.
        progress.reset();
        main->EnableWindow(true);
        return done;
    }

    // Runs nested inside the pump that delivered the click. Passing d as the owner keeps the
    // progress dialog disabled while the question is open. An answer other than 1 leaves State
    // alone, and copying goes on.
    void Command(DialogControls& d, int id, int code) override {
        if (id == 2 && code == BN_CLICKED) {
            DialogLogic ask;
            if (dialogs_.RunModal("ASK", ask, &d) == 1)
                State = 2;
        }
    }

    // 0 while copying may go on, 2 once it is to stop. Run does not reset it, so a stopped Copier
    // would finish 0 chunks if run again.
    int State = 0;

  private:
    DialogHost& dialogs_;
    MessagePump& pump_;
};

class DialogEngineTest : public testing::Test {
  protected:
    DialogLibrary lib_ = Fixture();
    // Built from lib_, which must be declared first.
    HeadlessDialogHost host_{lib_};
    HeadlessMessagePump pump_;
    HeadlessFullScreenWindow main_;
};

TEST_F(DialogEngineTest, ModelessDialogStaysUpWhileTheLogicPumps) {
    Copier copier(host_, pump_);
    std::vector<bool> upAtPump;
    // The hook runs during each pump, the only time the test can see the dialog open. Four chunks
    // mean four pumps and so four entries.
    pump_.EveryPump([&](int) {
        HeadlessDialog* d = host_.OpenDialog("PROGRESS");
        upAtPump.push_back(d != nullptr && d->Visible() && d->IsWindowEnabled());
        EXPECT_FALSE(main_.IsWindowEnabled());
    });
    EXPECT_EQ(copier.Run(&main_, 4), 4);
    EXPECT_EQ(upAtPump, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(host_.OpenDialog("PROGRESS"), nullptr);  // gone with its handle
    EXPECT_TRUE(main_.IsWindowEnabled());
    ASSERT_EQ(host_.Runs().size(), 1u);
    EXPECT_TRUE(host_.Runs()[0].Modeless);
    EXPECT_EQ(host_.Runs()[0].Owner, &main_);
    EXPECT_TRUE(host_.Failures().empty()) << host_.Failures()[0];
}

TEST_F(DialogEngineTest, CancelAtPumpNAsksInAModalDialogThatDisablesTheProgress) {
    Copier copier(host_, pump_);
    // The click, the Command call and the whole modal question take place within the third pump.
    // The answer for ASK must therefore be queued before Run starts.
    pump_.At(3, [&] { EXPECT_TRUE(host_.OpenDialog("PROGRESS")->Click(2)); });
    host_.QueueAnswer("ASK", [&](HeadlessDialog& ask) {
        HeadlessDialog* progress = host_.OpenDialog("PROGRESS");
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(ask.Owner(), progress);
        EXPECT_FALSE(progress->IsWindowEnabled());
        // The refused click also goes into the host's failure list, which accounts for the single
        // failure expected below.
        EXPECT_FALSE(progress->Click(2));  // a disabled dialog takes no click
        EXPECT_TRUE(ask.Click(1));         // "Yes"
    });
    EXPECT_EQ(copier.Run(&main_, 10), 3);
    EXPECT_EQ(copier.State, 2);
    ASSERT_EQ(host_.Failures().size(), 1u);  // the refused click, and nothing else
    EXPECT_NE(host_.Failures()[0].find("disabled"), std::string::npos);
    // Runs are kept in the order the dialogs were opened: the progress dialog first, then the
    // question.
    ASSERT_EQ(host_.Runs().size(), 2u);
    EXPECT_EQ(host_.Runs()[1].TemplateName, "ASK");
    EXPECT_FALSE(host_.Runs()[0].Ended);  // the progress dialog was destroyed, not ended
}

TEST_F(DialogEngineTest, AnsweredNoTheCopyGoesOnAndTheProgressIsGivenBack) {
    Copier copier(host_, pump_);
    pump_.At(2, [&] { host_.OpenDialog("PROGRESS")->Click(2); });
    host_.QueueAnswer("ASK", [](HeadlessDialog& ask) { ask.PressEnter(); });  // default: No
    bool enabledAfter = false;
    // Pump 3 is the first one after the answer given in pump 2, so it shows whether the owner was
    // enabled again.
    pump_.At(3, [&] { enabledAfter = host_.OpenDialog("PROGRESS")->IsWindowEnabled(); });
    EXPECT_EQ(copier.Run(&main_, 5), 5);
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(host_.Failures().empty()) << host_.Failures()[0];
}

TEST_F(DialogEngineTest, QuitStaysRequestedAndQueuedMessagesAreHandled) {
    HeadlessMessageQueue queue;
    struct Count : MessageHandler {
        std::vector<unsigned> Seen;
        void HandleMessage(const PostedMessage& m) override { Seen.push_back(m.Message); }
    } handler;
    pump_.AddQueue(queue, handler);
    queue.Post(WM_USER + 1, 0, 0);
    EXPECT_TRUE(pump_.PumpMessages());
    EXPECT_EQ(handler.Seen, (std::vector<unsigned>{WM_USER + 1}));
    pump_.PostQuitMessage(3);
    pump_.PostQuitMessage(4);  // the first code holds
    // Asked twice because the quit request must not be used up by the first pump that reports it.
    EXPECT_FALSE(pump_.PumpMessages());
    EXPECT_FALSE(pump_.PumpMessages());
    EXPECT_EQ(pump_.QuitCode(), 3);
    // Pumps that answer false are counted too: one before the quit and two after it.
    EXPECT_EQ(pump_.Pumps(), 3);
}

TEST_F(DialogEngineTest, GeometryInPixelsFromTheOwner) {
    main_.SetRect({100, 50, 740, 530});
    DialogLogic logic;
    host_.QueueAnswer("ASK", [&](HeadlessDialog& d) {
        // (4, 4) units from the owner's corner; 100 x 60 units is 150 x 90.
        EXPECT_EQ(d.GetWindowRect(), (WindowRect{106, 56, 256, 146}));
        // Yes lies at (10, 40) with size 30 x 14 in units, which is (15, 60) and 45 x 21 in
        // pixels. Added to the dialog's corner (106, 56), that gives 121, 116 to 166, 137.
        EXPECT_EQ(d.GetControlRect(1), (WindowRect{121, 116, 166, 137}));
        EXPECT_EQ(d.GetDefaultId(), 2);
        d.MoveWindow({0, 0, 150, 60});
        // Moving the dialog keeps the control's offset and size, even though the button now ends
        // at 81, below the dialog's new bottom edge of 60.
        EXPECT_EQ(d.GetControlRect(1), (WindowRect{15, 60, 60, 81}));
        d.Click(2);
    });
    EXPECT_EQ(host_.RunModal("ASK", logic, &main_), 2);
    // The run record holds the last rectangle, not the one the dialog opened with.
    EXPECT_EQ(host_.Runs()[0].Rect, (WindowRect{0, 0, 150, 60}));
    EXPECT_TRUE(main_.IsWindowEnabled());  // given back after the run
}

TEST_F(DialogEngineTest, APictureOnAControlIsRecordedAndReplays) {
    // A progress bar at 40 %: grey done, white to go, the figure centred.
    PaintRecorder bar;
    const WindowRect r{1, 1, 191, 17};
    // Multiplying first matters in whole numbers: 191 * 40 / 100 is 7640 / 100 = 76, whereas 40 /
    // 100 on its own would be 0.
    const int split = r.Right * 40 / 100;
    bar.FillRect(r, kLightGrayBrush);
    // White goes over the grey from x = 76 on, so the order of the two fills decides what is seen.
    bar.FillRect({split, r.Top, r.Right, r.Bottom}, kWhiteBrush);
    bar.SetBackgroundMode(BackgroundMode::Transparent);
    bar.DrawText("40 %", r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);

    Copier copier(host_, pump_);
    pump_.At(1, [&] { host_.OpenDialog("PROGRESS")->PaintControl(105, bar); });
    copier.Run(&main_, 2);
    // The dialog is destroyed by the time Run returns, so the control and its picture are read
    // from the run record.
    const ControlState* c = host_.Runs()[0].Find(105);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Paints, 1);
    EXPECT_EQ(c->Picture.Fills(), (std::vector<PaintFill>{{r, kLightGrayBrush},
                                                          {{76, 1, 191, 17}, kWhiteBrush}}));
    ASSERT_EQ(c->Picture.Texts().size(), 1u);
    EXPECT_EQ(c->Picture.Texts()[0].Text, "40 %");
    EXPECT_EQ(c->Picture.Texts()[0].Background, BackgroundMode::Transparent);

    // Replayed, the same calls in the same order with the state they had.
    PaintRecorder again;
    c->Picture.Replay(again);
    EXPECT_EQ(again.Ops(), c->Picture.Ops());
}

TEST_F(DialogEngineTest, MessageBoxesRecordTheirOwner) {
    HeadlessMessageBox boxes;
    boxes.QueueResult(IDNO);
    EXPECT_EQ(boxes.Show(&main_, "Sure?", "Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The one queued result was used by the first box, so this one answers IDOK by itself. The
    // form without an owner is recorded with a null owner.
    EXPECT_EQ(boxes.Show("Done", "Caption", MB_OK), IDOK);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].Owner, &main_);
    EXPECT_EQ(boxes.Boxes()[1].Owner, nullptr);
}

TEST_F(DialogEngineTest, FullScreenWindowSetsUpPaintsAndClosesWhenItsOwnerAgrees) {
    // Counts the setups and lets the test decide whether closing is allowed.
    struct Backdrop : FullScreenWindowEvents {
        int Setups = 0;
        bool Agree = false;
        void SetupWindow() override { ++Setups; }
        void Paint(Painter& p) override { p.FillRect({0, 0, 10, 10}, Rgb{0, 0, 255}); }
        bool CanClose() override { return Agree; }
    } backdrop;
    HeadlessFullScreenWindow window(&backdrop);
    window.Create("Install");
    EXPECT_EQ(backdrop.Setups, 1);
    EXPECT_TRUE(window.Shown());
    EXPECT_EQ(window.PaintNow().Fills().size(), 1u);
    window.Minimize();
    EXPECT_TRUE(window.IsMinimized());
    // CanClose still answers false, so the request has no effect until Agree is set.
    window.CloseWindow();
    EXPECT_FALSE(window.IsClosed());
    backdrop.Agree = true;
    window.CloseWindow();
    EXPECT_TRUE(window.IsClosed());
    EXPECT_TRUE(window.PaintNow().Ops().empty());
}

}  // namespace
