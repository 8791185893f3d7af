/*
 * Checks the two conversions between a file's plain name and its compressed name, in which an
 * underscore stands for the last character. That character travels separately, as the missing
 * byte, and 0 means the underscore was appended and nothing was taken away. The second test feeds
 * the results of one conversion to the other.
 */
#include "platform/szdd/szdd_name.h"

#include <gtest/gtest.h>

namespace {

TEST(SzddNameTest, ExpandedNames) {
    struct Case {
        const char* path;
        bool compressed;
        char missing;
        const char* expected;
    };
    const Case cases[] = {
        {"COMPRESS.EX_", true, 'E', "COMPRESS.EXE"},
        {"A:\\DISK1\\COMPRESS.EX_", true, 'E', "A:\\DISK1\\COMPRESS.EXE"},
        {"disk1/compress.ex_", true, 'E', "disk1/compress.exe"},  // case follows the name
        {"SETUP.IN_", true, 'i', "SETUP.INI"},
        {"data.tx_", true, '1', "data.tx1"},
        {"foo.txt_", true, 0, "foo.txt"},              // mscompress appends and records nothing
        {"README", true, 'E', "README"},               // no underscore: unchanged
        {"COMPRESS.EX_", false, 'E', "COMPRESS.EX_"},  // a plain file keeps its name
        {"dir_/", true, 'X', "dir_/"},
        {"EVIL.EX_", true, '/', "EVIL.EX_"},  // never a path separator
        {"EVIL.EX_", true, '\\', "EVIL.EX_"},
        {"EVIL.EX_", true, '\n', "EVIL.EX_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SzddExpandedName(c.path, c.compressed, static_cast<uint8_t>(c.missing)),
                  c.expected)
            << c.path;
    }
}

TEST(SzddNameTest, CompressedNamesRoundTrip) {
    struct Case {
        const char* path;
        const char* expected;
        char missing;
    };
    // Where the last character cannot be given up, as with a multi-byte character or a closing
    // slash, the underscore is appended and 0 recorded.
    const Case cases[] = {
        {"X.EXE", "X.EX_", 'E'},
        {"dir/readme.txt", "dir/readme.tx_", 't'},
        {"README", "READM_", 'E'},
        {"caf\xC3\xA9", "caf\xC3\xA9_", 0},  // a multi-byte character is not split
        {"dir/", "dir/_", 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that leaves it unset fails even where 0 is
        // due.
        uint8_t missing = 0xAA;
        std::string name = SzddCompressedName(c.path, &missing);
        EXPECT_EQ(name, c.expected) << c.path;
        EXPECT_EQ(missing, static_cast<uint8_t>(c.missing)) << c.path;
        EXPECT_EQ(SzddExpandedName(name, true, missing), c.path);
    }
}

}  // namespace
