/*
 * Drives the program's utility dialogs through real Qt widgets with simulated keys, clicks and
 * pastes. Some tests build a QtDialog directly and inspect its controls; others run it modally
 * through RunDialog, where a hook plays the user and must end the dialog. Texts pass from a field
 * structure or list into the widgets and, when the dialog ends with anything but Cancel, back
 * again. The checks therefore look at the widgets, at the dialog's result and at the buffers
 * afterwards.
 */
#include "platform/qt/dialogs/qt_dialog.h"
#include "platform/qt/dialogs/qt_list_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <set>

#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/qt/dialogs/qt_dialog_host.h"
#include "resources/utility_dialogs.h"
#include "shell/about_dialog.h"
#include "store/enter_text_dialog.h"
#include "store/read_clip_dialog.h"
#include "store/store_clip_dialog.h"

namespace {

// Types `text` into `w` one key event a character, as a keyboard would
// (QTest's own key clicks take ASCII only).
void TypeText(QWidget* w, const QString& text) {
    // sendEvent delivers at once, so each character is handled before the next is sent. The key
    // code is unknown, which leaves the event's text as the only carrier of the character.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The widget class each kind of control is built as.
const char* ExpectedClass(const ControlTemplate& c) {
    switch (c.Kind()) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
            return "QPushButton";
        case ControlKind::Edit:
            // The multiline style decides the widget, and with it whether Return starts a new line
            // or reaches the dialog.
            return (c.Style & ES_MULTILINE) ? "QPlainTextEdit" : "QLineEdit";
        case ControlKind::ListBox:
            // The box is a QtListBox, but className names the nearest class with its own
            // meta-object; giving QtListBox the Q_OBJECT macro would change this name.
            return "QListView";
        case ControlKind::GroupBox:
            return "QGroupBox";
        case ControlKind::BitmapButton:
        case ControlKind::Static:
            return "QLabel";
        default:
            return "QFrame";
    }
}

TEST(QtDialogTest, EveryTemplateBuildsItsControlsWithTheirIdsAndKinds) {
    const DialogLibrary& library = UtilityDialogs();
    // The table of default buttons below must list each of these templates, because its lookup
    // throws on an unknown name.
    ASSERT_EQ(library.All().size(), 4u);
    // An empty set means that the dialog has no default button at all.
    const std::map<std::string, std::set<int>> defaults = {
        {"STORECLIP_DLG", {1}}, {"ENTERTEXT_DLG", {}}, {"READCLIP_DLG", {1}}, {"ABOUT_DLG", {}}};
    for (const DialogTemplate& t : library.All()) {
        SCOPED_TRACE(t.Name);
        DialogLogic logic;
        QtDialog dialog(t, logic, nullptr);
        EXPECT_EQ(dialog.windowTitle().toStdString(), t.Caption);
        std::set<int> defaultIds;
        for (const ControlTemplate& c : t.Controls) {
            // Controls with id -1 cannot be told apart by id, so they are not looked up.
            if (c.Id == -1)
                continue;
            QWidget* w = dialog.Control(c.Id);
            ASSERT_NE(w, nullptr) << c.Id;
            EXPECT_STREQ(w->metaObject()->className(), ExpectedClass(c)) << c.Id;
            EXPECT_EQ(w->geometry(), dialog.UnitsToPixels(c.X, c.Y, c.Width, c.Height));
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                if (b->isDefault())
                    defaultIds.insert(c.Id);
                // Standard buttons get the desktop's label, not "Button".
                EXPECT_NE(b->text(), QStringLiteral("Button"));
                EXPECT_FALSE(b->icon().isNull());
            }
        }
        // Compares whole sets, so a default button too many fails as well as a missing one.
        EXPECT_EQ(defaultIds, defaults.at(t.Name));
    }
}

