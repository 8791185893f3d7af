#include "script/compare_no_case.h"

#include <gtest/gtest.h>

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(CompareNoCaseTest, FoldsOnlyAToZ) {
    struct Case {
        const char* A;
        const char* B;
        int Sign;
    };
    const Case cases[] = {
        {"disk1", "DISK1", 0},
        {"abc", "ABD", -1},
        {"ABD", "abc", 1},
        {"AB", "ABC", -1},  // a prefix sorts first
        {"", "A", -1},
        {"", "", 0},
        {"_", "a", 1},                // a folds to A (0x41), below '_' (0x5F)
        {"\xC3\xA9", "\xC3\x89", 1},  // accented letters are not folded
        {"\x80", "z", 1},             // bytes compare unsigned
        {"[", "z", 1},                // '[' (0x5B) is above 'Z' once z is folded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareNoCase(c.A, c.B)), c.Sign) << c.A << " vs " << c.B;
    }
}

}  // namespace
