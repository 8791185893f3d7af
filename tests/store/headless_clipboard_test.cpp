/*
 * Checks the headless clipboard, which holds text with CR LF line ends inside the program and
 * gives it out with plain LF. The program's side must open it before use and close it afterwards,
 * and calls that break this are counted as misuses.
 */
#include "platform/headless/desktop/headless_clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(HeadlessClipboardTest, ConvertsLineEndsAtTheOutsideBoundary) {
    struct Case {
        const char* Outside;
        const char* Inside;
    };
    // Only a bare LF is converted; a lone CR passes through unchanged.
    const Case cases[] = {
        {"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb", "a\r\nb"},  // already CR LF: no doubled CR
        {"\n\n", "\r\n\r\n"},     {"lone\rcr", "lone\rcr"}, {"", ""},
    };
    for (const Case& c : cases) {
        HeadlessClipboard clip;
        clip.PutOutsideText(c.Outside);
        ASSERT_TRUE(clip.HasText());
        ASSERT_TRUE(clip.Open());
        EXPECT_EQ(clip.GetText(), std::string(c.Inside)) << c.Outside;
        clip.Close();
    }

    HeadlessClipboard clip;
    ASSERT_TRUE(clip.Open());
    clip.SetText("x\r\ny\r\n");
    clip.Close();
    EXPECT_EQ(clip.OutsideText(), "x\ny\n");
    EXPECT_EQ(clip.InsideText(), "x\r\ny\r\n");
    ASSERT_EQ(clip.SetHistory().size(), 1u);
    EXPECT_EQ(clip.Misuses(), 0);
}

TEST(HeadlessClipboardTest, RefusalsAndMisuse) {
    HeadlessClipboard clip;
    EXPECT_FALSE(clip.HasText());
    EXPECT_FALSE(clip.OutsideText().has_value());

    clip.PutOutsideText("t");
    clip.SetRefuseOpen(true);
    EXPECT_FALSE(clip.Open());
    EXPECT_FALSE(clip.IsOpen());
    clip.SetRefuseOpen(false);

    // Text is announced but cannot be fetched, so callers have to check the result of GetText even
    // after HasText said yes.
    clip.SetWithholdData(true);
    EXPECT_TRUE(clip.HasText());
    ASSERT_TRUE(clip.Open());
    EXPECT_FALSE(clip.GetText().has_value());
    clip.Close();
    EXPECT_EQ(clip.Misuses(), 0);

    // Using a closed clipboard is counted and changes nothing.
    clip.SetText("ignored");
    clip.Close();
    // SetText and Close on the closed clipboard count one each.
    EXPECT_EQ(clip.Misuses(), 2);
    EXPECT_TRUE(clip.SetHistory().empty());
    EXPECT_EQ(clip.InsideText(), "t");
}

}  // namespace
