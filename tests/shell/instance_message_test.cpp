/*
 * Round-trips a posted message through its text form and checks that malformed or out-of-range
 * text is refused.
 */
#include "platform/window/instance_message.h"

#include <gtest/gtest.h>

namespace {

TEST(InstanceMessageTest, DecodesWhatIsEncodedAndRefusesEverythingElse) {
    PostedMessage m;
    ASSERT_TRUE(DecodeInstanceMessage(EncodeInstanceMessage({1031, 5, 0}), &m));
    EXPECT_EQ(m.Message, 1031u);
    EXPECT_EQ(m.WordParam, 5);
    EXPECT_EQ(m.LongParam, 0);
    // The extremes of all three fields fit, and a trailing line end is accepted.
    ASSERT_TRUE(DecodeInstanceMessage("4294967295 65535 -2147483648\r\n", &m));
    EXPECT_EQ(m.Message, 4294967295u);
    EXPECT_EQ(m.LongParam, INT32_MIN);

    for (const char* bad :
         {"", "1031 5", "1031 5 0 1", "1031  5 0", " 1031 5 0", "1031 65536 0", "4294967296 5 0",
          "1031 5 2147483648", "1031 -5 0", "1031 5 0x1", "1031 5 -", "99999999999999999999 5 0"}) {
        EXPECT_FALSE(DecodeInstanceMessage(bad, &m)) << bad;
    }
    // Leading zeros leave the value at 1, yet text this long is refused.
    EXPECT_FALSE(DecodeInstanceMessage(std::string(60, '0') + "1 5 0", &m));
}

}  // namespace
