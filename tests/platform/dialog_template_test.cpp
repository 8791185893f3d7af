/*
 * Checks the parser that turns dialog script text into templates, and the dialogs built into the
 * utility and the installer. Text goes through ParseDialogTemplates into a vector of
 * DialogTemplate, a DialogLibrary finds a template by name, and the template finds a control by
 * id. The tests on the built-in dialogs compare styles, places and texts with tables written out
 * here, so a change to a dialog has to be made in both places. The later tests feed short texts to
 * the parser, for its accepted forms and its errors, and check how a control's kind comes from its
 * class and style, which the other tests rely on.
 */
#include "platform/dialogs/dialog_template.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/dialogs/dialog_styles.h"
#include "resources/install_dialogs.h"
#include "resources/utility_dialogs.h"

namespace {

// A missing name is recorded as a failure and an empty template is returned, so callers can bind a
// reference without a null check. That template is static because the reference must outlive the
// call.
const DialogTemplate& Get(const DialogLibrary& lib, const char* name) {
    const DialogTemplate* t = lib.Find(name);
    EXPECT_NE(t, nullptr) << name;
    static const DialogTemplate empty;
    return t != nullptr ? *t : empty;
}

// A set makes the comparison independent of the order of the dialogs in the text.
std::set<std::string> Names(const DialogLibrary& lib) {
    std::set<std::string> names;
    for (const auto& t : lib.All()) {
        names.insert(t.Name);
    }
    return names;
}

// Gives the ids in control order. Comparing the whole list shows a second default button as well
// as a missing one, and an empty list stands for a dialog without one.
std::vector<int> DefaultButtons(const DialogTemplate& t) {
    std::vector<int> ids;
    for (const auto& c : t.Controls) {
        if (c.Kind() == ControlKind::DefPushButton) {
            ids.push_back(c.Id);
        }
    }
    return ids;
}

// Shared edges count as inside. A box of 14, 10, 113, 56 contains one of 39, 14, 84, 8, since 39 +
// 84 = 123 does not pass 14 + 113 = 127 and 14 + 8 = 22 does not pass 10 + 56 = 66.
bool Contains(const ControlTemplate& outer, const ControlTemplate& inner) {
    return inner.X >= outer.X && inner.Y >= outer.Y &&
           inner.X + inner.Width <= outer.X + outer.Width &&
           inner.Y + inner.Height <= outer.Y + outer.Height;
}

TEST(DialogTemplateTest, EmbeddedTextsParseWhole) {
    // Only the status of these parses matters; the names are checked on the ready-made libraries
    // below.
    std::vector<DialogTemplate> out;
    for (const std::string_view text : {UtilityDialogText(), InstallDialogText()}) {
        const Status status = ParseDialogTemplates(text, &out);
        EXPECT_TRUE(status) << status.ToString();
    }

    // The sets must match exactly, so a dialog added to the text fails here until it is listed.
    EXPECT_EQ(Names(UtilityDialogs()), (std::set<std::string>{"STORECLIP_DLG", "ENTERTEXT_DLG",
                                                              "READCLIP_DLG", "ABOUT_DLG"}));
    EXPECT_EQ(Names(InstallDialogs()),
              (std::set<std::string>{"README", "OPTS", "TARGET", "GROUP", "CANCEL", "QUIT", "QUITR",
                                     "QUITB", "QUITE", "WAIT", "NEWDSK", "UNINST"}));
}

TEST(DialogTemplateTest, UtilityDialogsFollowTheCommonLook) {
    struct Case {
        const char* Name;
        const char* Caption;
        std::vector<int> Defaults;
        // Whether the dialog has buttons 1, 2 and 998 in a row, or only button 1.
        bool Help;
    };
    const Case cases[] = {
        {"STORECLIP_DLG", "Store Clipboard Text into File", {1}, true},
        {"ENTERTEXT_DLG", "Enter Text into File", {}, true},
        {"READCLIP_DLG", "Read ClipBoard Item from File", {1}, true},
        {"ABOUT_DLG", "About Snipvault", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const DialogTemplate& t = Get(UtilityDialogs(), c.Name);
        // The whole style is compared and not just a mask, so a single added or lost bit fails.
        EXPECT_EQ(t.Style, 0x80C80080u);
        EXPECT_EQ(t.ClassName, "bordlg");
        EXPECT_EQ(t.Caption, c.Caption);
        EXPECT_TRUE(t.FontName.empty());
        EXPECT_EQ(DefaultButtons(t), c.Defaults);

        std::vector<int> buttonIds = {1, 2, 998};
        if (!c.Help) {
            buttonIds = {1};
            EXPECT_EQ(t.Find(2), nullptr);
        }
        // -1 means that no button has been seen yet. After the loop it holds the top of the button
        // row, which the dip line is measured against.
        int rowY = -1;
        for (int id : buttonIds) {
            const ControlTemplate* b = t.Find(id);
            // Stops the test here, because the lines below use the pointer.
            ASSERT_NE(b, nullptr) << id;
            EXPECT_EQ(b->ClassName, "BorBtn");
            EXPECT_EQ(b->Text, "Button");
            EXPECT_EQ(b->Width, 32);
            EXPECT_EQ(b->Height, 20);
            EXPECT_NE(b->Style & WS_TABSTOP, 0u);
            EXPECT_LE(b->Y + b->Height, t.Height);
            if (rowY >= 0) {
                EXPECT_EQ(b->Y, rowY) << "one row";
            }
            rowY = b->Y;
        }
        if (c.Help) {
            // A dip line sets the button row apart.
            bool dip = false;
            for (const auto& ctl : t.Controls) {
                if (ctl.Kind() == ControlKind::DipLine) {
                    dip = true;
                    EXPECT_EQ(ctl.Height, 2);
                    // The line may touch the top of the buttons but not reach into them.
                    EXPECT_LE(ctl.Y + ctl.Height, rowY);
                }
            }
            EXPECT_TRUE(dip);
        }
    }
}

TEST(DialogTemplateTest, EditDialogsLayOutTheFields) {
    for (const char* name : {"STORECLIP_DLG", "ENTERTEXT_DLG"}) {
        SCOPED_TRACE(name);
        const DialogTemplate& t = Get(UtilityDialogs(), name);
        for (int id : {101, 102, 103, 104, 105}) {
            // The checks below use these pointers without looking again, so a missing field has to
            // end the test.
            ASSERT_NE(t.Find(id), nullptr) << id;
            EXPECT_EQ(t.Find(id)->Kind(), ControlKind::Edit) << id;
        }
        // Subject and Source left, Author and Date right, the text under them.
        EXPECT_LT(t.Find(101)->X + t.Find(101)->Width, t.Find(103)->X);
        // The left field must end before the right one begins; touching edges would fail.
        EXPECT_LT(t.Find(102)->X + t.Find(102)->Width, t.Find(104)->X);
        EXPECT_LT(t.Find(101)->Y, t.Find(102)->Y);
        EXPECT_GT(t.Find(105)->Y, t.Find(102)->Y + t.Find(102)->Height);
        EXPECT_NE(t.Find(105)->Style & ES_MULTILINE, 0u);
        EXPECT_NE(t.Find(105)->Style & WS_VSCROLL, 0u);
        // Each field has its label to its left.
        for (const char* label : {"Subject", "Source", "Author", "Date"}) {
            bool found = false;
            for (const auto& c : t.Controls) {
                // One static control with exactly this text is enough, wherever it stands in the
                // list.
                found = found || (c.Kind() == ControlKind::Static && c.Text == label);
            }
            EXPECT_TRUE(found) << label;
        }
        // The text sits in a group frame.
        bool framed = false;
        for (const auto& c : t.Controls) {
            // Both class and kind are asked for, since Kind also reports GroupBox for a plain
            // BUTTON with the group box style.
            if (c.ClassName == "BorShade" && c.Kind() == ControlKind::GroupBox &&
                Contains(c, *t.Find(105))) {
                framed = true;
                // The frame's title is the same control's text, and only the clipboard dialog has
                // one.
                EXPECT_EQ(c.Text, std::string(name) == "STORECLIP_DLG" ? "Clipboard Text" : "");
            }
        }
        EXPECT_TRUE(framed);
    }
    // The vertical scroll bar is checked for both dialogs above; the horizontal one sets them
    // apart.
    EXPECT_NE(Get(UtilityDialogs(), "STORECLIP_DLG").Find(105)->Style & WS_HSCROLL, 0u);
    EXPECT_EQ(Get(UtilityDialogs(), "ENTERTEXT_DLG").Find(105)->Style & WS_HSCROLL, 0u);
}

TEST(DialogTemplateTest, ReadDialogListIsSortedNotifyingAndFramed) {
    const DialogTemplate& t = Get(UtilityDialogs(), "READCLIP_DLG");
    const ControlTemplate* list = t.Find(101);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Kind(), ControlKind::ListBox);
    // Comparing with the full mask demands all three bits, where a test for non-zero would pass
    // with one of them. Other bits may be set as well.
    EXPECT_EQ(list->Style & (LBS_SORT | LBS_NOTIFY | WS_VSCROLL),
              LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
    bool framed = false;
    for (const auto& c : t.Controls) {
        framed = framed ||
                 (c.Kind() == ControlKind::GroupBox && c.Text == "Subject" && Contains(c, *list));
    }
    EXPECT_TRUE(framed);
}

TEST(DialogTemplateTest, AboutBoxIsAsTabled) {
    const DialogTemplate& t = Get(UtilityDialogs(), "ABOUT_DLG");
    EXPECT_EQ(t.X, 18);
    EXPECT_EQ(t.Y, 18);
    EXPECT_EQ(t.Width, 142);
    EXPECT_EQ(t.Height, 96);
    struct Row {
        int Id;
        ControlKind Kind;
        int X, Y, W, H;
    };
    // Listed in the order of the controls in the template. Four texts share the id -1, so they can
    // be told apart only by position and not through Find.
    const Row rows[] = {
        {101, ControlKind::BitmapButton, 18, 14, 18, 20},
        {-1, ControlKind::Static, 39, 14, 84, 8},
        {-1, ControlKind::Static, 18, 30, 105, 8},
        {-1, ControlKind::Static, 18, 38, 105, 8},
        {-1, ControlKind::Static, 18, 54, 105, 8},
        {102, ControlKind::GroupBox, 14, 10, 113, 56},
        {1, ControlKind::PushButton, 55, 72, 32, 20},
    };
    // The loop indexes both lists with i, so their sizes must agree before it starts.
    ASSERT_EQ(t.Controls.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const ControlTemplate& c = t.Controls[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.Id, rows[i].Id);
        EXPECT_EQ(c.Kind(), rows[i].Kind);
        EXPECT_EQ((std::vector<int>{c.X, c.Y, c.Width, c.Height}),
                  (std::vector<int>{rows[i].X, rows[i].Y, rows[i].W, rows[i].H}));
        if (c.Kind() == ControlKind::Static) {
            // The kind of a static control is a number in the low bits and not a flag. SS_LEFT is
            // 0, so it can be tested only by masking and comparing.
            EXPECT_EQ(c.Style & SS_KINDMASK, SS_LEFT);
            EXPECT_FALSE(c.Text.empty());
        }
    }
    EXPECT_EQ(t.Controls[1].Text, "Snipvault Version 1.02");
    // The indexes here follow the table above: 0 is the bitmap button, 1 the first text and 5 the
    // group box.
    EXPECT_EQ(t.Controls[0].Style & BBS_BITMAP, BBS_BITMAP);
    EXPECT_EQ(t.Controls[5].ClassName, "BorShade");
    EXPECT_EQ(t.Controls[5].Style & BS_KINDMASK, BSS_GROUP);
}

TEST(DialogTemplateTest, InstallerDialogsCommonParts) {
    for (const auto& t : InstallDialogs().All()) {
        SCOPED_TRACE(t.Name);
        // The %s is still in the stored caption; parsing does not fill it in.
        EXPECT_EQ(t.Caption, t.Name == "UNINST" ? "Uninstalling %s" : "Installing %s");
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so the masked value is compared
        // with the full set. A border alone would pass a test for non-zero.
        EXPECT_EQ(t.Style & (WS_POPUP | WS_CAPTION | WS_SYSMENU),
                  WS_POPUP | WS_CAPTION | WS_SYSMENU);
        EXPECT_TRUE(t.ClassName.empty());
    }
    const DialogTemplate& opts = Get(InstallDialogs(), "OPTS");
    EXPECT_EQ(opts.FontName, "MS Sans Serif");
    EXPECT_EQ(opts.FontSize, 8);
    // A template that names a font must carry this bit as well.
    EXPECT_NE(opts.Style & DS_SETFONT, 0u);
    const DialogTemplate& wait = Get(InstallDialogs(), "WAIT");
    EXPECT_EQ(wait.FontName, "System");
    EXPECT_EQ(wait.FontSize, 10);
    EXPECT_TRUE(Get(InstallDialogs(), "TARGET").FontName.empty());

    struct Defaults {
        const char* Name;
        std::vector<int> Ids;
    };
    // The default decides what Enter does. In QUITB button 1 restarts the computer and the default
    // is 2, so a bare Enter does not restart it.
    const Defaults defaults[] = {
        {"README", {1}}, {"OPTS", {1}}, {"TARGET", {1}}, {"GROUP", {1}},
        {"CANCEL", {2}}, {"QUIT", {1}}, {"QUITR", {2}},  {"QUITB", {2}},
        {"QUITE", {2}},  {"WAIT", {2}}, {"NEWDSK", {1}},
    };
    for (const auto& d : defaults) {
        EXPECT_EQ(DefaultButtons(Get(InstallDialogs(), d.Name)), d.Ids) << d.Name;
    }
}

TEST(DialogTemplateTest, InstallerControlsSpotChecks) {
    struct Row {
        const char* Dialog;
        int Id;
        ControlKind Kind;
        // With 0 here the style check passes for whatever style the control has.
        uint32_t StyleBits;  // bits that must be set
        int X, Y, W, H;
        const char* Text;  // nullptr: not checked
    };
    // Samples and not a full list: OPTS alone has 33 controls.
    const Row rows[] = {
        {"README", 101, ControlKind::Edit, ES_MULTILINE | ES_READONLY, 6, 5, 239, 107, ""},
        {"README", 2, ControlKind::PushButton, WS_TABSTOP, 161, 117, 85, 14,
         "&Cancel (Do not install)"},
        {"OPTS", 50, ControlKind::Static, SS_RIGHT, 166, 12, 60, 8, "%s bytes"},
        {"OPTS", 121, ControlKind::RadioButton, BS_AUTORADIOBUTTON | WS_GROUP, 13, 73, 27, 8,
         "Yes"},
        {"OPTS", 322, ControlKind::RadioButton, BS_AUTORADIOBUTTON, 13, 194, 23, 8, "No"},
        {"OPTS", 310, ControlKind::Edit, ES_MULTILINE, 48, 178, 178, 25, ""},
        {"OPTS", 102, ControlKind::GroupBox, 0, 240, 5, 70, 98, ""},
        {"OPTS", 60, ControlKind::Static, SS_CENTER, 244, 42, 62, 9, ""},
        {"TARGET", 101, ControlKind::Edit, ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER, 13, 34, 164,
         12, ""},
        {"TARGET", 103, ControlKind::Static, SS_CENTER, 18, 78, 160, 8,
         "(Minimum disk space required is %lu bytes)"},
        {"TARGET", 102, ControlKind::PushButton, 0, 193, 70, 33, 15, "<< &Back"},
        {"GROUP", 2, ControlKind::PushButton, 0, 23, 94, 117, 14,
         "Cancel- do not add to ANY group!"},
        {"CANCEL", 100, ControlKind::Icon, SS_ICON, 17, 15, 16, 16, ""},
        {"QUITB", 1, ControlKind::PushButton, 0, 40, 79, 106, 13, "&Yes - Restart Computer"},
        {"QUITE", 2, ControlKind::DefPushButton, 0, 31, 68, 80, 14, "&No - do NOT execute."},
        {"WAIT", 105, ControlKind::BlackFrame, SS_BLACKFRAME, 18, 61, 131, 11, ""},
        {"WAIT", 104, ControlKind::GroupBox, 0, 18, 32, 131, 24, ""},
        {"WAIT", 103, ControlKind::Static, SS_RIGHT, 20, 81, 54, 9, ""},
        {"NEWDSK", 102, ControlKind::Static, SS_CENTER | WS_BORDER, 9, 17, 141, 19, ""},
    };
    for (const auto& r : rows) {
        // Names the dialog and the id in a failure, as the rows share the same checks.
        SCOPED_TRACE(std::string(r.Dialog) + " " + std::to_string(r.Id));
        const ControlTemplate* c = Get(InstallDialogs(), r.Dialog).Find(r.Id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Kind(), r.Kind);
        EXPECT_EQ(c->Style & r.StyleBits, r.StyleBits);
        EXPECT_EQ((std::vector<int>{c->X, c->Y, c->Width, c->Height}),
                  (std::vector<int>{r.X, r.Y, r.W, r.H}));
        // An empty text in a row is still compared, so the control must have no text of its own.
        if (r.Text != nullptr) {
            EXPECT_EQ(c->Text, r.Text);
        }
    }
    // Read-only display boxes have no border; the option boxes neither.
    EXPECT_EQ(Get(InstallDialogs(), "README").Find(101)->Style & WS_BORDER, 0u);
    // An EDITTEXT statement brings a border unless it is taken away, so its absence has to be
    // checked.
    EXPECT_EQ(Get(InstallDialogs(), "OPTS").Find(110)->Style & WS_BORDER, 0u);
    // WS_GROUP starts a new group, and automatic radio buttons clear one another only within a
    // group. Button 121 has the bit in the table above; with it here too, 122 would be cut off
    // from 121.
    EXPECT_EQ(Get(InstallDialogs(), "OPTS").Find(122)->Style & WS_GROUP, 0u);

    // Texts with quotes, double blanks and a carriage return survive.
    const DialogTemplate& opts = Get(InstallDialogs(), "OPTS");
    // Taken by position, so a control inserted earlier in the dialog shifts this index and those
    // below.
    EXPECT_EQ(opts.Controls[3].Text,
              "The following group(s) of installation programs are optional.  Please check "
              "\"Yes\" for each group you wish to install.  These items can be easily removed if "
              "you change your mind later.");
    EXPECT_EQ(Get(InstallDialogs(), "QUITB").Controls[1].Text,
              "In order to enable certain changes made by the Install process you need to restart "
              "your computer.\rDo not press CTRL+ALT+DEL to restart your computer - This will "
              "result in data loss.");
    // The two blanks at the end belong to the text; trimming strings in the parser would break
    // this.
    EXPECT_EQ(Get(InstallDialogs(), "TARGET").Controls[2].Text,
              "If you would prefer a different directory, please enter it above.  ");
    const DialogTemplate& wait = Get(InstallDialogs(), "WAIT");
    EXPECT_EQ(wait.Controls.back().Kind(), ControlKind::Icon);
    // For an icon the text holds the name of the icon resource.
    EXPECT_EQ(wait.Controls.back().Text, "APPICON");
    EXPECT_EQ(Get(InstallDialogs(), "OPTS").Controls.size(), 33u);
}

TEST(DialogTemplateTest, FormatFeatures) {
    // Mixes the forms the parser has to take: hex numbers, comments on their own line and after a
    // statement, braces and BEGIN with END, keywords in lower case, a class without quotes, and a
    // dialog written on one line.
    const char* text =
        "// leading comment\n"
        "T DIALOG 1, 2, 0x30, 40   // trailing comment\n"
        "CAPTION \"Say \"\"hi\"\" \\\"there\\\"\\r\"\n"
        "FONT 9, \"Helv\"\n"
        "{\n"
        "  CONTROL \"x\", -1, STATIC, SS_CENTER | NOT WS_VISIBLE, 0, 0, 10, 10\n"
        "  EDITTEXT 7, 1, 1, 5, 5, NOT WS_BORDER | NOT WS_TABSTOP | 0x4\n"
        "  ICON \"APPICON\", 8, 3, 4\n"
        "  ltext \"lower\", 9, 0, 0, 1, 1\n"
        "  listbox 10, 0, 0, 1, 1\n"
        "}\n"
        "U DIALOG 0, 0, 1, 1 STYLE WS_POPUP BEGIN END\n";
    std::vector<DialogTemplate> out;
    const Status status = ParseDialogTemplates(text, &out);
    ASSERT_TRUE(status) << status.ToString();
    ASSERT_EQ(out.size(), 2u);
    const DialogTemplate& t = out[0];
    // 0x30 in the text.
    EXPECT_EQ(t.Width, 48);
    // After the C++ escapes are resolved, the script holds a doubled quote around hi and a
    // backslash quote around there. Both forms give one quote character, and a backslash with r
    // gives a carriage return.
    EXPECT_EQ(t.Caption, "Say \"hi\" \"there\"\r");
    EXPECT_EQ(t.FontName, "Helv");
    EXPECT_EQ(t.FontSize, 9);
    // No STYLE: the default popup style, plus what CAPTION and FONT imply.
    EXPECT_EQ(t.Style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
    ASSERT_EQ(t.Controls.size(), 5u);
    EXPECT_EQ(t.Controls[0].ClassName, "STATIC");
    // NOT removes a bit that the statement would set by itself, here WS_VISIBLE, and leaves the
    // child bit and the centring.
    EXPECT_EQ(t.Controls[0].Style, WS_CHILD | SS_CENTER);
    // The two NOTs take off the border and the tab stop that EDITTEXT brings, and the plain 0x4 is
    // ES_MULTILINE.
    EXPECT_EQ(t.Controls[1].Style, WS_CHILD | WS_VISIBLE | ES_MULTILINE);
    EXPECT_EQ(t.Controls[2].Kind(), ControlKind::Icon);
    // The ICON line gives only a position, so the size stays 0.
    EXPECT_EQ(t.Controls[2].Width, 0);
    EXPECT_EQ(t.Controls[3].Text, "lower");
    // The statement names no style, so these bits are its defaults.
    EXPECT_EQ(t.Controls[4].Style, WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_BORDER);
    // A STYLE statement replaces the default: the border and the system menu that the first dialog
    // received are absent.
    EXPECT_EQ(out[1].Style, WS_POPUP);
    EXPECT_TRUE(out[1].Controls.empty());

    // Passed without a move because t still refers to out[0] and is used below.
    DialogLibrary lib(out);
    EXPECT_NE(lib.Find("T"), nullptr);
    EXPECT_EQ(lib.Find("t"), nullptr);  // names match exactly
    // The addresses are compared, so Find must point at the library's own control and not at a
    // copy.
    EXPECT_EQ(lib.Find(t.Name)->Find(8), &lib.Find("T")->Controls[2]);
    EXPECT_EQ(lib.Find("T")->Find(99), nullptr);

    out.clear();
    // Text with nothing but blanks and comments is a success with no dialogs, not an error.
    EXPECT_TRUE(ParseDialogTemplates("  // nothing\n", &out).IsOk());
    EXPECT_TRUE(out.empty());
}

TEST(DialogTemplateTest, ErrorsNameTheLine) {
    struct Case {
        const char* Text;
        const char* Want;  // prefix of the message
    };
    const Case cases[] = {
        {"A DIALOG 1, 2, 3\nBEGIN END", "line 2: expected ','"},
        {"A DIALOGUE 1, 2, 3, 4", "line 1: expected DIALOG"},
        {"A DIALOG 1, 2, 3, 4\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN END",
         "line 2: unknown style WS_BOGUS"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN\n  SLIDER 1, 2\nEND", "line 3: unknown control statement"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN\n  LTEXT \"open, 1, 2, 3, 4, 5\nEND",
         "line 3: unterminated string"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN\n  LTEXT \"a\\q\", 1, 2, 3, 4, 5\nEND",
         "line 3: unknown escape"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN\n  LTEXT \"a\", 1, 2, 3, 4, 5\n", "line 4: missing END"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN\n  PUSHBUTTON \"a\", 99999999999, 2, 3, 4, 5\nEND",
         "line 3: number too large"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN\n  PUSHBUTTON \"a\", 0x, 2, 3, 4, 5\nEND",
         "line 3: hex number without digits"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN\n  EDITTEXT 1, 2, 3, 4, 5 | 6\nEND",
         "line 3: expected a control"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN END\n\nA DIALOG 1, 2, 3, 4\nBEGIN END",
         "line 4: dialog A is defined twice"},
        {"A DIALOG 1, 2, 3, 4 FONT 0, \"x\" BEGIN END", "line 1: font size must be positive"},
        {"A DIALOG 1, 2, 3, 4\nBEGIN\n  CONTROL \"a\", 1, 2, 0, 1, 2, 3, 4\nEND",
         "line 3: expected a class"},
        {"A DIALOG 1, 2, 3, 4\n@", "line 2: unexpected character '@'"},
        {"\"A\" DIALOG 1, 2, 3, 4", "line 1: expected a dialog name"},
    };
    for (const auto& c : cases) {
        std::vector<DialogTemplate> out;
        // The case with dialog A defined twice reads one whole dialog before it fails. The size
        // must still be 1 afterwards, so templates read before an error are not handed out.
        out.emplace_back();  // left alone on failure
        const Status status = ParseDialogTemplates(c.Text, &out);
        EXPECT_EQ(status.GetKind(), Status::Kind::kDamaged) << c.Text;
        const std::string err = status.Message();
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(err.rfind(c.Want, 0), 0u) << "got: " << err << "\nwant: " << c.Want;
        EXPECT_EQ(out.size(), 1u);
    }
}

TEST(DialogTemplateTest, KindFollowsClassAndStyle) {
    struct Case {
        const char* Cls;
        uint32_t Style;
        ControlKind Kind;
    };
    // The class name matches without regard to case, and bits such as WS_TABSTOP or WS_VISIBLE do
    // not affect the kind. BBS_BITMAP comes before the button type: together with BS_DEFPUSHBUTTON
    // it gives BitmapButton, so such a button does not count as a default in DefaultButtons.
    const Case cases[] = {
        {"BUTTON", BS_PUSHBUTTON, ControlKind::PushButton},
        {"button", BS_DEFPUSHBUTTON | WS_TABSTOP, ControlKind::DefPushButton},
        {"BUTTON", BS_AUTOCHECKBOX, ControlKind::CheckBox},
        {"BUTTON", BS_RADIOBUTTON, ControlKind::RadioButton},
        {"BUTTON", BS_AUTORADIOBUTTON, ControlKind::RadioButton},
        {"BUTTON", BS_GROUPBOX, ControlKind::GroupBox},
        {"BorBtn", BS_PUSHBUTTON, ControlKind::PushButton},
        {"BorBtn", BS_DEFPUSHBUTTON, ControlKind::DefPushButton},
        {"BorBtn", BBS_BITMAP | BS_DEFPUSHBUTTON, ControlKind::BitmapButton},
        {"BorShade", BSS_GROUP, ControlKind::GroupBox},
        {"BorShade", BSS_HDIP, ControlKind::DipLine},
        {"EDIT", ES_MULTILINE, ControlKind::Edit},
        {"LISTBOX", LBS_STANDARD, ControlKind::ListBox},
        {"STATIC", SS_RIGHT, ControlKind::Static},
        {"STATIC", SS_ICON, ControlKind::Icon},
        {"STATIC", SS_BLACKRECT | WS_VISIBLE, ControlKind::BlackRect},
        {"STATIC", SS_BLACKFRAME, ControlKind::BlackFrame},
    };
    for (const auto& c : cases) {
        // Kind is worked out from the class and the style alone, so the other fields can stay at
        // their defaults.
        ControlTemplate t;
        t.ClassName = c.Cls;
        t.Style = c.Style;
        EXPECT_EQ(t.Kind(), c.Kind) << c.Cls << " " << c.Style;
    }
}

}  // namespace