// Runs the same checks on both dialogs; they differ in the limit of the long text, 2046 against
// 2047 bytes, and in whether its lines wrap.
TEST(QtDialogTest, StoreAndEnterDialogsLimitEachFieldInBytes) {
    HeadlessHelpEngine help;
    StoreItemFields store = {};
    ItemFields enter = {};
    StoreClipDialog storeLogic(store, help);
    EnterTextDialog enterLogic(enter, help);
    struct Case {
        const char* Name;
        DialogLogic* Logic;
        int TextLimit;
        bool Wraps;
    };
    for (Case c : {Case{"STORECLIP_DLG", &storeLogic, 2046, false},
                   Case{"ENTERTEXT_DLG", &enterLogic, 2047, true}}) {
        SCOPED_TRACE(c.Name);
        QtDialog dialog(*UtilityDialogs().Find(c.Name), *c.Logic, nullptr);
        // No host runs this dialog, so the test has to call the setup itself before it looks at
        // the fields.
        c.Logic->SetupDialog(dialog);
        for (int id : {101, 102, 103})
            EXPECT_EQ(dialog.TextLimit(id), 24);
        EXPECT_EQ(dialog.TextLimit(104), 8);
        EXPECT_EQ(dialog.TextLimit(105), c.TextLimit);
        auto* text = qobject_cast<QPlainTextEdit*>(dialog.Control(105));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->lineWrapMode() == QPlainTextEdit::WidgetWidth, c.Wraps);

        // Typing stops at the limit, and never inside a character: 13 "é"
        // are 26 bytes, so 12 fit into 24.
        auto* subject = qobject_cast<QLineEdit*>(dialog.Control(101));
        TypeText(subject, QString(13, QChar(0xE9)));
        EXPECT_EQ(subject->text(), QString(12, QChar(0xE9)));
        // Twelve characters of two bytes each fill the 24 bytes exactly.
        EXPECT_EQ(dialog.GetText(101).size(), 24u);
        auto* date = qobject_cast<QLineEdit*>(dialog.Control(104));
        QTest::keyClicks(date, QStringLiteral("07/03/1995"));
        // The date field takes eight bytes, so the last two digits typed are refused.
        EXPECT_EQ(dialog.GetText(104), "07/03/19");
        // A line end counts as CR LF.
        dialog.SetText(105, std::string(static_cast<size_t>(c.TextLimit) - 1, 'x'));
        // The text is one byte short of its limit, 2045 of 2046 in the first dialog. Return needs
        // two bytes, so it must be refused and the length stay the same.
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_EQ(dialog.GetText(105).size(), static_cast<size_t>(c.TextLimit) - 1);
    }
}

TEST(QtDialogTest, SingleLineFieldsTakeLineBreaksAndControlsAsBlanks) {
    HeadlessHelpEngine help;
    StoreItemFields store = {};
    StoreClipDialog logic(store, help);
    QtDialog dialog(*UtilityDialogs().Find("STORECLIP_DLG"), logic, nullptr);
    logic.SetupDialog(dialog);
    auto* subject = qobject_cast<QLineEdit*>(dialog.Control(101));
    ASSERT_NE(subject, nullptr);
    struct Case {
        QString Pasted;
        std::string Field;
    };
    // A CR LF pair becomes one blank, not two, while a lone LF, a tab, an escape and a delete each
    // become one.
    const Case cases[] = {
        {QStringLiteral("pa\r\nste1"), "pa ste1"},
        {QStringLiteral("a\nb\tc"), "a b c"},
        {QStringLiteral("esc\x1b[1m\x7f"), "esc [1m "},
    };
    for (const Case& c : cases) {
        subject->clear();
        QApplication::clipboard()->setText(c.Pasted);
        // Goes through the clipboard, the way by which line breaks can reach a one-line field from
        // a user.
        subject->paste();
        EXPECT_EQ(dialog.GetText(101), c.Field);
    }
    // And what the buffer holds is shown on one line too.
    dialog.SetText(102, "two\r\nlines");
    // SetText must apply the same replacement as pasting does.
    EXPECT_EQ(dialog.GetText(102), "two lines");
    // The text keeps its lines.
    dialog.SetText(105, "two\r\nlines");
    EXPECT_EQ(dialog.GetText(105), "two\r\nlines");
}

