/*
 * Checks the reading and writing of INI files on two levels. ProfileText works in memory: Parse
 * takes the bytes, Get, Set and Remove act on entries, and Serialize gives the bytes back, so
 * untouched lines must come out exactly as they went in. The GetPrivateProfileString and
 * WritePrivateProfileString functions do the same on a file named by its path, adding defaults,
 * size bounds and the handling of links, modes and odd files. Most tests run a table of cases,
 * each from a fresh text. Refused writes are checked twice, by their result and by the unchanged
 * bytes.
 */
#include "platform/files/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "temp_dir.h"

namespace {

// One text with the awkward forms together: a section that appears twice in different case, blanks
// and a tab around values, quotes, a second '=', a commented key, a line without '=' and a last
// line without a line end.
const char kSample[] =
    "; settings\r\n"
    "[LastFile]\r\n"
    "LastFile=c:\\data\\notes.CDF\r\n"
    "\r\n"
    "[lastposition]\r\n"
    "  LastX = 120 \r\n"
    "LastY=\t-5\r\n"
    "Note=two  words here\r\n"
    "Quoted=\" padded \"\r\n"
    "Eq=a=b\r\n"
    ";LastZ=7\r\n"
    "NoEquals\r\n"
    "Empty=\r\n"
    "[LastPosition]\r\n"
    "LastX=999\r\n"
    "Later=only in the second\r\n"
    "[OnTop]\r\n"
    "OnTopStatus=FALSE";

TEST(ProfileFileTest, ReadCases) {
    const ProfileText p = ProfileText::Parse(kSample);
    // `want` is nullopt where no such entry is found, which is not the same as the empty string
    // that `Empty=` gives.
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"LastFile", "LastFile", "c:\\data\\notes.CDF"},
        {"LASTFILE", "lastfile", "c:\\data\\notes.CDF"},  // case-insensitive
        {"LastPosition", "LastX", "120"},                 // blanks trimmed, first section wins
        {"LastPosition", "LastY", "-5"},
        {"LastPosition", "Note", "two  words here"},  // inner blanks kept
        {"LastPosition", "Quoted", " padded "},       // one pair of quotes removed
        {"LastPosition", "Eq", "a=b"},                // the first '=' splits
        {"LastPosition", "Empty", ""},
        {"LastPosition", "LastZ", std::nullopt},  // commented out
        {"LastPosition", ";LastZ", std::nullopt},
        {"LastPosition", "NoEquals", std::nullopt},
        {"LastPosition", "Later", std::nullopt},  // only the first section counts
        {"OnTop", "OnTopStatus", "FALSE"},        // last line without a line end
        {"OnTop", "Missing", std::nullopt},
        {"Missing", "LastX", std::nullopt},
        {"settings", "x", std::nullopt},
        {" OnTop ", "\tOnTopStatus ", "FALSE"},  // names are trimmed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.Get(c.section, c.key), c.want) << c.section << "/" << c.key;
    }
    EXPECT_EQ(p.Serialize(), kSample);  // parsing keeps every byte

    // A byte-order mark before the first header, LF line ends, blanks around
    // the section name.
    const ProfileText q = ProfileText::Parse("\xEF\xBB\xBF[ A ]\nk='v'\n");
    // Three things at once: the mark does not hide the header, `[ A ]` matches `a`, and single
    // quotes come off a value just as double ones do.
    EXPECT_EQ(q.Get("a", "K"), "v");

    // Lines that end in a lone CR are lines too.
    const ProfileText r = ProfileText::Parse("[A]\rx=1\r[B]\rx=2\r");
    EXPECT_EQ(r.Get("A", "x"), "1");
    EXPECT_EQ(r.Get("B", "x"), "2");
}

