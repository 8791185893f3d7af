// Owners, modeless dialogs, painting and the pump on Qt (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/dialogs/qt_dialog_host.h"
#include "platform/qt/window/qt_full_screen_window.h"
#include "platform/qt/window/qt_message_pump.h"
#include "platform/qt/window/qt_painter.h"

namespace {

// Parses the three dialogs these tests share. PROGRESS has the framed control 105 and a Cancel
// button with id 2, ASK answers 1 for Yes and 2 for No, and SETUP_ENDS has a single button. The
// parse is checked with EXPECT because ASSERT returns without a value and so cannot be used in a
// function that returns one.
DialogLibrary Fixture() {
    std::vector<DialogTemplate> t;
    Status status = ParseDialogTemplates("PROGRESS DIALOG 20, 16, 200, 100\n"
                                     "BEGIN\n"
                                     "  CONTROL \"\", 105, \"STATIC\", SS_BLACKFRAME, 18, 60, 128, 12\n"
                                     "  DEFPUSHBUTTON \"Cancel\", 2, 158, 8, 32, 16\n"
                                     "END\n"
                                     "ASK DIALOG 4, 4, 100, 60\n"
                                     "BEGIN\n"
                                     "  PUSHBUTTON \"&Yes\", 1, 10, 40, 30, 14\n"
                                     "  DEFPUSHBUTTON \"&No\", 2, 60, 40, 30, 14\n"
                                     "END\n"
                                     "SETUP_ENDS DIALOG 0, 0, 50, 50\n"
                                     "BEGIN\n"
                                     "  PUSHBUTTON \"OK\", 1, 0, 0, 20, 10\n"
                                     "END\n",
                                     &t);
    EXPECT_TRUE(status) << status.ToString();
    return DialogLibrary(std::move(t));
}

// Paints everything dark blue; the rectangle is meant to exceed the window, so a pixel read at its
// centre must have that colour.
struct Backdrop : FullScreenWindowEvents {
    void SetupWindow() override {}
    void Paint(Painter& p) override { p.FillRect({0, 0, 4000, 4000}, Rgb{0, 0, 128}); }
    bool CanClose() override { return true; }
};

// Stands in for a copying job that can be cancelled: a click on Cancel opens a question over the
// progress dialog, and Yes sets State to 2, which the test's loop watches.
class Copier : public DialogLogic {
  public:
    Copier(DialogHost& dialogs, MessagePump& pump) : dialogs_(dialogs), pump_(pump) {}
    // Reacts only to a click of button 2; other controls and other notifications pass without
    // effect.
    void Command(DialogControls& d, int id, int code) override {
        if (id == 2 && code == BN_CLICKED) {
            DialogLogic ask;
            // RunModal returns once the question has ended, so the whole exchange takes place
            // inside this one command. The progress dialog is passed as owner, which is why it is
            // disabled meanwhile. An answer other than 1 leaves State alone and the loop goes on.
            if (dialogs_.RunModal("ASK", ask, &d) == 1)
                State = 2;
        }
    }
    // 0 while the job should go on, 2 once the user has confirmed the cancel.
    int State = 0;