// Runs `name` through a QtDialogHost; `act` plays the user once it shows.
int RunDialog(const char* name, DialogLogic& logic, std::function<void(QtDialog&)> act) {
    // A new host for each run, so that no hook is left over from an earlier one.
    QtDialogHost host(UtilityDialogs());
    // RunModal returns only when the dialog ends, so the hook has to press a button or key that
    // ends it.
    host.SetShownHook(std::move(act));
    return host.RunModal(name, logic);
}

// One logic object and one buffer serve all three runs: Help ends the first with the typed texts
// stored, and the two cancelled runs must then leave those texts as they are.
TEST(QtDialogTest, HelpKeepsTheTypedTextsAndCancelLeavesTheBuffer) {
    HeadlessHelpEngine help;
    StoreItemFields fields = {};
    strcpy(fields.Subject, "Before");
    strcpy(fields.Text, "one\r\ntwo");
    StoreClipDialog logic(fields, help);

    int result = RunDialog("STORECLIP_DLG", logic, [](QtDialog& d) {
        // The buffer holds CR LF, the widget shows plain LF, and the way back restores CR LF.
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(d.Control(105))->toPlainText(),
                  QStringLiteral("one\ntwo"));
        auto* subject = qobject_cast<QLineEdit*>(d.Control(101));
        subject->clear();
        QTest::keyClicks(subject, QStringLiteral("Typed"));
        QTest::keyClicks(d.Control(103), QStringLiteral("Me"));
        // The cursor stands at the start of the text, so the new line goes in front of "one".
        QTest::keyClick(d.Control(105), Qt::Key_Return);
        // Help is button 998; it closes the dialog with its own id as the result, which tells it
        // from OK and Cancel.
        qobject_cast<QPushButton*>(d.Control(998))->click();
    });
    EXPECT_EQ(result, 998);
    EXPECT_STREQ(fields.Subject, "Typed");
    EXPECT_STREQ(fields.Author, "Me");
    EXPECT_STREQ(fields.Text, "\r\none\r\ntwo");
    ASSERT_EQ(help.Calls().size(), 1u);
    // The engine only records its calls, so the file, the command and the topic can be compared.
    EXPECT_EQ(help.Calls()[0], (HelpCall{"SNIPVAUL.HLP", HELP_CONTEXT, 1}));

    // Leaves by the Cancel button first and by Escape second; both must give result 2.
    for (bool escape : {false, true}) {
        result = RunDialog("STORECLIP_DLG", logic, [escape](QtDialog& d) {
            QTest::keyClicks(d.Control(101), QStringLiteral("Lost"));
            if (escape) {
                QTest::keyClick(&d, Qt::Key_Escape);
            } else {
                qobject_cast<QPushButton*>(d.Control(2))->click();
            }
        });
        EXPECT_EQ(result, 2);
        EXPECT_STREQ(fields.Subject, "Typed");
    }
}