TEST(ProfileFileTest, ReadFromFileWithDefaultsAndBounds) {
    TempDir dir;
    const std::string path = dir.File("SNIPVAUL.INI");
    EXPECT_EQ(GetPrivateProfileString("OnTop", "OnTopStatus", "TRUE", 6, path), "TRUE");  // no file
    WriteFileBytes(path, kSample);
    // The size counts the terminating zero, as in the Windows call: 6 leaves room for the 5
    // letters of FALSE, and 5 cuts it to FALS.
    EXPECT_EQ(GetPrivateProfileString("OnTop", "OnTopStatus", "TRUE", 6, path), "FALSE");
    EXPECT_EQ(GetPrivateProfileString("OnTop", "Nope", "TRUE", 6, path), "TRUE");
    EXPECT_EQ(GetPrivateProfileString("OnTop", "OnTopStatus", "TRUE", 5, path), "FALS");
    EXPECT_EQ(GetPrivateProfileString("OnTop", "Nope", "TRUE", 3, path), "TR");  // default bounded
    // With a size of 0 there is no room even for the terminator, so the result is empty although
    // the key exists.
    EXPECT_EQ(GetPrivateProfileString("OnTop", "OnTopStatus", "TRUE", 0, path), "");

    WriteFileBytes(path, "[s]\r\nk=ab\xC3\xA9\r\n");
    // A size of 4 leaves 3 bytes, but the value is `ab` and a two-byte UTF-8 character. Cutting at
    // 3 would leave half of it, so the result stops at 2.
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", 4, path), "ab");  // é not split

    // Five bytes hold exactly the 4 of the value and the terminator, so here the two-byte
    // character fits.
    char buf[5];
    // The count returned is the bytes copied without the terminator: 4 for a buffer of 5, also
    // when a longer default is cut.
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, sizeof buf, path), 4u);
    EXPECT_STREQ(buf, "ab\xC3\xA9");
    EXPECT_EQ(GetPrivateProfileString("s", "x", "dflt-long", buf, sizeof buf, path), 4u);
    EXPECT_STREQ(buf, "dflt");
    // A default loses its trailing blanks, and keeps its leading ones.
    EXPECT_EQ(GetPrivateProfileString("s", "x", " 10 \t ", 20, path), " 10");
}

