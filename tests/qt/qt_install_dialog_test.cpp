// The installer's templates on the Qt backend: their own button texts, radio
// groups by WS_GROUP runs, edit and static looks, and a dialog that ends in
// its set-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <vector>

#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/dialogs/qt_dialog_host.h"
#include "platform/qt/dialogs/qt_message_box.h"
#include "resources/install_dialogs.h"

namespace {

// Taken by value because remove edits the string in place. Every ampersand goes, so "&Yes"
// compares as "Yes".
QString Label(QString text) {
    return text.remove(QLatin1Char('&'));
}

// Records every notification; ends on nothing.
class Recorder : public DialogLogic {
  public:
    void Command(DialogControls&, int id, int code) override { Commands.push_back({id, code}); }
    std::vector<std::pair<int, int>> Commands;
};

struct Built {
    // The result of Find is dereferenced unchecked, so the name must be one of the installer's
    // templates.
    explicit Built(const char* name) : Dialog(*InstallDialogs().Find(name), Logic, nullptr) {}
    // Gives null when the control is of another kind than T, so a wrong type shows up as a null
    // pointer and not as a bad cast.
    template <typename T>
    T* Get(int id) {
        return qobject_cast<T*>(Dialog.Control(id));
    }
    // Must stay declared before Dialog: members are built in this order and the dialog's
    // constructor is handed a reference to the logic. They are destroyed in reverse, so the logic
    // also outlives the dialog.
    Recorder Logic;
    QtDialog Dialog;
};

TEST(QtInstallDialogTest, ButtonsShowTheirTemplateTexts) {
    // Pins the number of templates first, as the loop below would pass without checking anything
    // on an empty table.
    ASSERT_EQ(InstallDialogs().All().size(), 12u);
    for (const DialogTemplate& t : InstallDialogs().All()) {
        SCOPED_TRACE(t.Name);
        Recorder logic;
        QtDialog dialog(t, logic, nullptr);
        for (const ControlTemplate& c : t.Controls) {
            if (c.Kind() != ControlKind::PushButton && c.Kind() != ControlKind::DefPushButton)
                continue;
            auto* b = qobject_cast<QPushButton*>(dialog.Control(c.Id));
            ASSERT_NE(b, nullptr) << c.Id;
            // Qt marks mnemonics with "&" as the templates do.
            EXPECT_EQ(b->text().toStdString(), c.Text) << c.Id;
            EXPECT_TRUE(b->icon().isNull()) << c.Id;
        }
    }
    Built readme("README");
    EXPECT_EQ(Label(readme.Get<QPushButton>(1)->text()), QStringLiteral("Install System"));
    EXPECT_EQ(Label(readme.Get<QPushButton>(2)->text()), QStringLiteral("Cancel (Do not install)"));
    Built cancel("CANCEL");
    EXPECT_EQ(Label(cancel.Get<QPushButton>(1)->text()), QStringLiteral("Yes"));
    EXPECT_EQ(Label(cancel.Get<QPushButton>(2)->text()), QStringLiteral("No"));
}

TEST(QtInstallDialogTest, EachWsGroupRunOfRadioButtonsIsItsOwnGroup) {
    Built opts("OPTS");
    auto click = [&](int id) { opts.Get<QRadioButton>(id)->click(); };
    auto checked = [&](int id) { return opts.Get<QRadioButton>(id)->isChecked(); };
    // Checks one button in each run. If the three runs shared a group, each click would clear the
    // one before and only 321 would stay checked.
    for (int id : {121, 221, 321})
        click(id);
    EXPECT_TRUE(checked(121) && checked(221) && checked(321));
    click(122);
    EXPECT_FALSE(checked(121));
    EXPECT_TRUE(checked(122) && checked(221) && checked(321));
    // A click on the checked button leaves it checked.
    click(122);
    EXPECT_TRUE(checked(122));
    // Five clicks give five notifications: the second click on 122 is reported although it changes
    // no check.
    EXPECT_EQ(opts.Logic.Commands, (std::vector<std::pair<int, int>>{{121, BN_CLICKED},
                                                                     {221, BN_CLICKED},
                                                                     {321, BN_CLICKED},
                                                                     {122, BN_CLICKED},
                                                                     {122, BN_CLICKED}}));
    // The logic's own checks touch only the button named.
    opts.Dialog.SetCheck(221, false);
    // A run may end up with nothing checked; clearing 221 does not pass the check on to 222.
    EXPECT_FALSE(checked(221));
    EXPECT_FALSE(checked(222));
}

TEST(QtInstallDialogTest, ArrowKeysMoveTheCheckWithinARunOnly) {
    Built opts("OPTS");
    opts.Dialog.show();
    auto checked = [&](int id) { return opts.Get<QRadioButton>(id)->isChecked(); };
    for (int id : {121, 221, 321})
        opts.Get<QRadioButton>(id)->click();
    opts.Get<QRadioButton>(121)->setFocus();
    // Down moves both the focus and the check from 121 to 122, so the arrow acts as a choice and
    // not just as navigation.
    QTest::keyClick(opts.Get<QRadioButton>(121), Qt::Key_Down);
    EXPECT_TRUE(checked(122) && !checked(121));
    EXPECT_EQ(opts.Dialog.focusWidget(), opts.Get<QRadioButton>(122));
    EXPECT_TRUE(checked(221) && checked(321));                   // the other groups keep theirs
    QTest::keyClick(opts.Get<QRadioButton>(122), Qt::Key_Down);  // wraps to the run's first
    EXPECT_TRUE(checked(121) && !checked(122));
    // A move by arrow key notifies the logic with BN_CLICKED, just as a mouse click does.
    EXPECT_EQ(opts.Logic.Commands.back(), (std::pair<int, int>{121, BN_CLICKED}));
}

TEST(QtInstallDialogTest, AStaticsMnemonicLeadsToTheNextControlThatTakesTheFocus) {
    Built opts("OPTS");
    std::map<QString, QWidget*> buddies;
    // Collects every label that has a buddy. Comparing the whole map also proves that no other
    // static in the template leads anywhere.
    for (QLabel* l : opts.Dialog.findChildren<QLabel*>())
        if (l->buddy() != nullptr)
            buddies[l->text()] = l->buddy();
    EXPECT_EQ(buddies,
              (std::map<QString, QWidget*>{{"Optional Group &1", opts.Get<QWidget>(121)},
                                           {"Optional Group &2", opts.Get<QWidget>(221)},
                                           {"Optional Group &3", opts.Get<QWidget>(321)}}));
    opts.Dialog.show();
    opts.Dialog.activateWindow();
    // Key shortcuts are only matched in an active window, so the Alt key below would go unnoticed
    // if sent too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opts.Dialog));
    // Alt+2 matches the "&2" in "Optional Group &2", whose buddy is 221, the first button of the
    // second run.
    QTest::keyClick(&opts.Dialog, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(opts.Dialog.focusWidget(), opts.Get<QWidget>(221));
}

TEST(QtInstallDialogTest, EditsAndStaticsShowABorderOnlyWithWsBorder) {
    struct Case {
        const char* Dialog;
        int Id;
        bool Framed;
    };
    for (Case c : {Case{"README", 101, false}, Case{"OPTS", 110, false}, Case{"OPTS", 210, false},
                   Case{"OPTS", 310, false}, Case{"TARGET", 101, true}, Case{"GROUP", 101, true},
                   Case{"NEWDSK", 101, true}, Case{"NEWDSK", 102, true}, Case{"OPTS", 60, false},
                   Case{"WAIT", 106, false}}) {
        SCOPED_TRACE(std::string(c.Dialog) + " " + std::to_string(c.Id));
        Built built(c.Dialog);
        QWidget* w = built.Dialog.Control(c.Id);
        // Edits and statics need separate branches: QLineEdit is no QFrame and has its own frame
        // flag, while QLabel inherits its border from QFrame.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(e->hasFrame(), c.Framed);
        } else if (auto* f = qobject_cast<QFrame*>(w)) {
            EXPECT_EQ(f->frameShape() != QFrame::NoFrame, c.Framed);
            // The width is checked besides the shape, since a frame shape with no width would draw
            // nothing.
            EXPECT_EQ(f->frameWidth() > 0, c.Framed);
        } else {
            // Also reached when the id finds no control, so a wrong id in the table fails and is
            // not skipped.
            ADD_FAILURE() << "no edit or static";
        }
    }
}

TEST(QtInstallDialogTest, ALoneCarriageReturnBreaksAStaticsLine) {
    Built quitb("QUITB");
    QLabel* text = nullptr;
    // The static is found by the start of its text; should several match, the last one is used.
    for (auto* l : quitb.Dialog.findChildren<QLabel*>()) {
        if (l->text().startsWith(QStringLiteral("In order")))
            text = l;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->text().contains(QLatin1Char('\r')));
    EXPECT_TRUE(text->text().contains(QStringLiteral("computer.\nDo not")));
    // Texts the logic sets break the same way.
    Built wait("WAIT");
    // A "\r\n" pair must give one break, not two, while the lone "\r" gives one of its own.
    wait.Dialog.SetText(106, "one\rtwo\r\nthree");
    EXPECT_EQ(wait.Get<QLabel>(106)->text(), QStringLiteral("one\ntwo\nthree"));
}

TEST(QtInstallDialogTest, UppercaseEditsUpperCaseTypedLettersOnly) {
    struct Case {
        const char* Dialog;
        const char* Typed;
        const char* Shown;
    };
    // In the first case the bytes C3 A9 are a small e with an acute accent. It stays small on both
    // sides of the "t", which becomes "T": only ASCII letters are raised.
    for (Case c :
         {Case{"TARGET", "c:\\snip vault\\\xC3\xA9t\xC3\xA9", "C:\\SNIP VAULT\\\xC3\xA9T\xC3\xA9"},
          // The disk prompt's box also takes Linux folders, whose case counts.
          Case{"NEWDSK", "/media/Disk2", "/media/Disk2"},
          Case{"GROUP", "Snip group", "Snip group"}}) {
        SCOPED_TRACE(c.Dialog);
        Built built(c.Dialog);
        auto* edit = built.Get<QLineEdit>(101);
        for (QChar ch : QString::fromUtf8(c.Typed)) {
            // The event carries its character as text with an unknown key code, so letters beyond
            // ASCII can be typed without a keyboard layout that has them.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.Shown));
        // The logic must read the same text as the user sees, as UTF-8 bytes.
        EXPECT_EQ(built.Dialog.GetText(101), c.Shown);
    }
}

TEST(QtInstallDialogTest, NamedIconsShowTheProgramsIconAndUnnamedOnesNothing) {
    QPixmap red(32, 32);
    red.fill(Qt::red);
    QIcon before = QApplication::windowIcon();
    // Set before the dialogs are built and put back straight after, so the red pixmap found below
    // must have been taken during construction. It also keeps the change from reaching other
    // tests.
    QApplication::setWindowIcon(QIcon(red));
    Built wait("WAIT");      // ICON "APPICON"
    Built cancel("CANCEL");  // ICON "", id 100
    QApplication::setWindowIcon(before);

    // Counts the labels that carry a picture; the icon has to appear exactly once, at 32 by 32.
    int shown = 0;
    for (auto* l : wait.Dialog.findChildren<QLabel*>()) {
        if (!l->pixmap().isNull()) {
            ++shown;
            EXPECT_EQ(l->size(), QSize(32, 32));
            EXPECT_EQ(l->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
        }
    }
    EXPECT_EQ(shown, 1);
    auto* icon = cancel.Get<QLabel>(100);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->pixmap().isNull());
    // The empty icon control exists all the same, so the logic can fill it later by its id.
    cancel.Dialog.SetIcon(100, SystemIcon::Exclamation);
    EXPECT_FALSE(icon->pixmap().isNull());
}

// Ends with `result` in its set-up.
class EndsAtOnce : public DialogLogic {
  public:
    explicit EndsAtOnce(int result) : result_(result) {}
    // Runs before the dialog is shown, so the result must be kept until RunModal can return it.
    void SetupDialog(DialogControls& dialog) override { dialog.EndDialog(result_); }

  private:
    int result_;
};

TEST(QtInstallDialogTest, ADialogEndedInItsSetUpReturnsAtOnceUnshown) {
    // Three different results show that the given value comes back, not a fixed one.
    for (int result : {1, 2, 3}) {
        QtDialogHost host(InstallDialogs());
        bool shown = false;
        host.SetShownHook([&shown](QtDialog&) { shown = true; });
        EndsAtOnce logic(result);
        EXPECT_EQ(host.RunModal("NEWDSK", logic), result);
        EXPECT_FALSE(shown);
    }
}

TEST(QtInstallDialogTest, ADialogOrBoxEndedByAQuitRequestCountsAsCancelOrNo) {
    // The finish questions (Yes would log out, restart or start the
    // program) and the target (OK would take the target unchecked).
    for (const char* name : {"QUIT", "QUITR", "QUITB", "QUITE", "TARGET"}) {
        QtDialogHost host(InstallDialogs());
        // Leaves the event loop from within the running dialog, with no button pressed and no
        // EndDialog called.
        host.SetShownHook([](QtDialog&) { QCoreApplication::exit(0); });
        Recorder logic;
        EXPECT_EQ(host.RunModal(name, logic), IDCANCEL) << name;
        // The cancel is only the return value; the logic hears of no button.
        EXPECT_TRUE(logic.Commands.empty()) << name;
    }
    // A box with only an OK button has no way to refuse, so its answer stays IDOK.
    for (const auto& [style, answer] : std::vector<std::pair<unsigned, int>>{
             {MB_YESNO, IDNO}, {MB_OKCANCEL, IDCANCEL}, {MB_OK, IDOK}}) {
        QtMessageBox boxes;
        // The delay lets the box enter its own event loop first; an exit asked for before a loop
        // runs would have no effect on it.
        QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
        EXPECT_EQ(boxes.Show(nullptr, "Go on?", "Setup", style | MB_ICONQUESTION), answer) << style;
    }
}

}  // namespace
