/*
 * Checks the text helpers behind the desktop files: quoting a command for the Exec key, escaping
 * string values, turning a menu name into part of a file name, and splitting DOS command lines.
 * Each helper is called on its own with fixed inputs, and nothing is written to disk.
 */
#include "platform/desktop/desktop_entry_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/desktop/command_words.h"

namespace {

TEST(DesktopEntryTextTest, ExecWordsAreQuotedAndEscaped) {
    struct Case {
        std::vector<std::string> Words;
        const char* Want;  // as it stands in the file
    };
    // One backslash in a word becomes two by quoting and four by the string escape, which the C++
    // literal shows as eight. A tab is escaped in the second step only, so it has a single
    // backslash. A percent sign is doubled, as it would otherwise start a field code, but needs no
    // quotes.
    const Case cases[] = {
        {{"/usr/bin/app", "-x"}, "/usr/bin/app -x"},
        {{"/home/u/My Drive/APP.EXE"}, "\"/home/u/My Drive/APP.EXE\""},
        // Inside quotes " ` $ \ get a backslash; the string escape then
        // doubles every backslash.
        {{"a\"b"}, "\"a\\\\\"b\""},
        {{"C:\\APP\\APP.EXE"}, "\"C:\\\\\\\\APP\\\\\\\\APP.EXE\""},
        {{"$HOME", "`x`"}, "\"\\\\$HOME\" \"\\\\`x\\\\`\""},
        {{"it's"}, "\"it's\""},
        {{"100%"}, "100%%"},
        {{"a %f b"}, "\"a %%f b\""},
        {{"x", ""}, "x \"\""},
        {{"a;b", "c|d", "e>f", "(g)", "h*?", "#i", "~j", "k&l"},
         "\"a;b\" \"c|d\" \"e>f\" \"(g)\" \"h*?\" \"#i\" \"~j\" \"k&l\""},
        {{"tab\there"}, "\"tab\\there\""},
        {{"caf\xC3\xA9"}, "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExecValue(c.Words), c.Want) << c.Want;
    }
}

TEST(DesktopEntryTextTest, StringValuesHoldNoLineBreak) {
    EXPECT_EQ(EscapeDesktopValue("a\\b"), "a\\\\b");
    EXPECT_EQ(EscapeDesktopValue("a\nb\r\tc"), "a\\nb\\r\\tc");
    // Only the leading blank turns into \s; inner and trailing blanks stay as they are.
    EXPECT_EQ(EscapeDesktopValue(" lead and inner "), "\\slead and inner ");
    EXPECT_EQ(EscapeDesktopValue("100% [x]=y;"), "100% [x]=y;");
}

TEST(DesktopEntryTextTest, FileNamePartsAreSafeAndDistinct) {
    struct Case {
        const char* Name;
        const char* Want;  // nullptr: only the shape is checked
    };
    const Case cases[] = {
        {"Tools", "tools"},
        {"TOOLS", "tools"},
        {"my-app2", "my-app2"},
        {"My Tools", nullptr},
        {"../../etc/passwd", nullptr},
        {"a/b", nullptr},
        {"..", nullptr},
        {"100%", nullptr},
        {"\"quoted\"", nullptr},
        {"Caf\xC3\xA9", nullptr},
        {"\xE6\x97\xA5\xE6\x9C\xAC", nullptr},
        {"", nullptr},
        {"a_b.c", nullptr},
        {"A very long group name that goes on and on and on", nullptr},
    };
    std::set<std::string> seen;
    for (const auto& c : cases) {
        const std::string part = FileNamePart(c.Name);
        if (c.Want != nullptr) {
            EXPECT_EQ(part, c.Want);
        }
        EXPECT_FALSE(part.empty());
        EXPECT_LE(part.size(), 49u) << c.Name;
        EXPECT_EQ(part.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string::npos)
            << c.Name << " -> " << part;
        // TOOLS gives the same part as Tools by design, so it is kept out of the check that all
        // parts differ.
        if (std::string(c.Name) != "TOOLS") {
            EXPECT_TRUE(seen.insert(part).second) << c.Name << " -> " << part;
        }
    }
    // Names that differ in more than case get different parts.
    EXPECT_NE(FileNamePart("My Tools"), FileNamePart("My-Tools"));
    EXPECT_NE(FileNamePart("a/b"), FileNamePart("a b"));
    EXPECT_EQ(FileNamePart("My Tools"), FileNamePart("MY TOOLS"));
}

TEST(DesktopEntryTextTest, CommandWords) {
    using Words = std::vector<std::string>;
    // Runs of blanks and tabs separate words, and a backslash is an ordinary character. Quotes are
    // dropped but hold blanks together even inside a word, so a"b c"d is the one word ab cd.
    EXPECT_EQ(SplitCommandWords("C:\\APP\\APP.EXE  C:\\APP\\README.TXT"),
              (Words{"C:\\APP\\APP.EXE", "C:\\APP\\README.TXT"}));
    EXPECT_EQ(SplitCommandWords(" \"C:\\MY APP\\A.EXE\" /p\t\"\" "),
              (Words{"C:\\MY APP\\A.EXE", "/p", ""}));
    EXPECT_EQ(SplitCommandWords("a\"b c\"d"), (Words{"ab cd"}));
    EXPECT_EQ(SplitCommandWords("  "), Words{});

    // Absolute means a letter, a colon and then either slash; C:APP lacks the slash.
    EXPECT_TRUE(IsAbsoluteDosPath("C:\\APP"));
    EXPECT_TRUE(IsAbsoluteDosPath("d:/x"));
    EXPECT_FALSE(IsAbsoluteDosPath("C:APP"));
    EXPECT_FALSE(IsAbsoluteDosPath("APP.EXE"));
    EXPECT_FALSE(IsAbsoluteDosPath("/usr/bin"));
    EXPECT_FALSE(IsAbsoluteDosPath("1:\\x"));

    // The title is the last path component without its extension. A leading dot starts no
    // extension, and a path without a last component comes back whole.
    EXPECT_EQ(ProgramTitle("C:\\APP\\APP.EXE"), "APP");
    EXPECT_EQ(ProgramTitle("NOTEPAD.EXE"), "NOTEPAD");
    EXPECT_EQ(ProgramTitle("/opt/x/run.sh"), "run");
    EXPECT_EQ(ProgramTitle("C:\\.profile"), ".profile");
    EXPECT_EQ(ProgramTitle("C:\\"), "C:\\");
}

}  // namespace
