/*
 * Checks the text form of an install record: a header and a product line, then one line per entry
 * with its fields split by tabs. Entries are formatted and parsed back, and the parser is given
 * bad input of two grades. A bad entry line is counted and skipped while the rest still loads,
 * whereas a bad start refuses the whole record. The last test covers the folder name derived from
 * a product name.
 */
#include "installer/install_record.h"

#include <gtest/gtest.h>

namespace {

// Before tells three states apart: a former value, a former value that was empty, and no former
// value at all (nullopt). The round trip must keep them distinct.
RecordEntry Ini(std::optional<std::string> before) {
    RecordEntry e;
    e.Type = RecordEntry::Kind::kIni;
    e.Dos = "C:\\WINDOWS\\WIN.INI";
    e.Linux = "/d/c:/WINDOWS/WIN.INI";
    e.Section = "Tools";
    e.Key = "Editor";
    e.Before = std::move(before);
    e.Value = "C:\\APP\\APP.EXE";
    e.NewSection = RecordEntry::kSectionAddedWithBlank;
    return e;
}

TEST(InstallRecordTest, EveryEntryReadsBackAsWritten) {
    RecordEntry file;
    file.Type = RecordEntry::Kind::kFile;
    file.Dos = "C:\\APP\\100%.TXT";
    file.Linux = "/d/c:/APP/a\tb\nc%";  // bytes that would break the line
    // More than 32 bits hold (4294967295), so a narrower size anywhere on the way would show.
    file.Size = 12345678901;
    file.Sha256 = std::string(64, 'a');
    file.Replaces = true;
    RecordEntry folder;
    folder.Type = RecordEntry::Kind::kFolder;
    folder.Linux = "/data/applications";
    // Copies all fields of the finished file, but a writing line carries only the two paths and
    // the flag, not the size and digest.
    RecordEntry writing = file;
    writing.Type = RecordEntry::Kind::kWriting;
    RecordEntry run;
    run.Time = 1798201551;
    RecordEntry left;
    left.Type = RecordEntry::Kind::kLeft;
    left.Dos = "C:\\SHARED\\A.DLL";
    left.Linux = "/d/c:/SHARED/A.DLL";
    const std::vector<RecordEntry> entries = {run,        folder,  writing,           file,
                                              Ini("old"), Ini(""), Ini(std::nullopt), left};
    std::string bytes = RecordStart("My\tProduct");
    for (const RecordEntry& e : entries) {
        bytes += FormatRecordLine(e);
    }
    // Tab, line feed and percent sign are written as % and two hex digits, so that a byte of a
    // name cannot be taken for the end of a field or line.
    EXPECT_NE(bytes.find("a%09b%0Ac%25"), std::string::npos) << bytes;

    InstallRecord r;
    ASSERT_TRUE(ParseInstallRecord(bytes, &r));
    EXPECT_EQ(r.Product, "My\tProduct");
    EXPECT_EQ(r.Damaged, 0u);
    EXPECT_FALSE(r.CutShort);
    ASSERT_EQ(r.Entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Compared as lines, because a field that an entry's kind does not store, such as Size on
        // the writing entry, does not come back.
        EXPECT_EQ(FormatRecordLine(r.Entries[i]), FormatRecordLine(entries[i])) << i;
    }
    // Some fields are checked directly too, since anything the formatting itself loses would look
    // the same on both sides above.
    EXPECT_EQ(r.Entries[3].Linux, file.Linux);
    EXPECT_EQ(r.Entries[3].Size, file.Size);
    EXPECT_EQ(r.Entries[4].Before, std::optional<std::string>("old"));
    EXPECT_EQ(r.Entries[5].Before, std::optional<std::string>(""));
    EXPECT_EQ(r.Entries[6].Before, std::nullopt);
}

// A run killed while writing a line leaves it cut: it is passed over, as
// is every line that is not understood; the lines around it still count.
TEST(InstallRecordTest, DamagedAndCutLinesArePassedOver) {
    const std::string start = RecordStart("P");
    const std::string good = "folder\tC:\\A\t/d/c:/A\n";
    const std::string sha(64, 'b');
    const char* damaged[] = {
        "folder\tC:\\A\n",                  // a field short
        "folder\tC:\\A\trelative/A\n",      // not an absolute path
        "folder\tC:\\A\t/d/c:/A\textra\n",  // a field too many
        "writing\tC:\\A\t/d/c:/A\t2\n",     // not a flag
        "file\tC:\\A\t/d/c:/A\t-1\t"
        "bbbb\t0\n",  // size and digest
        "file\tC:\\A\t/d/c:/A\t01\t"
        "",                                // leading zero, cut
        "ini\tW\t/w\tS\t\t-\tv\t0\t0\n",   // no key
        "ini\tW\t/w\tS\tK\tx\tv\t0\t0\n",  // before neither - nor =
        "ini\tW\t/w\tS\tK\t-\tv\t0\t3\n",  // no such section change
        "folder\tC:\\%4\t/d\n",            // an escape cut short
        "folder\tC:\\%zz\t/d\n",           // no hex digits
        "folder\tC:\\\x01\t/d\n",          // a bare control byte
        "unknown\n",
    };
    // A good line on each side shows that the parser picks up again: one damaged line, two
    // entries.
    for (const char* line : damaged) {
        std::string text = line;
        // Ends the cut line, so that it counts as damaged; a last line without its line feed sets
        // CutShort instead, as checked after the loop.
        if (text.back() != '\n') {
            text += '\n';
        }
        InstallRecord r;
        ASSERT_TRUE(ParseInstallRecord(start + good + text + good, &r)) << line;
        EXPECT_EQ(r.Damaged, 1u) << line;
        EXPECT_EQ(r.Entries.size(), 2u) << line;
    }
    InstallRecord r;
    // The digest is whole, but the flag and the line feed are missing. Such a tail is neither an
    // entry nor counted in Damaged.
    ASSERT_TRUE(ParseInstallRecord(start + good + "file\tC:\\A\t/d/c:/A\t5\t" + sha, &r));
    EXPECT_TRUE(r.CutShort);
    EXPECT_EQ(r.Entries.size(), 1u);
    EXPECT_EQ(r.Damaged, 0u);
}

TEST(InstallRecordTest, ARecordWithoutHeaderOrProductIsRefused) {
    // In turn: nothing at all, another format number, a header without its line feed, no product
    // line, an empty product, and an entry where the product belongs.
    for (const std::string& bytes :
         {std::string(), std::string("install-record 2\nproduct\tP\n"),
          std::string("install-record 1"), std::string("install-record 1\n"),
          std::string("install-record 1\nproduct\t\n"),
          std::string("install-record 1\nfolder\tC:\\A\t/d/c:/A\n")}) {
        InstallRecord r;
        const Status refused = ParseInstallRecord(bytes, &r);
        EXPECT_EQ(refused.GetKind(), Status::Kind::kDamaged) << bytes;
        EXPECT_FALSE(refused.Message().empty());
    }
}

TEST(InstallRecordTest, FolderNamesAreSlugsWithTheNamesDigest) {
    EXPECT_EQ(RecordFolderName("Snipvault").substr(0, 10), "snipvault-");
    // Nine letters and a hyphen, then 16 characters of digest.
    EXPECT_EQ(RecordFolderName("Snipvault").size(), 10u + 16u);
    // Letters turn to lower case, and a run of characters other than letters and digits, such as
    // the two blanks, becomes one hyphen.
    EXPECT_EQ(RecordFolderName("My  Tool 2.0!").substr(0, 12), "my-tool-2-0-");
    // Nothing of this name can go into a slug, so a fixed word takes its place and no dots or
    // slashes reach the front of the folder name.
    EXPECT_EQ(RecordFolderName("../..").substr(0, 8), "product-");
    // The slug is cut at 32 characters, so the whole name stays at 32 + 1 + 16 = 49.
    EXPECT_EQ(RecordFolderName(std::string(100, 'x')).size(), 32u + 1u + 16u);
    // Names with the same slug still get folders of their own.
    EXPECT_NE(RecordFolderName("Tool"), RecordFolderName("TOOL"));
}

}  // namespace
