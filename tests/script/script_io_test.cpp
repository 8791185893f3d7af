/*
 * Pins the byte format of install scripts and the way they are loaded and saved. Hand-made bytes
 * fix the field order of the records, and round trips through WriteScriptBytes and ReadScriptBytes
 * show that reading loses nothing the writer needs. Damaged or shortened bytes must give a status
 * and no script. The LoadScript tests then go through real files in a temporary directory and
 * check what the user gets to see on failure. Fixed clocks keep the stamp, and with it the whole
 * output, repeatable.
 */
#include "script/script_io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/headless/dialogs/headless_message_box.h"
#include "script/script_context.h"
#include "script_test_support.h"
#include "temp_dir.h"

namespace {

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: where char is signed, a byte from 0x80 up would shift to a
    // negative index into digits.
    for (unsigned char c : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

const LocalTime kJune1994{1994, 6, 15, 14, 30, 0};
const LocalTime kEpoch{1980, 1, 1, 0, 0, 0};

// Takes the root by non-const reference because writing updates it: version, stamp and group sizes
// are set on the object as well as in the bytes.
std::string Write(ScriptRoot& root, const LocalTime& when = kJune1994,
                  const ScriptString& sourceDir = ScriptString("A:\\")) {
    FixedClock clock(when);
    std::string bytes;
    const Status written = WriteScriptBytes(root, sourceDir, clock, &bytes, ScriptTypes());
    // EXPECT rather than ASSERT, since the ASSERT macros can only be used in functions that return
    // void.
    EXPECT_TRUE(written) << written.ToString();
    return bytes;
}

const char kDamaged[] =
    "The files on your installation disk appear to be damaged or missing.  Please contact your "
    "supplier for a complete version.\r\rThe installation process cannot proceed.";

TEST(ScriptIoTest, WorkedBytesOfTheRootAndADisk) {
    ScriptRoot root;
    root.HeaderByte = 0x5A;
    std::string bytes = Write(root);
    // Low byte first: type 100, version 2, stamp 0x1CCF73C0, the header byte 5A, then type 103,
    // which opens the disk list.
    EXPECT_EQ(Hex(bytes.substr(0, 11)), "64 00 02 00 C0 73 CF 1C 5A 67 00");

    MemorySink sink;
    ScriptDisk disk("DISK1", "Disk 1");
    {
        ObjectStream w(sink, ScriptTypes());
        w.WriteObject(&disk);
    }
    // Type 101, then two strings, each a length word followed by its text without a terminator: 5
    // bytes of DISK1 and 6 bytes of "Disk 1".
    EXPECT_EQ(Hex(sink.Bytes()), "65 00 05 00 44 49 53 4B 31 06 00 44 69 73 6B 20 31");
}

// The date is the high word: (year - 1980) * 512 + month * 32 + day, so June 15, 1994 gives 14 *
// 512 + 6 * 32 + 15 = 0x1CCF. The time is the low word: hour * 2048 + minute * 32 + seconds / 2,
// so 14:30 gives 0x73C0. Seconds lose their lowest bit: 59 is stored as 29.
TEST(ScriptIoTest, DosStampPacksLocalDateAndTime) {
    struct Case {
        LocalTime t;
        uint32_t stamp;
    };
    const Case cases[] = {
        {kJune1994, 0x1CCF73C0},
        {kEpoch, 0x00210000},
        {{2026, 12, 31, 23, 59, 59},
         (46u * 512 + 12 * 32 + 31) << 16 | (23u * 2048 + 59 * 32 + 29)},
        {{1970, 1, 1, 0, 0, 0}, 0x00210000},  // before 1980: clamped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackDosStamp(c.t), c.stamp) << c.t.Year;
    }
}

TEST(ScriptIoTest, EmptyRootIsWrittenInFileOrder) {
    // The hand-made fixture has Stamp 0 and no source directory; the writer
    // adds the epoch stamp.
    ScriptRoot root;
    // Limit, delta and the duplicates flag of a list are written too, so all four lists are set to
    // zeros to match the fixture. The remaining fields keep their defaults, which makes this test
    // also pin the finish codes 110, 116 and 122 of a new root.
    root.Disks = DiskList(0, 0, false);
    root.Files = FileList(0, 0, false);
    root.Groups = GroupList(0, 0, false);
    root.IniEntries = IniEntryList(0, 0, false);
    std::string expected = MinimalScriptBytes();
    // The stamp sits at offset 4, after the type word and the version word.
    expected.replace(4, 4, Bytes().D(0x00210000).str());
    EXPECT_EQ(Hex(Write(root, kEpoch, ScriptString())), Hex(expected));
}

TEST(ScriptIoTest, ReadingTheRootDerivesChosenGroupsAndTotalSize) {
    Bytes b;
    // A version other than the 2 that the writer sets shows that the reader keeps the stored
    // number.
    b.W(100).W(7).D(0x12345678).B(9);
    b.EmptyList(103).EmptyList(104).EmptyList(105).EmptyList(111);
    b.S("Title").S("Caption").S("Product").S("Footer").S("");
    b.W(113).S("RUN.EXE").S("ARG").W(117).W(125).B(1);
    b.S("C:\\APP").S("A:\\SETUP");
    // Required size, optional group count as a word, then three optional sizes. They are not zero,
    // so adding any of them to the total by mistake would show.
    b.D(5000).W(0).D(10).D(20).D(30);
    b.S("one").S("").S("three");
    ScriptReadResult r = ReadScriptBytes(b.str(), ScriptTypes());
    ASSERT_TRUE(r.Ok()) << r.Status;
    const ScriptRoot& root = *r.Script;
    EXPECT_EQ(root.Version, 7);
    EXPECT_EQ(root.Stamp, 0x12345678u);
    EXPECT_EQ(root.HeaderByte, 9);
    EXPECT_EQ(root.BannerTitle.View(), "Title");
    EXPECT_EQ(root.BannerFooter.View(), "Footer");
    // A string of length zero reads back as absent, not as present and empty.
    EXPECT_FALSE(root.ReadMeText.Present());
    EXPECT_EQ(root.FinishMode, 113);
    EXPECT_EQ(root.FinishProgram.View(), "RUN.EXE");
    EXPECT_EQ(root.FinishArgument.View(), "ARG");
    EXPECT_EQ(root.FinishProgramKind, 117);
    EXPECT_EQ(root.FinishArgumentKind, 125);
    EXPECT_EQ(root.AskGroupName, 1);
    EXPECT_EQ(root.TargetDir.View(), "C:\\APP");
    // The source directory is stored inside the root's bytes but is handed back beside the script,
    // since it belongs to the context and not to ScriptRoot.
    EXPECT_EQ(r.SourceDir.View(), "A:\\SETUP");
    EXPECT_EQ(root.RequiredSize, 5000);
    EXPECT_EQ(root.OptionalGroupCount, 0);
    EXPECT_EQ(root.OptionalSize, (std::array<int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(root.OptionalText[0].View(), "one");
    EXPECT_FALSE(root.OptionalText[1].Present());
    EXPECT_EQ(root.OptionalText[2].View(), "three");
    // Every group starts chosen, even with no optional groups; the total is
    // the required size alone.
    EXPECT_EQ(root.OptionalChosen, (std::array<uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(root.TotalSize, 5000);
}

// Each record type from hand-made bytes in file order, then written back.
TEST(ScriptIoTest, EveryRecordTypeReadsItsFieldsInFileOrderAndWritesThemBack) {
    Bytes file;
    file.W(102)
        .S("A.EX_")
        .S("Desc")
        .S("DISK1")
        .S("SUB")
        .D(1234)
        .D(0xCAFEF00D)
        .W(212)
        .W(313)
        .S("DST");
    Bytes ini;
    ini.W(110).S("WIN.INI").S("Sec").S("Key").S("Val").W(113).W(509);
    Bytes item;
    item.W(109).S("Name").S("Title").S("CMD.EXE").S("WD").S("ICON.ICO");
    // X is signed: -5 is stored as the word 0xFFFB and must come back as -5.
    item.W(static_cast<uint16_t>(-5)).W(6).B(3).W(0x0141).B(1);
    item.W(211).W(253).S("DOC.TXT").W(313).W(409).W(713);
    Bytes group;
    // The item list is nested in the group: type 106, count 1, limit 1, delta 0, the whole item
    // record, and only then the duplicates byte.
    group.W(108).S("Grp").S("G.GRP").W(203).W(211).W(106).List(1, 1, 0).Raw(item.str()).B(0);

    // Reads one record, writes it to a new sink and compares the bytes, then returns the record
    // for the field checks. The byte comparison alone would miss two fields of the same type
    // swapped in both reader and writer; the field checks catch that.
    auto read = [](const std::string& bytes) {
        auto source = std::make_unique<MemorySource>(bytes);
        auto s = std::make_unique<ObjectStream>(*source, ScriptTypes());
        auto rec = s->ReadObject();
        EXPECT_EQ(s->StreamState(), kStreamOk);
        MemorySink sink;
        {
            ObjectStream w(sink, ScriptTypes());
            w.WriteObject(rec.get());
        }
        EXPECT_EQ(Hex(sink.Bytes()), Hex(bytes));
        return rec;
    };

    auto f = read(file.str());
    // The cast is unchecked and relies on the type word 102 having made a ScriptFile. The casts
    // below rely on 110 and 108 in the same way.
    auto& sf = static_cast<ScriptFile&>(*f);
    EXPECT_EQ(sf.SourceName.View(), "A.EX_");
    EXPECT_EQ(sf.Description.View(), "Desc");
    EXPECT_EQ(sf.DiskId.View(), "DISK1");
    EXPECT_EQ(sf.SourceSubdir.View(), "SUB");
    EXPECT_EQ(sf.Size, 1234);
    EXPECT_EQ(sf.Extra, 0xCAFEF00Du);
    EXPECT_EQ(sf.Group, 212);
    EXPECT_EQ(sf.DestKind, 313);
    EXPECT_EQ(sf.DestSubdir.View(), "DST");

    auto e = read(ini.str());
    auto& se = static_cast<ScriptIniEntry&>(*e);
    EXPECT_EQ(se.IniFile.View(), "WIN.INI");
    EXPECT_EQ(se.Section.View(), "Sec");
    EXPECT_EQ(se.Key.View(), "Key");
    EXPECT_EQ(se.Value.View(), "Val");
    EXPECT_EQ(se.IniFileKind, 113);
    EXPECT_EQ(se.ValueKind, 509);

    auto g = read(group.str());
    auto& sg = static_cast<ScriptGroup&>(*g);
    EXPECT_EQ(sg.Name.View(), "Grp");
    EXPECT_EQ(sg.GroupFile.View(), "G.GRP");
    EXPECT_EQ(sg.ShowCode, 203);
    EXPECT_EQ(sg.Condition, 211);
    ASSERT_EQ(sg.Items.Count(), 1);
    const ScriptProgramItem& pi = sg.Items.At(0);
    EXPECT_EQ(pi.Name.View(), "Name");
    EXPECT_EQ(pi.Title.View(), "Title");
    EXPECT_EQ(pi.CommandLine.View(), "CMD.EXE");
    EXPECT_EQ(pi.WorkDir.View(), "WD");
    EXPECT_EQ(pi.IconFile.View(), "ICON.ICO");
    EXPECT_EQ(pi.X, -5);
    EXPECT_EQ(pi.Y, 6);
    EXPECT_EQ(pi.IconIndex, 3);
    EXPECT_EQ(pi.HotKey, 0x0141);
    EXPECT_EQ(pi.Minimized, 1);
    EXPECT_EQ(pi.CommandKind, 211);
    EXPECT_EQ(pi.ArgumentKind, 253);
    EXPECT_EQ(pi.Argument.View(), "DOC.TXT");
    EXPECT_EQ(pi.WorkDirKind, 313);
    EXPECT_EQ(pi.IconKind, 409);
    EXPECT_EQ(pi.Condition, 713);
}

// Group 210 is the required one, while 211 and 212 fill the first two optional sizes. The sample
// files therefore give 1000, 300 and 40.
TEST(ScriptIoTest, WriterRecomputesGroupSizesFromTheFiles) {
    auto root = SampleRoot();
    root->RequiredSize = 99999;  // stale values are replaced, never added to
    root->OptionalSize = {7, 7, 7};
    std::string bytes = Write(*root);
    EXPECT_EQ(root->Version, 2);
    // The writer leaves the new version, stamp and sizes in the root itself, so a caller sees the
    // same values that went into the bytes.
    EXPECT_EQ(root->Stamp, 0x1CCF73C0u);
    EXPECT_EQ(root->RequiredSize, 1000);
    // ODD.DA_ is in group 214 and counts nowhere.
    EXPECT_EQ(root->OptionalSize, (std::array<int32_t, 3>{300, 40, 0}));

    ScriptReadResult r = ReadScriptBytes(bytes, ScriptTypes());
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Script->RequiredSize, 1000);
    EXPECT_EQ(r.Script->OptionalSize, (std::array<int32_t, 3>{300, 40, 0}));
    // The two optional groups of the sample add nothing here: after reading, the total is 1000 and
    // not 1340.
    EXPECT_EQ(r.Script->TotalSize, 1000);
}

TEST(ScriptIoTest, ReadingAndWritingBackReproducesTheScript) {
    auto root = SampleRoot();
    std::string first = Write(*root);
    ScriptReadResult r = ReadScriptBytes(first, ScriptTypes());
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.SourceDir.View(), "A:\\");
    ASSERT_EQ(r.Script->Disks.Count(), 2);
    // DISK2 was inserted first, so this also shows that the lists are written in key order. The
    // same goes for DEMO.DA_ below, the third file inserted.
    EXPECT_EQ(r.Script->Disks.At(0).DiskId.View(), "DISK1");
    ASSERT_EQ(r.Script->Files.Count(), 4);
    EXPECT_EQ(r.Script->Files.At(0).SourceName.View(), "DEMO.DA_");
    EXPECT_EQ(r.Script->Groups.At(0).Items.At(0).Argument.View(), "README.TXT");
    EXPECT_EQ(r.Script->IniEntries.At(0).Value.View(), "SAMPLE.EXE");
    // The clock and the source directory both end up in the bytes, so the second write needs the
    // same two values to match the first.
    EXPECT_EQ(Hex(Write(*r.Script, kJune1994, r.SourceDir)), Hex(first));
}

TEST(ScriptIoTest, ScriptCutAtAnyByteIsCutShort) {
    auto root = SampleRoot();
    std::string bytes = Write(*root);
    // Tries each proper prefix, from no bytes at all to one byte short of the whole. The full
    // length is left out because it reads without error.
    for (size_t n = 0; n < bytes.size(); ++n) {
        ScriptReadResult r = ReadScriptBytes(bytes.substr(0, n), ScriptTypes());
        ASSERT_EQ(r.Status, kStreamReadPastEnd) << "cut at " << n;
        ASSERT_EQ(r.Script, nullptr);
    }
}

TEST(ScriptIoTest, BytesAfterTheRootAreIgnored) {
    ScriptReadResult r = ReadScriptBytes(MinimalScriptBytes() + "\x6B\x00junk", ScriptTypes());
    EXPECT_TRUE(r.Ok());
    EXPECT_NE(r.Script, nullptr);
}

TEST(ScriptIoTest, DamagedScriptsAreRefusedWithMinusFive) {
    // The disk list begins at offset 9: 2 bytes of type, 2 of version, 4 of stamp and 1 header
    // byte. Only its type word is swapped, and an empty file list has the same body as an empty
    // disk list, so the type alone causes the refusal.
    std::string minimal = MinimalScriptBytes();
    std::string withType107 = minimal;
    withType107.replace(9, 2, Bytes().W(107).str());  // where the disk list begins
    std::string filesForDisks = minimal;
    filesForDisks.replace(9, 2, Bytes().W(104).str());
    struct Case {
        const char* what;
        std::string bytes;
        // The type word that was met where another was needed; 0 is the word for no object.
        int16_t info;
    };
    const std::vector<Case> cases = {
        {"type 107", withType107, 107},
        {"a file list where the disk list belongs", filesForDisks, 104},
        {"a disk as the root", Bytes().W(101).S("D").S("P").str(), 101},
        {"no root object", Bytes().W(0).str(), 0},
    };
    for (const Case& c : cases) {
        ScriptReadResult r = ReadScriptBytes(c.bytes, ScriptTypes());
        EXPECT_EQ(r.Status, kStreamUnknownType) << c.what;
        EXPECT_EQ(r.Info, c.info) << c.what;
        EXPECT_EQ(r.Script, nullptr) << c.what;
    }
}

class LoadScriptTest : public ::testing::Test {
  protected:
    // Load passes no registry, so the script types have to be registered before the first load.
    LoadScriptTest() { ScriptTypes(); }
    bool Load(const std::string& path) { return LoadScript(path, kDamaged, context, box); }

    TempDir dir;
    ScriptContext context;
    HeadlessMessageBox box;
};

TEST_F(LoadScriptTest, SuccessLeavesTheScriptAndItsSourceDirectory) {
    auto root = SampleRoot();
    WriteFileBytes(dir.File("INSTALL.INF"), Write(*root));
    ASSERT_TRUE(Load(dir.File("INSTALL.INF")));
    ASSERT_NE(context.Script, nullptr);
    EXPECT_EQ(context.Script->ProductName.View(), "Sample");
    EXPECT_EQ(context.SourceDir.View(), "A:\\");
    EXPECT_TRUE(box.Boxes().empty());
    EXPECT_TRUE(box.Beeps().empty());
}

TEST_F(LoadScriptTest, FailureBeepsAndShowsTheStatusInTheCaption) {
    auto root = SampleRoot();
    std::string good = Write(*root);
    // A cut in the middle ends inside the root, which gives -3, the same failure as a read past
    // the end.
    WriteFileBytes(dir.File("CUT.INF"), good.substr(0, good.size() / 2));
    std::string bad = MinimalScriptBytes();
    bad.replace(9, 2, Bytes().W(107).str());
    WriteFileBytes(dir.File("BAD.INF"), bad);
    // Required files past 2 GiB: the stored size wraps below zero.
    auto big = std::make_unique<ScriptFile>();
    big->SourceName = "BIG.DAT";
    big->Size = INT32_MAX;
    // Group 210 already holds 1000 bytes, so the sum INT32_MAX + 1000 wraps to -2147482649.
    // Writing still succeeds; it is the load that turns a negative size away with -5.
    big->Group = 210;
    root->Files.Insert(std::move(big));
    WriteFileBytes(dir.File("WRAPPED.INF"), Write(*root));
    ASSERT_LT(root->RequiredSize, 0);
    // A plain blocking open of a FIFO for reading waits until some writer opens it, so a loader
    // that did that would hang the test here.
    ASSERT_EQ(mkfifo(dir.File("PIPE.INF").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* caption;
    };
    const Case cases[] = {
        {dir.File("MISSING.INF"), "INSTALL I-O FAILURE (Code = -2)"},
        // A directory is no script file: it cannot be opened as one.
        {dir.path().string(), "INSTALL I-O FAILURE (Code = -2)"},
        {dir.File("CUT.INF"), "INSTALL I-O FAILURE (Code = -3)"},
        {dir.File("BAD.INF"), "INSTALL I-O FAILURE (Code = -5)"},
        {dir.File("WRAPPED.INF"), "INSTALL I-O FAILURE (Code = -5)"},
        // A FIFO is never waited on.
        {dir.File("PIPE.INF"), "INSTALL I-O FAILURE (Code = -2)"},
    };
    for (const Case& c : cases) {
        // The box records calls across loads; clearing it makes the counts below belong to this
        // case alone.
        box.Clear();
        context.Script = std::make_unique<ScriptRoot>();  // a failed load leaves none
        EXPECT_FALSE(Load(c.path)) << c.path;
        EXPECT_EQ(context.Script, nullptr);
        EXPECT_EQ(box.Beeps(), (std::vector<unsigned>{MB_ICONHAND}));
        ASSERT_EQ(box.Boxes().size(), 1u);
        EXPECT_EQ(box.Boxes()[0].Caption, c.caption);
        EXPECT_EQ(box.Boxes()[0].Text, kDamaged);
        EXPECT_EQ(box.Boxes()[0].Style, static_cast<unsigned>(MB_ICONHAND | MB_OK));
    }
}

// "A:\" and 76 of the 90 D's make up the 79 bytes, so the file name is lost before the mapper is
// called.
TEST_F(LoadScriptTest, PathIsCutTo79BytesBeforeItIsMapped) {
    std::string seen;
    std::string longPath = "A:\\" + std::string(90, 'D') + "\\INSTALL.INF";
    ScriptPathMapper map = [&](std::string_view p) {
        // Copied into a string because the view need not stay valid after the mapper returns.
        seen = std::string(p);
        // Names a file that does not exist, so the load fails whatever happens; only the path the
        // mapper was given matters.
        return dir.File("none");
    };
    EXPECT_FALSE(LoadScript(longPath, kDamaged, context, box, map));
    EXPECT_EQ(seen, longPath.substr(0, 79));
}

TEST_F(LoadScriptTest, SaveScriptReplacesAFileWhole) {
    std::string path = dir.File("INSTALL.INF");
    // The old content is longer than the new script, so bytes left over from it would show in the
    // comparison below.
    WriteFileBytes(path, std::string(5000, 'x'));
    auto root = SampleRoot();
    FixedClock clock(kJune1994);
    const Status saved = SaveScript(path, *root, ScriptString("A:\\"), clock, ScriptTypes());
    ASSERT_TRUE(saved) << saved.ToString();
    // Write uses the same time and source directory by default, so its bytes are what SaveScript
    // must have put in the file.
    EXPECT_EQ(Hex(ReadFileBytes(path)), Hex(Write(*root)));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    ScriptReadResult r = ReadScriptFile(path, ScriptTypes());
    EXPECT_TRUE(r.Ok());

    const Status refused = SaveScript(dir.File("no/such/dir/INSTALL.INF"), *root, ScriptString(),
                                      clock, ScriptTypes());
    EXPECT_FALSE(refused);
    // The message names the .tmp file because the new content goes there first. Missing
    // directories are not created on the way.
    EXPECT_EQ(refused.ToString(), dir.File("no/such/dir/INSTALL.INF.tmp") + ": cannot be created");
}

}  // namespace
