/*
 * Feeds small manifests through the parser, and where needed the script assembler, and compares
 * the outcome with exact codes or the start of an error text. Refused input goes through Refusal,
 * which reports the first stage that fails. Accepted input is parsed directly, so that the filled
 * Manifest can be inspected. The last test covers the text quoting by itself, formatting a string
 * and parsing it back.
 */
#include "tools/mkinstall/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/mkinstall/manifest_text.h"
#include "tools/mkinstall/script_builder.h"

namespace {

// Parses and assembles; answers the error text ("" when none).
std::string Refusal(const std::string& text) {
    // A parse fault returns early, so AssembleScript only sees a manifest that parsed. Faults of
    // either stage come back in the same form.
    Manifest m;
    if (const Status status = ParseManifest(text, "app.mf", &m); !status) {
        return status.ToString();
    }
    std::vector<const ManifestFile*> files;
    return AssembleScript(&m, "app.mf", &files).ToString();
}

TEST(ManifestParseTest, ErrorsNameTheFileTheLineAndTheFault) {
    using namespace std::string_literals;
    struct Case {
        // A std::string, not a char pointer, so that the case with a zero byte inside keeps the
        // bytes after it.
        std::string Text;
        // Only the start of the message, so a case may stop before wording it does not care about.
        const char* Error;
    };
    const Case cases[] = {
        {"name = X\n", "app.mf:1: 'name' before any [section]"},
        {"[setup]\n\n[disks]\n", "app.mf:3: unknown section [disks]"},
        {"[setup]\nbanner title\n", "app.mf:2: expected 'key = value' or a [section]"},
        {"[file]\nname = A\nsizes = 3\n", "app.mf:3: unknown key 'sizes'"},
        {"[file]\nname = A\nName = B\n", "app.mf:3: 'name' given twice in one section"},
        {"[file]\r\nsize = 12x\r\n", "app.mf:2: size: expected a number from -2147483648"},
        {"[file]\nsize = 2147483648\n", "app.mf:2: size: expected a number"},
        {"[file]\ndest = attic\n", "app.mf:2: dest: unknown code 'attic'"},
        {"[file]\ncondition = optional 4\n", "app.mf:2: condition: unknown code"},
        {"[setup]\n[setup]\n", "app.mf:2: a second [setup] section"},
        {"; items need a group\n[item]\n", "app.mf:2: an [item] before any [group]"},
        {"[disk]\nprompt = \"Disk 1\n", "app.mf:2: prompt: missing closing quote"},
        {"[disk]\nprompt = \"a\\qb\"\n", "app.mf:2: prompt: unknown escape \\q"},
        {"[disk]\nprompt = \"a\\x00\"\n", "app.mf:2: prompt: a text cannot hold a zero byte"},
        {"[setup]\nfile list = limit 10, order random\n", "app.mf:2: file list: order is"},
        {"[disk]\n\nprompt = a\0b\n"s, "app.mf:3: prompt: a text cannot hold a zero byte"},
        {"[group\n", "app.mf:1: a section header ends with ']'"},
        {"\xEF\xBB\xBF[file]\ndest = attic\n", "app.mf:2: dest: unknown code 'attic'"},
        {"[setup]\n\xEF\xBB\xBF[file]\n", "app.mf:2: expected 'key = value' or a [section]"},
        {"[file]\nname = A.EX_\n\n[file]\nname = a.ex_\n",
         "app.mf:4: a second file 'a.ex_' (the first is on line 1)"},
        {"[ini]\nfile = WIN.INI\nsection = S\nkey = K\n[ini]\nfile = win.ini\nsection = s\nkey = "
         "k\n",
         "app.mf:5: a second INI entry"},
    };
    for (const Case& c : cases) {
        std::string err = Refusal(c.Text);
        // rfind with position 0 can match only at the very start, so this is a prefix test; a
        // match further on gives npos.
        EXPECT_EQ(err.rfind(c.Error, 0), 0u) << "for\n" << c.Text << "got: " << err;
    }
}

TEST(ManifestParseTest, DuplicatesAllowedOrKeptAsListed) {
    // A and a differ only in case and would count as a second file without the setting.
    EXPECT_EQ(Refusal("[setup]\nfile list = duplicates yes\n[file]\nname = A\n[file]\nname = a\n"),
              "");
    EXPECT_EQ(Refusal("[setup]\nfile list = order as listed\n[file]\nname = A\n[file]\nname = A\n"),
              "");
}

TEST(ManifestParseTest, CodesByMeaningOrNumber) {
    struct Case {
        const char* Line;
        // A pointer to member lets one table check different fields of the record.
        int16_t ScriptFile::*Field;
        int16_t Expected;
    };
    const Case cases[] = {
        {"dest = target", &ScriptFile::DestKind, 310},
        {"dest = Target  Root", &ScriptFile::DestKind, 313},
        {"dest = source", &ScriptFile::DestKind, 409},
        {"dest = 312", &ScriptFile::DestKind, 312},
        {"dest = -7", &ScriptFile::DestKind, -7},
        {"condition = optional 2", &ScriptFile::Group, 212},
        {"condition = required", &ScriptFile::Group, 210},
        {"condition = always", &ScriptFile::Group, 210},
        {"condition = 214", &ScriptFile::Group, 214},
    };
    for (const Case& c : cases) {
        Manifest m;
        const Status status = ParseManifest(std::string("[file]\n") + c.Line + "\n", "m", &m);
        // Must stop here on failure: Files[0] below needs the parsed entry.
        ASSERT_TRUE(status) << status.ToString();
        // Names ignore case and extra blanks, so "Target  Root" gives 313; a plain number is
        // stored unchanged, even -7.
        EXPECT_EQ((*m.Files[0].Record).*c.Field, c.Expected) << c.Line;
    }
}

TEST(ManifestParseTest, ItemsBelongToTheGroupBeforeThem) {
    Manifest m;
    const Status status = ParseManifest(
        "[group]\nname = A\n[item]\nname = one\ncommand base = as is\n"
        "[group]\nname = B\n[item]\nname = two\n[item]\nname = three\n",
        "m", &m);
    ASSERT_TRUE(status) << status.ToString();
    ASSERT_EQ(m.Groups.size(), 2u);
    EXPECT_EQ(m.Groups[0].Items.size(), 1u);
    // "as is" is stored as code 213.
    EXPECT_EQ(m.Groups[0].Items[0].Record->CommandKind, 213);
    EXPECT_EQ(m.Groups[1].Items.size(), 2u);
}

TEST(ManifestTextTest, TextsReadBackAsThemselves) {
    const std::string texts[] = {
        "C:\\APP\\",  // backslashes stay bare
        "plain words",
        " leading blank",
        "trailing blank ",
        "\"quoted\"",
        "line one\r\nline two\ttab",
        "caf\xC3\xA9",  // UTF-8 stays readable
        "\xE9t\xE9",    // Windows-1252 bytes are escaped
        "semi ; colon = equals # hash",
    };
    for (const std::string& t : texts) {
        std::string formatted = FormatText(t);
        // A manifest is read line by line, so a text with line breaks must be escaped onto one
        // line.
        EXPECT_EQ(formatted.find_first_of("\r\n"), std::string::npos) << t;
        std::string back;
        const Status status = ParseText(formatted, &back);
        ASSERT_TRUE(status) << formatted << ": " << status.ToString();
        EXPECT_EQ(back, t);
    }
    // The round trip would also pass with needless quoting, so the bare form is pinned here.
    EXPECT_EQ(FormatText("C:\\APP"), "C:\\APP");
    EXPECT_EQ(FormatText(""), "");
}

}  // namespace