TEST(QtDialogTest, EnterInTheTextStartsALineAndElsewhereIsOk) {
    HeadlessHelpEngine help;
    ItemFields fields = {};
    EnterTextDialog logic(fields, help);
    int result = RunDialog("ENTERTEXT_DLG", logic, [](QtDialog& d) {
        QTest::keyClicks(d.Control(105), QStringLiteral("a"));
        // The same key is pressed twice in this test: here the text field keeps it as a line end,
        // and further down a one-line field lets it close the dialog.
        QTest::keyClick(d.Control(105), Qt::Key_Return);
        QTest::keyClicks(d.Control(105), QStringLiteral("b"));
        // Proves that the first Return did not end the dialog.
        EXPECT_TRUE(d.isVisible());
        d.Control(101)->setFocus();
        QTest::keyClick(d.Control(101), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(fields.Text, "a\r\nb");
}

TEST(QtDialogTest, ReadListIsSortedAndADoubleClickActsAsOk) {
    HeadlessHelpEngine help;
    SubjectListTransfer list;
    // "\xE9t\xE9" is not UTF-8: it shows as Windows-1252 and is given
    // back as stored.
    list.Strings = {"pear", "Apple", "banana", "\xE9t\xE9"};
    ReadClipDialog logic(list, help);
    int result = RunDialog("READCLIP_DLG", logic, [](QtDialog& d) {
        auto* box = dynamic_cast<QtListBox*>(d.Control(101));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->Count(), 4);
        // The entries were given as pear, Apple, banana, so this order comes from the list's
        // sorting.
        EXPECT_EQ(box->Text(0), QStringLiteral("Apple"));
        EXPECT_EQ(box->Text(1), QStringLiteral("banana"));
        EXPECT_EQ(box->Text(2), QStringLiteral("pear"));
        EXPECT_EQ(box->Text(3), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
        EXPECT_FALSE(box->HasSelection());
        // visualRect counts from the viewport's corner, so the mouse events go to the viewport and
        // not to the box.
        QRect r = box->visualRect(box->model()->index(3, 0));
        // A single click must only select: if it ended the dialog, the double click would have
        // nothing to act on.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, r.center());
    });
    EXPECT_EQ(result, 1);
    // The stored bytes come back, not the UTF-8 text shown in row 3.
    EXPECT_EQ(list.Selection, "\xE9t\xE9");
}

TEST(QtDialogTest, ReadListKeysStartAtAnEndAndEnterTakesTheEntry) {
    HeadlessHelpEngine help;
    SubjectListTransfer list;
    // Given out of order on purpose; the list shows a, b, c, and the cases below count on that.
    list.Strings = {"b", "a", "c"};
    ReadClipDialog logic(list, help);
    struct Case {
        std::vector<Qt::Key> Keys;
        const char* Taken;
    };
    // The first Down takes "a", not "b", and the first Up takes "c": with nothing selected a key
    // starts at an end. From there the second Down or Up moves on by one, to "b" in both cases.
    const Case cases[] = {
        {{}, ""},
        {{Qt::Key_Down}, "a"},
        {{Qt::Key_Home}, "a"},
        {{Qt::Key_Up}, "c"},
        {{Qt::Key_End}, "c"},
        {{Qt::Key_Down, Qt::Key_Down}, "b"},
        {{Qt::Key_Up, Qt::Key_Up}, "b"},
        {{Qt::Key_Down, Qt::Key_Home}, "a"},
        // Space takes the entry the view made current.
        {{Qt::Key_Space}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Taken);
        // Makes it visible that the run wrote the result, above all in the first case, where
        // Return with no entry selected must leave an empty string.
        list.Selection = "unchanged";
        int result = RunDialog("READCLIP_DLG", logic, [&c](QtDialog& d) {
            auto* box = dynamic_cast<QtListBox*>(d.Control(101));
            // Tabbing in: the view makes its first entry current, unselected.
            box->setFocus();
            QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(box, &tabbedIn);
            // A current entry is not yet a selected one; otherwise Return alone would take "a".
            EXPECT_FALSE(box->HasSelection());
            for (Qt::Key key : c.Keys)
                QTest::keyClick(box, key);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(list.Selection, c.Taken);
    }
}

TEST(QtDialogTest, AboutShowsItsPictureAndEndsWithOkOrEscape) {
    AboutDialog about;
    int result = RunDialog(AboutDialog::kTemplate, about, [](QtDialog& d) {
        auto* picture = qobject_cast<QLabel*>(d.Control(101));
        ASSERT_NE(picture, nullptr);
        // A label without a picture would have a pixmap of size 0 by 0.
        EXPECT_EQ(picture->pixmap().size(), QSize(32, 32));
        qobject_cast<QPushButton*>(d.Control(1))->click();
    });
    EXPECT_EQ(result, 1);
    result = RunDialog(AboutDialog::kTemplate, about,
                       [](QtDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    // This dialog ends with 2 on Escape, as the one with a Cancel button does.
    EXPECT_EQ(result, 2);
    // Enter without a default button is OK.
    result = RunDialog(AboutDialog::kTemplate, about,
                       [](QtDialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
    EXPECT_EQ(result, 1);
    DialogLogic none;
    // An unknown template gives -1 instead of a button's id, so a caller can tell that no dialog
    // ran.
    EXPECT_EQ(QtDialogHost(UtilityDialogs()).RunModal("NO_SUCH_DLG", none), -1);
}

}  // namespace
