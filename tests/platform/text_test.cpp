/*
 * Tests the helpers that cut, convert and check text held as bytes. Most run a table of inputs
 * through one function and name the failing row in the message. Lengths are counted in bytes
 * throughout, and input that is not UTF-8 must come through without being lost. The copying test
 * is a sequence instead: its steps share one buffer, so their order matters.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One row for Bounded: Max is a limit in bytes, not characters, and Name labels the row when it
// fails.
struct BoundCase {
    const char* Name;
    std::string Src;
    size_t Max;
    std::string Want;
};

TEST(TextTest, BoundedCutsOnCharacterBoundaries) {
    const BoundCase cases[] = {
        {"fits", "abc", 5, "abc"},
        {"exact", "abc", 3, "abc"},
        {"ascii cut", "abcdef", 4, "abcd"},
        {"zero", "abc", 0, ""},
        {"two-byte kept whole", "a\xC3\xA9", 3, "a\xC3\xA9"},
        {"two-byte not split", "a\xC3\xA9", 2, "a"},
        {"three-byte not split", "ab\xE2\x82\xAC", 4, "ab"},
        {"four-byte not split", "\xF0\x9F\x98\x80x", 3, ""},
        {"four-byte then cut", "\xF0\x9F\x98\x80xy", 5, "\xF0\x9F\x98\x80x"},
        {"stray byte counts alone", "a\x80\x80z", 3, "a\x80\x80"},
        {"cp1252 byte counts alone", "caf\xE9s", 4, "caf\xE9"},
        {"truncated lead before cut", "ab\xE2\x82", 3, "ab\xE2"},
    };
    for (const auto& c : cases) {
        // A character that would cross the limit is dropped whole: "ab" plus a three-byte sign
        // with Max 4 gives "ab", not four bytes. Bytes that form no complete character count one
        // by one, so the cut-off sequence E2 82 after "ab" may be split at 3.
        EXPECT_EQ(Bounded(c.Src, c.Max), c.Want) << c.Name;
    }
}

TEST(TextTest, CopyBoundedFillsFixedArrays) {
    char buf[6];
    // The filler shows which bytes a call leaves alone.
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(CopyBounded(buf, sizeof buf, "hello world"), 5u);
    EXPECT_STREQ(buf, "hello");

    // Width counts the terminator: a 3-byte character does not fit in 5 + NUL
    // after "abc".
    EXPECT_EQ(CopyBounded(buf, sizeof buf, "abc\xE2\x82\xAC"), 3u);
    EXPECT_STREQ(buf, "abc");

    std::memset(buf, 'X', sizeof buf);
    // A width of 1 has room for the terminator only, so nothing is copied and the byte after it
    // keeps its filler.
    EXPECT_EQ(CopyBounded(buf, 1, "abc"), 0u);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], 'X');

    // With width 0 not even a terminator may be written; the zero seen next comes from the call
    // before.
    EXPECT_EQ(CopyBounded(buf, 0, "abc"), 0u);
    EXPECT_EQ(buf[0], '\0');  // untouched from before
}

TEST(TextTest, LineEndConversions) {
    struct Case {
        std::string In, Crlf, Lf;
    };
    const Case cases[] = {
        {"", "", ""},
        {"a\nb", "a\r\nb", "a\nb"},
        {"a\r\nb", "a\r\nb", "a\nb"},
        {"\n\n", "\r\n\r\n", "\n\n"},
        {"\r\n\n", "\r\n\r\n", "\n\n"},
        {"a\rb", "a\rb", "a\rb"},
        {"a\r", "a\r", "a\r"},
        {"x\r\r\ny", "x\r\r\ny", "x\r\ny"},
        {"end\n", "end\r\n", "end\n"},
    };
    for (const auto& c : cases) {
        // An LF that already has a CR before it gets no second one, and a lone CR is left as it
        // is.
        EXPECT_EQ(LfToCrLf(c.In), c.Crlf) << testing::PrintToString(c.In);
        // Only the CR directly before an LF goes: "x", CR, CR, LF, "y" keeps its first CR.
        EXPECT_EQ(CrLfToLf(c.In), c.Lf) << testing::PrintToString(c.In);
    }
    // Round trip of text that already uses CR LF.
    EXPECT_EQ(LfToCrLf(CrLfToLf("one\r\ntwo\r\n")), "one\r\ntwo\r\n");
}

TEST(TextTest, Utf8Validity) {
    struct Case {
        std::string In;
        bool Valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xC3", false},              // truncated
        {"\x80", false},              // lone continuation
        {"caf\xE9", false},           // Windows-1252
    };
    for (const auto& c : cases) {
        // Both overlong rows would decode to U+002F, which has a one-byte form; UTF-8 allows only
        // the shortest form.
        EXPECT_EQ(IsValidUtf8(c.In), c.Valid) << testing::PrintToString(c.In);
    }
}

TEST(TextTest, ShowAsTextDecodesWindows1252) {
    struct Case {
        std::string In, Want;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},                        // valid UTF-8 stays
        {"caf\xE9", "caf\xC3\xA9"},                            // é
        {"\x80 5", "\xE2\x82\xAC 5"},                          // €
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},  // curly quotes
        {"\x81", "\xC2\x81"},                                  // undefined: C1 control
        {"\xFF", "\xC3\xBF"},                                  // ÿ
        {"mixed \xC3\xA9 and \xE9", "mixed \xC3\x83\xC2\xA9 and \xC3\xA9"},
    };
    for (const auto& c : cases) {
        // The choice is made for the whole string, not byte by byte. In the last row the single E9
        // makes all of it Windows-1252, so the valid pair C3 A9 comes out as two characters.
        EXPECT_EQ(ShowAsText(c.In), c.Want) << testing::PrintToString(c.In);
        // The result is valid UTF-8 itself, so showing it a second time changes nothing.
        EXPECT_TRUE(IsValidUtf8(ShowAsText(c.In)));
    }
}

}  // namespace