  private:
    DialogHost& dialogs_;
    MessagePump& pump_;
};

// The cast gives null for a control that is not a push button, so ask only for ids of buttons.
QPushButton* Button(QtDialog& d, int id) {
    return qobject_cast<QPushButton*>(d.Control(id));
}

// Plays a whole cancel: the progress dialog stays up while a loop pumps messages, a click on
// Cancel asks the question on top of it, and the hook answers Yes. Both windows below must be
// disabled during the question, and the progress dialog usable again after it.
TEST(QtDialogEngineTest, CancelInAModelessDialogAsksOverItWhileTheLoopPumps) {
    DialogLibrary lib = Fixture();
    QtDialogHost host(lib);
    QtMessagePump pump;
    Backdrop backdrop;
    QtFullScreenWindow main(&backdrop);
    main.Create("Install");

    Copier copier(host, pump);
    bool progressDisabledWhileAsking = false;
    bool mainDisabledWhileAsking = false;
    // The hook has to answer the question itself, since RunModal waits for that. It reads the
    // enabled states first, because the click on Yes ends the question and gives the owner back.
    host.SetShownHook([&](QtDialog& d) {
        if (d.Control(105) == nullptr) {  // the question, not the progress dialog
            mainDisabledWhileAsking = !main.isEnabled();
            QWidget* progress = nullptr;
            // The hook is set before the progress dialog exists, so it finds that dialog among the
            // top-level windows by the object name of its control 105.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->findChild<QWidget*>("control-105") != nullptr)
                    progress = w;
            progressDisabledWhileAsking = progress != nullptr && !progress->isEnabled();
            Button(d, 1)->click();  // "Yes"
        }
    });
    auto progress = host.CreateModeless("PROGRESS", copier, &main);
    ASSERT_NE(progress, nullptr);
    auto& dialog = static_cast<QtDialog&>(progress->Controls());
    // The test disables the main window by hand for the time of the job and enables it again only
    // after the progress dialog is gone.
    main.EnableWindow(false);
    progress->Controls().ShowWindow(true);
    int chunks = 0;
    // The bound of 50 ends the test with a failure, rather than hanging it, if the click never
    // takes effect.
    while (copier.State == 0 && chunks < 50) {
        // The click is queued, not called, so it arrives from within PumpMessages as a user's
        // would. Passes 0 to 2 pump with no click, pass 3 queues it, pumps it and runs the
        // question, and chunks then stands at 4.
        if (chunks == 3)
            QTimer::singleShot(0, Button(dialog, 2), &QPushButton::click);
        EXPECT_TRUE(pump.PumpMessages());
        EXPECT_TRUE(dialog.isVisible());
        ++chunks;
    }
    EXPECT_EQ(copier.State, 2);
    EXPECT_EQ(chunks, 4);  // the click of chunk 3 is seen by the next pump
    EXPECT_TRUE(progressDisabledWhileAsking);
    EXPECT_TRUE(mainDisabledWhileAsking);
    EXPECT_TRUE(dialog.isEnabled());  // given back
    // The dialog goes before its owner is enabled and closed.
    progress.reset();
    main.EnableWindow(true);
    main.CloseWindow();
    EXPECT_TRUE(main.IsClosed());
}

TEST(QtDialogEngineTest, APictureIsDrawnUnderTheControlsFrame) {
    DialogLibrary lib = Fixture();
    QtDialogHost host(lib);
    DialogLogic logic;
    auto progress = host.CreateModeless("PROGRESS", logic, nullptr);
    auto& dialog = static_cast<QtDialog&>(progress->Controls());
    const WindowRect bounds = dialog.GetControlRect(105);
    // Leaves one pixel free on each side, so the outermost columns and rows belong to the frame
    // alone.
    const WindowRect r{1, 1, bounds.Width() - 1, bounds.Height() - 1};
    const int split = r.Right * 25 / 100;
    // Collects the two fills without drawing; PaintControl then gives them to the control as its
    // picture.
    PaintRecorder bar;
    bar.FillRect(r, kLightGrayBrush);
    bar.FillRect({split, r.Top, r.Right, r.Bottom}, kWhiteBrush);
    dialog.PaintControl(105, bar);
    // grab renders the control into an image, so the dialog need not be shown.
    QImage image = dialog.Control(105)->grab().toImage();
    ASSERT_EQ(image.width(), bounds.Width());
    const int y = image.height() / 2;
    // Samples the middle of the gray quarter, then the middle of the white rest; both x values lie
    // well away from the split.
    EXPECT_EQ(image.pixelColor(split / 2, y), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor((split + r.Right) / 2, y), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(0, y).lightness(), 0);  // the frame stays black, drawn over
    EXPECT_GE(dialog.PictureRepaints(105), 1);
}

TEST(QtDialogEngineTest, ADialogEndedInItsSetupIsNeverShown) {
    DialogLibrary lib = Fixture();
    QtDialogHost host(lib);
    struct EndsAtOnce : DialogLogic {
        // 7 is the id of no control in this template, so RunModal can only have it from here.
        void SetupDialog(DialogControls& d) override { d.EndDialog(7); }
    } logic;
    bool shown = false;
    host.SetShownHook([&](QtDialog&) { shown = true; });
    EXPECT_EQ(host.RunModal("SETUP_ENDS", logic), 7);
    EXPECT_FALSE(shown);
}

TEST(QtDialogEngineTest, FullScreenWindowPaintsThroughThePainter) {
    Backdrop backdrop;
    QtFullScreenWindow window(&backdrop);
    window.Create("Install");
    EXPECT_EQ(window.windowTitle(), "Install");
    QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0, 0, 128));
    window.CloseWindow();
}

TEST(QtDialogEngineTest, PainterFontsHaveTheAskedCellHeight) {
    for (int height : {12, 40, 146}) {
        FontSpec spec{height, 0, 700, true, "Times New Roman"};
        QFont font = QtPainter::MakeFont(spec);
        // Fonts seldom hit a height exactly: 12 may be off by 2, 40 by 4 and 146 by 14 pixels.
        EXPECT_NEAR(QFontMetrics(font).height(), height, std::max(2, height / 10)) << height;
        EXPECT_TRUE(font.italic());
        EXPECT_EQ(font.weight(), QFont::Bold);
    }
}

}  // namespace

namespace {

// The painter asks for a face that is not installed by its substitute: what
// it draws is what the face's own name draws.
TEST(QtDialogEngineTest, AFaceThatIsNotInstalledDrawsAsUnderItsOwnName) {
    for (const char* face : {"Times New Roman", "MS Sans Serif", "Liberation Serif"}) {
        const QFont made = QtPainter::MakeFont(FontSpec{90, 0, 700, true, face});
        QFont named{QString::fromLatin1(face)};
        // Size and weight are taken from the made font, so the two can differ only in how the face
        // was asked for.
        named.setPixelSize(made.pixelSize());
        named.setWeight(made.weight());
        named.setItalic(true);
        // QFontInfo tells the family actually matched, not the one requested.
        EXPECT_EQ(QFontInfo(made).family(), QFontInfo(named).family()) << face;
        auto draw = [](const QFont& font) {
            QImage image(420, 120, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Snipvault 1.02"));
            return image;
        };
        // Compares the images pixel by pixel, which also catches a difference the family name does
        // not show.
        EXPECT_EQ(draw(made), draw(named)) << face;
    }
}

TEST(QtDialogEngineTest, ADefaultFontSpecIsTheFontOfWhatIsPaintedOn) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    QFont own(QStringLiteral("Liberation Sans"));
    own.setPixelSize(13);
    // Has to come before the QtPainter is built, as this is the font that a default spec must
    // bring back.
    painter.setFont(own);
    QtPainter qtPainter(painter);
    // Sets a clearly different font first, so that the default spec has something to undo.
    qtPainter.SetFont(FontSpec{40, 0, 700, false, "Times New Roman"});
    EXPECT_EQ(painter.font().weight(), QFont::Bold);
    qtPainter.SetFont(FontSpec{});
    EXPECT_EQ(painter.font(), own);
}

}  // namespace