TEST(ProfileFileTest, WriteCases) {
    // `before` is the file, then comes the entry to set, and `after` is the whole expected file,
    // so a change to any other byte fails the case.
    struct Case {
        const char* name;
        std::string before;
        const char *section, *key, *value;
        std::string after;
    };
    // A replaced line keeps its blanks around the key and '=' and its own line end, but `; old`
    // goes, being part of the value. A new key follows the last line of its section that is not
    // blank. A new section gets a blank line before it unless the file is empty or ends in one.
    // New lines take the file's kind of line end.
    const Case cases[] = {
        {"empty file", "", "OnTop", "OnTopStatus", "TRUE", "[OnTop]\r\nOnTopStatus=TRUE\r\n"},
        {"replace in place", "; c\r\n[A]\r\nx=1\r\ny=2\r\n[B]\r\nx=3\r\n", "a", "X", "9",
         "; c\r\n[A]\r\nx=9\r\ny=2\r\n[B]\r\nx=3\r\n"},
        {"replace keeps spacing", "[A]\r\n  x = 1 ; old\r\n", "A", "x", "2", "[A]\r\n  x = 2\r\n"},
        {"new key after the section's last line", "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n", "A",
         "z", "3", "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in the first of two sections", "[A]\r\nx=1\r\n[a]\r\n", "A", "y", "2",
         "[A]\r\nx=1\r\ny=2\r\n[a]\r\n"},
        {"new section at the end", "[A]\r\nx=1\r\n", "B", "y", "2",
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"LF file stays LF", "[A]\nx=1\n", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"LF file new section", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"no final line end", "[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2"},
        {"no final line end, new section", "[A]\r\nx=1", "B", "y", "",
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=\r\n"},
        {"mixed line ends kept", "[A]\nx=1\r\ny=2\n", "A", "x", "5", "[A]\nx=5\r\ny=2\n"},
        {"after a blank last line", "[A]\r\nx=1\r\n\r\n", "B", "k", "v",
         "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"comment-only file", "; only\r\n", "S", "k", "v", "; only\r\n\r\n[S]\r\nk=v\r\n"},
        {"CR file: new key in its section", "[A]\rx=1\r[B]\ry=2\r", "A", "z", "3",
         "[A]\rx=1\rz=3\r[B]\ry=2\r"},
        {"CR file: replace in place", "[A]\rx=1\r[B]\ry=2\r", "B", "y", "5",
         "[A]\rx=1\r[B]\ry=5\r"},
        {"CR file: new section", "[A]\rx=1\r", "B", "k", "v", "[A]\rx=1\r\r[B]\rk=v\r"},
    };
    for (const auto& c : cases) {
        ProfileText p = ProfileText::Parse(c.before);
        EXPECT_TRUE(p.Set(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(p.Serialize(), c.after) << c.name;
        // The result is parsed again and asked for the entry, so a text that looks right but
        // cannot be read back fails too.
        EXPECT_EQ(ProfileText::Parse(p.Serialize()).Get(c.section, c.key), c.value) << c.name;
    }
}

TEST(ProfileFileTest, EntriesThatWouldBreakTheFileAreRefused) {
    struct Case {
        const char *section, *key, *value;
    };
    // Each of these would be read back as something else: `k=j` as the key `k`, `;k` as a comment,
    // `[k]` as a header, and `A]x` as a section that ends early.
    const Case cases[] = {
        {"A", "k", "v\r\n[boot]\r\nshell=x"},  // a value may not add lines
        {"A", "k", "v\n"},
        {"A]x", "k", "v"},
        {"A\r\n", "k", "v"},
        {"A", "k=j", "v"},
        {"A", "", "v"},
        {"A", ";k", "v"},
        {"A", "[k]", "v"},
        {"A", "k\n", "v"},
    };
    const std::string before = "[A]\r\nk=1\r\n";
    for (const auto& c : cases) {
        // Parsed anew for each case, so that one entry wrongly let in does not disturb the cases
        // after it.
        ProfileText p = ProfileText::Parse(before);
        EXPECT_FALSE(p.Set(c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_EQ(p.Serialize(), before);
    }
}

TEST(ProfileFileTest, RefusedEntriesLeaveTheFileAsItWas) {
    using namespace std::string_literals;
    // The fields are std::string and not char pointers because some cases hold a zero byte. With
    // the s suffix the literal keeps its full length; a char pointer would end at the zero and
    // hide the rest.
    struct Case {
        std::string section, key, value;
    };
    // What a script could use to add lines or entries to another program's
    // file, or to cut its own entry short.
    const Case cases[] = {
        {"windows", "load", "x\r\n[boot]\r\nshell=evil.exe"},
        {"windows", "load", "x\nrun=evil.exe"},
        {"windows", "load", "x\rrun=evil.exe"},
        {"windows", "load", "x\0run=evil.exe"s},
        {"windows", "lo\0ad"s, "x"},
        {"windows", "run=evil.exe;", "x"},
        {"windows", "load\r\nrun", "evil.exe"},
        {"boot]\r\nshell=evil.exe\r\n[x", "k", "v"},
        {"boot]shell=evil.exe", "k", "v"},
        {"win\0dows"s, "load", "x"},
        {"windows\n", "load", "x"},
    };
    TempDir dir;
    const std::string path = dir.File("WIN.INI");
    // The text ends without a line end, so a rewrite that tidied the file would show up as well.
    const std::string before = "; system\r\n[windows]\r\nload=\r\n\r\n[boot]\r\nshell=progman.exe";
    WriteFileBytes(path, before);
    for (const auto& c : cases) {
        const Status refused = WritePrivateProfileString(c.section, c.key, c.value, path);
        EXPECT_FALSE(refused) << c.section << "/" << c.key << "/" << c.value;
        EXPECT_FALSE(refused.Message().empty());
        // Compared after every case, not only at the end, so a failure points at the entry that
        // got through.
        EXPECT_EQ(ReadFileBytes(path), before);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary left behind

    // A file that does not exist is not created for a refused entry.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v\n", dir.File("NEW.INI")));
    // The refusal has to come before anything is created, or an empty NEW.INI would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("NEW.INI")));
}

TEST(ProfileFileTest, WriteMatchesNamesWithoutCaseAndKeepsTheRest) {
    TempDir dir;
    const std::string path = dir.File("APP.INI");
    // `Data` occurs in two sections, in different case, so a search that ignored the sections
    // would change the wrong one.
    const std::string before =
        "; keep me\r\n[Paths]\r\nData=C:\\OLD\r\n; between\r\nTemp=C:\\TMP\r\n\r\n"
        "[Other]\r\ndata=untouched\r\n";
    WriteFileBytes(path, before);
    // Three writes in a row, each on the file the last one left: a value replaced under its old
    // spelling, a key added after `Temp` and before the blank line, and a section added at the
    // end.
    Status written = WritePrivateProfileString("PATHS", "DATA", "C:\\APP\\DATA", path);
    ASSERT_TRUE(written) << written.ToString();
    written = WritePrivateProfileString("paths", "Help", "C:\\APP\\APP.HLP", path);
    ASSERT_TRUE(written) << written.ToString();
    written = WritePrivateProfileString("New", "k", "v", path);
    ASSERT_TRUE(written) << written.ToString();
    EXPECT_EQ(ReadFileBytes(path),
              "; keep me\r\n[Paths]\r\nData=C:\\APP\\DATA\r\n; between\r\nTemp=C:\\TMP\r\n"
              "Help=C:\\APP\\APP.HLP\r\n\r\n[Other]\r\ndata=untouched\r\n\r\n[New]\r\nk=v\r\n");
}

TEST(ProfileFileTest, WriteReplacesTheFileAtomically) {
    TempDir dir;
    const std::string path = dir.File("WIN.INI");
    // The file does not exist yet and is created. The empty value is written as `LastFile=` and
    // does not remove the key.
    Status written = WritePrivateProfileString("Snipvault", "LastFile", "", path);
    ASSERT_TRUE(written) << written.ToString();
    EXPECT_EQ(ReadFileBytes(path), "[Snipvault]\r\nLastFile=\r\n");

    WriteFileBytes(path, "[windows]\r\nload=\r\n");
    ::chmod(path.c_str(), 0640);
    // The file was just set to 0640. A new file put in its place would have a mode of its own, so
    // the mode has to be carried over for the check below to hold.
    written = WritePrivateProfileString("windows", "run", "C:\\APP\\APP.EXE", path);
    ASSERT_TRUE(written) << written.ToString();
    EXPECT_EQ(ReadFileBytes(path), "[windows]\r\nload=\r\nrun=C:\\APP\\APP.EXE\r\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A link is written through; the link stays a link.
    const std::string link = dir.File("link.ini");
    std::filesystem::create_symlink(path, link);
    // Replacing the name itself would turn the link into a regular file and leave the target as it
    // was; both are checked.
    written = WritePrivateProfileString("windows", "load", "x", link);
    ASSERT_TRUE(written) << written.ToString();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(path), "[windows]\r\nload=x\r\nrun=C:\\APP\\APP.EXE\r\n");

    // No temporary is left beside it.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    // WIN.INI and link.ini, and nothing else.
    EXPECT_EQ(files, 2u);
}

TEST(ProfileFileTest, WriteFailuresChangeNothing) {
    TempDir dir;
    const std::string path = dir.File("A.INI");
    WriteFileBytes(path, "[A]\r\nk=1\r\n");
    Status failed = WritePrivateProfileString("A", "k", "a\r\nb", path);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.Message().empty());
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=1\r\n");

    failed = WritePrivateProfileString("A", "k", "v", dir.File("no/such/dir/A.INI"));
    // A missing folder is reported as not found; the write does not make the folders on the way.
    EXPECT_EQ(failed.GetKind(), Status::Kind::kNotFound) << failed.ToString();
    EXPECT_FALSE(failed.Message().empty());
    // An empty path is refused as well, not taken for some default file.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", ""));
    // A directory in the file's place cannot be read as a profile.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", dir.path().string()));

    // A FIFO is neither waited on nor replaced; reading it gives the default.
    const std::string fifo = dir.File("PIPE.INI");
    // No one has the other end of the FIFO open, so an ordinary open for reading would wait
    // without end here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", fifo));
    EXPECT_EQ(GetPrivateProfileString("A", "k", "none", 80, fifo), "none");
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    // Replacing the file by renaming another over it would have left a regular file at this name.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace

namespace {

// Remove undoes a Set that added an entry: the bytes are as before.
TEST(ProfileFileTest, RemoveUndoesAnAddedEntry) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
    } cases[] = {
        {"", "New", "Key"},                                // the file was empty
        {"[A]\r\nx=1\r\n", "New", "Key"},                  // a new section at the end
        {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "Key"},  // a key in a section
        {"[A]\r\nx=1", "A", "Key"},                        // no line end at the end
        {"[A]\nx=1\n\n", "New", "Key"},                    // LF lines, blank at the end
    };
    for (const Case& c : cases) {
        ProfileText p = ProfileText::Parse(c.before);
        // Asked before Set, which adds the section and would make the answer false in every case.
        const bool newSection = !p.HasSection(c.section);
        ASSERT_TRUE(p.Set(c.section, c.key, "value"));
        // A copy, so that both ways of dropping a section start from the same text. After `[A]`,
        // `x=1`, Set adds a blank line that must go with the section; where the file already ended
        // in a blank line, that line must stay. Remove cannot tell the two apart, so the caller
        // chooses.
        ProfileText other = p;
        ASSERT_TRUE(p.Remove(c.section, c.key,
                             newSection ? ProfileText::EmptySection::kDropWithBlankBefore
                                        : ProfileText::EmptySection::kKeep));
        ASSERT_TRUE(other.Remove(
            c.section, c.key,
            newSection ? ProfileText::EmptySection::kDrop : ProfileText::EmptySection::kKeep));
        // One of the two is the file as it was: Set's blank line or not.
        EXPECT_TRUE(p.Serialize() == c.before || other.Serialize() == c.before) << c.before;
    }
}

TEST(ProfileFileTest, RemoveKeepsASectionThatHoldsMore) {
    ProfileText p = ProfileText::Parse("[A]\r\nx=1\r\nKey=v\r\n; note\r\n");
    EXPECT_TRUE(p.HasSection("a"));
    EXPECT_FALSE(p.HasSection("B"));
    // kDrop applies only to a section left empty. `x=1` is still there, so the header stays, and
    // so does the comment after the removed line.
    EXPECT_TRUE(p.Remove("A", "KEY", ProfileText::EmptySection::kDrop));
    EXPECT_EQ(p.Serialize(), "[A]\r\nx=1\r\n; note\r\n");
    // A second Remove finds no such key and says so by returning false.
    EXPECT_FALSE(p.Remove("A", "Key", ProfileText::EmptySection::kDrop));
    EXPECT_FALSE(p.IsBlank());
    EXPECT_TRUE(p.Remove("A", "x", ProfileText::EmptySection::kDrop));
    // The last key is gone, but a comment counts as content too, so the header is kept with it.
    EXPECT_EQ(p.Serialize(), "[A]\r\n; note\r\n");
    // Blanks and line ends alone make a text blank; a header or a comment, as above, does not.
    EXPECT_TRUE(ProfileText::Parse(" \r\n\r\n").IsBlank());
}

}  // namespace
