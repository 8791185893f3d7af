/*
 * Checks how the item dialogs move text between their controls and a buffer of fixed-width fields.
 * Opening a dialog fills the controls from the buffer, and OK copies them back, cut to fit.
 * Answers are queued before RunModal, which plays them while the dialog runs.
 */
#include "store/item_fields_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "resources/utility_dialogs.h"
#include "store/enter_text_dialog.h"
#include "store/store_clip_dialog.h"

namespace {

// Text put into the controls past their limits (as a paste or the program
// could) is cut on copy-back to the field's width - 1 bytes, never inside a
// character.
TEST(ItemFieldsDialogTest, OkCutsEveryFieldToItsWidthOnACharacterBoundary) {
    HeadlessDialogHost dialogs(UtilityDialogs());
    HeadlessHelpEngine help;
    StoreItemFields fields = {};
    const std::string e = "\xc3\xa9";  // two bytes
    dialogs.QueueAnswer([&](HeadlessDialog& d) {
        // The field holds 24 bytes of text. 23 and the two-byte character make 25, so the
        // character is dropped whole and 23 bytes remain.
        d.SetText(101, std::string(23, 's') + e + "tail");  // é would end at byte 25
        d.SetText(102, std::string(24, 'o') + "x");
        // Four bytes are well within the width, so both characters survive.
        d.SetText(103, e + e);
        // 7 + 2 is 9 bytes, one more than the date's 8, so only the digits stay.
        d.SetText(104, "1234567" + e);
        d.SetText(105, std::string(2045, 't') + e);
        d.Click(1);
    });
    StoreClipDialog dialog(fields, help);
    EXPECT_EQ(dialogs.RunModal(StoreClipDialog::kTemplate, dialog), 1);
    EXPECT_EQ(std::string(fields.Subject), std::string(23, 's'));
    EXPECT_EQ(std::string(fields.Source), std::string(24, 'o'));
    EXPECT_EQ(std::string(fields.Author), e + e);
    EXPECT_EQ(std::string(fields.Date), "1234567");
    EXPECT_EQ(std::string(fields.Text), std::string(2045, 't'));
    EXPECT_TRUE(help.Calls().empty());
    EXPECT_TRUE(dialogs.Failures().empty());
}

TEST(ItemFieldsDialogTest, SetupFillsEveryControlFromTheBuffer) {
    HeadlessDialogHost dialogs(UtilityDialogs());
    HeadlessHelpEngine help;
    ItemFields fields = {"subj", "src", "auth", "01/02/03", "line\r\ntext"};
    // Cancel ends the dialog with 2. The controls' texts are then read from the record of the run,
    // as the dialog itself has ended.
    dialogs.QueueAnswer([](HeadlessDialog& d) { d.Click(2); });
    EnterTextDialog dialog(fields, help);
    EXPECT_EQ(dialogs.RunModal(EnterTextDialog::kTemplate, dialog), 2);
    const DialogRun& run = dialogs.Runs().back();
    EXPECT_EQ(run.Find(101)->Text, "subj");
    EXPECT_EQ(run.Find(102)->Text, "src");
    EXPECT_EQ(run.Find(103)->Text, "auth");
    EXPECT_EQ(run.Find(104)->Text, "01/02/03");
    EXPECT_EQ(run.Find(105)->Text, "line\r\ntext");
}

}  // namespace
