/*
 * Has the backdrop painted into a recorder and compares what was recorded, so no window is needed.
 * One test works out each band's place and shade again from the height alone. The other fixes a
 * 1024 by 768 area and checks the order, places, fonts and colours of the three texts.
 */
#include "installer/backdrop.h"

#include <gtest/gtest.h>

namespace {

TEST(BackdropTest, BandsFadeFromBlueToBlackInStepsOfHDiv256) {
    ScriptRoot script;
    script.BannerTitle = "Snipvault";
    script.BannerFooter = "Copyright";
    struct Case {
        int height;
        int step;
    };
    // The step is height / 256 but at least 1: 200 gives 0, so 1, and 767 gives 2. There the 384th
    // band ends at 768, one row below the area.
    for (const Case c : {Case{200, 1}, Case{1024, 4}, Case{1, 1}, Case{767, 2}}) {
        SCOPED_TRACE(c.height);
        PaintRecorder p;
        PaintBackdrop(p, {0, 0, 1280, c.height}, script);
        const auto fills = p.Fills();
        ASSERT_EQ(static_cast<int>(fills.size()), (c.height + c.step - 1) / c.step);
        for (size_t i = 0; i < fills.size(); ++i) {
            const int y = static_cast<int>(i) * c.step;
            EXPECT_EQ(fills[i].Rect, (WindowRect{0, y, 1280, y + c.step}));
            const int blue = 255 - (y + c.step) * 255 / c.height;
            EXPECT_EQ(fills[i].Colour, (Rgb{0, 0, static_cast<uint8_t>(blue)}));
        }
        // A single row is both first and last band, so it is already black.
        if (c.height > 1) {
            EXPECT_GT(fills.front().Colour.Blue, 250);
        }
        EXPECT_EQ(fills.back().Colour.Blue, 0);
    }
}

TEST(BackdropTest, TitleTwiceWithItsShadowThenTheFooter) {
    ScriptRoot script;
    script.BannerTitle = "Snipvault";
    script.BannerFooter = "Copyright";
    PaintRecorder p;
    PaintBackdrop(p, {0, 0, 1024, 768}, script);
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 3u);
    // 768 / 7 is 109, the height of the title's rectangle too.
    const FontSpec title{768 / 7, 0, 700, true, "Times New Roman"};
    EXPECT_EQ(texts[0].Text, "Snipvault");
    EXPECT_EQ(texts[0].Rect, (WindowRect{0, 38, 1024, 38 + 109}));
    EXPECT_EQ(texts[0].Colour, kBlackBrush);
    EXPECT_EQ(texts[0].Font, title);
    EXPECT_EQ(texts[1].Rect, (WindowRect{-3, 35, 1021, 35 + 109}));
    EXPECT_EQ(texts[1].Colour, kWhiteBrush);
    EXPECT_EQ(texts[2].Text, "Copyright");
    EXPECT_EQ(texts[2].Rect, (WindowRect{-3, 768 - 76, 1021, 768 - 38}));
    EXPECT_EQ(texts[2].Font, (FontSpec{38, 19, 700, true, "Times New Roman"}));
    EXPECT_EQ(texts[2].Colour, kWhiteBrush);
    for (const auto& t : texts) {
        EXPECT_EQ(t.Background, BackgroundMode::Transparent);
        EXPECT_EQ(t.Flags, DT_CENTER | DT_VCENTER);
    }
}

}  // namespace
