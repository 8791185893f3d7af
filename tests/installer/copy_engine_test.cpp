// The copy engine on the headless backend: over drives in memory for the
// prompt, cancel, error and percentage logic, and over a real drive map in
// a temporary folder for expansion, names, directories and stamps.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/copy_engine.h"
#include "installer/copy_streams.h"
#include "installer/make_dir_path.h"
#include "installer/progress_bar.h"
#include "installer_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/posix/posix_dos_environment.h"
#include "platform/szdd/szdd_format.h"
#include "shell_command.h"
#include "temp_dir.h"

namespace {

// Bytes whose every chunk differs, so a misplaced chunk shows.
std::string Pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        // i * 31 repeats every 256 bytes, so by itself it would make all chunks of 1024 alike. The
        // middle term shifts each chunk by 7 more: with seed 1, byte 0 is 1 and byte 1024 is 8.
        // The shift comes round again only after 256 chunks.
        s[i] = static_cast<char>((i * 31 + i / 1024 * 7 + seed) & 0xFF);
    }
    return s;
}

// `bytes` as the mscompress tool compresses them (it records no name
// character; `missing`, when given, is patched in).
std::string MsCompress(const std::string& bytes, char missing = 0) {
    TempDir dir;
    const std::string in = dir.File("IN.DAT");
    WriteFileBytes(in, bytes);
    // A failure is only noted here, since an ASSERT can't be used in a function that returns a
    // value; the size is therefore checked again before the patch below.
    EXPECT_TRUE(RunCommand("mscompress " + Quote(in) + " >/dev/null 2>&1"));
    std::string packed = ReadFileBytes(in + "_");
    EXPECT_GE(packed.size(), szdd::kHeaderSize);
    if (missing != 0 && packed.size() >= szdd::kHeaderSize) {
        packed[szdd::kMissingCharOffset] = missing;
    }
    return packed;
}

// A DOS date counts years from 1980 and a DOS time counts seconds in twos, so 21 stands for 2001
// and the last 3 for six seconds.
constexpr DosDateTime kStamp{(21 << 9) | (2 << 5) | 3,
                             (4 << 11) | (5 << 5) | 3};  // 2001-02-03 04:05:06

// What the copy records: the lines of its log.
struct RecordingLog : InstallLog {
    std::vector<std::string> Lines;
    // The line is copied into a string of its own, because a view need not outlive the call.
    void Record(std::string_view line) override { Lines.emplace_back(line); }
};

// The script and the run; the drives are whatever `services` holds.
class CopyScript : public InstallerFixture {
  public:
    CopyScript() {
        Script().MessageCaption = "Snipvault Setup";
        services.Log = &log;
    }

    void AddDisk(const char* id, const char* prompt) {
        Script().Disks.Insert(std::make_unique<ScriptDisk>(ScriptString(id), ScriptString(prompt)));
    }
    // The script owns the file; the reference and the pointer kept in `files` stay good because
    // only the unique_ptr is moved, not the object. The default group, 210, is copied without a
    // question, while 211 and up belong to the optional groups.
    ScriptFile& AddFile(const char* name, const char* disk, int16_t group = 210) {
        auto file = std::make_unique<ScriptFile>();
        ScriptFile& f = *file;
        f.SourceName = name;
        f.DiskId = disk;
        f.Group = group;
        Script().Files.Insert(std::move(file));
        files[name] = &f;
        return f;
    }
    // `bytes` as the file `name` on A:\, and its Size in the script.
    void Source(const char* name, std::string bytes, uint16_t attributes = kDosArchive) {
        // Size is set only if AddFile was called for the name before. It becomes the length of the
        // bytes as stored, so a test with a compressed source must set Size to the expanded length
        // after this call.
        if (files.count(name) != 0)
            files[name]->Size = static_cast<int32_t>(bytes.size());
        ASSERT_TRUE(dos.AddFile(std::string("A:\\") + name, std::move(bytes), attributes, kStamp));
    }

    // Makes a new engine for each run, while `progress` stays with the fixture and carries over to
    // the next run. The stop code is taken out before the engine goes.
    bool Run(InstallerServices& with) {
        CopyEngine engine(with, &main, progress);
        const bool ok = engine.RunCopy();
        stop = engine.StopCode();
        return ok;
    }

    // The progress dialog's run, as it was when it went.
    const DialogRun* Wait() const {
        // Gives the first WAIT run on record, so after a second copy it still shows the first one
        // unless the record was cleared in between.
        for (const DialogRun& r : dialogs.Runs())
            if (r.TemplateName == "WAIT")
                return &r;
        return nullptr;
    }
    int Runs(const char* name) const {
        int n = 0;
        for (const DialogRun& r : dialogs.Runs())
            n += r.TemplateName == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.Boxes())
            texts.push_back(b.Text);
        return texts;
    }
    void ExpectNoFailures() const {
        // Indexing the first failure is sound here: the streamed message is evaluated only when
        // the check has failed, and then the list is not empty.
        EXPECT_TRUE(dialogs.Failures().empty()) << dialogs.Failures()[0];
    }

    // The names in a folder of C:, temporaries included.
    std::vector<std::string> Names(const char* dir = "C:\\SNIPVAUL") const { return dos.List(dir); }

    CopyProgress progress;
    // Starts at a value other than 0, so a test that expects a finished copy can't pass without a
    // run having set it.
    int16_t stop = -99;
    RecordingLog log;
    // Borrowed pointers to files the script owns, by source name, for changing an entry after it
    // was added.
    std::map<std::string, ScriptFile*> files;
};

class CopyEngineTest : public testing::Test, public CopyScript {
  protected:
    CopyEngineTest() { AddDisk("DISK1", "Snipvault Disk 1"); }
    bool Run() { return CopyScript::Run(services); }
    std::string Dest(const char* name) const { return std::string("C:\\SNIPVAUL\\") + name; }
};

TEST_F(CopyEngineTest, CopiesTheChosenFilesDiskByDiskInListOrder) {
    AddDisk("DISK2", "Snipvault Disk 2");
    SetOptionalGroups(2);
    // The first entry answers group 211 and the second group 212. The third has no group here, as
    // only two are set up.
    Script().OptionalChosen = {1, 0, 1};
    AddFile("A.TXT", "DISK1").Description = "The first file";
    AddFile("B.TXT", "disk2").DestSubdir = "DATA";  // the disk's id in other case
    AddFile("C.TXT", "DISK1", 212);                 // optional group 2, answered No
    AddFile("D.TXT", "DISK1", 211);                 // optional group 1, answered Yes
    AddFile("E.TXT", nullptr);                      // on no disk
    AddFile("F.TXT", "DISK9");                      // on a disk the script lacks
    AddFile("G.TXT", "DISK1", 215);                 // no such group
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT", "G.TXT"})
        Source(name, Pattern(1500));

    std::vector<std::string> order;
    bool mainDisabled = true;
    // The pump runs several times for each file, as 1500 bytes make two chunks, so a text is noted
    // only when it differs from the last one. What is left is the order of the files.
    pump.EveryPump([&](int) {
        HeadlessDialog* wait = dialogs.OpenDialog("WAIT");
        // Inside a lambda, ASSERT leaves only the lambda; the copy goes on.
        ASSERT_NE(wait, nullptr);
        EXPECT_TRUE(wait->Visible());
        mainDisabled = mainDisabled && !main.IsWindowEnabled();
        const std::string text = wait->Control(101)->Text;
        if (order.empty() || order.back() != text)
            order.push_back(text);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(stop, 0);
    // The disks are the outer loop: D.TXT comes after B.TXT in the list but goes in first, because
    // it is on the first disk.
    EXPECT_EQ(order, (std::vector<std::string>{"Installing A.TXT to", "Installing D.TXT to",
                                               "Installing B.TXT to"}));
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(main.IsWindowEnabled());  // given back
    for (const char* name : {"A.TXT", "D.TXT", "DATA\\B.TXT"})
        EXPECT_EQ(dos.Contents(Dest(name)), Pattern(1500)) << name;
    for (const char* name : {"C.TXT", "E.TXT", "F.TXT", "G.TXT"})
        EXPECT_FALSE(dos.Exists(Dest(name))) << name;

    const DialogRun* wait = Wait();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->Modeless);
    EXPECT_EQ(wait->Owner, &main);
    EXPECT_EQ(wait->Caption, "Installing Snipvault");
    EXPECT_EQ(wait->Find(102)->Text, "C:\\SNIPVAUL\\DATA\\B.TXT");
    EXPECT_EQ(wait->Find(106)->Text, "The first file");  // B has none: A's stays
    EXPECT_EQ(dialogs.OpenDialog("WAIT"), nullptr);
    EXPECT_EQ(dos.OpenFileCount(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    // Each file logged once, by its DOS and its Linux path, as it went in.
    EXPECT_EQ(log.Lines, (std::vector<std::string>{
                             "file C:\\SNIPVAUL\\A.TXT /dos/c/SNIPVAUL/A.TXT",
                             "file C:\\SNIPVAUL\\D.TXT /dos/c/SNIPVAUL/D.TXT",
                             "file C:\\SNIPVAUL\\DATA\\B.TXT /dos/c/SNIPVAUL/DATA/B.TXT"}));
    ExpectNoFailures();
}

TEST_F(CopyEngineTest, TheLogNamesWhatWasWrittenOnceAndCanonically) {
    // Two script entries for one existing file (a plain X.TXT and an x.tx_
    // that expands to x.txt, in folders that differ in case), and one with
    // ".." in its folder.
    ASSERT_TRUE(dos.AddFile(Dest("Sub\\X.Txt"), "old"));
    AddFile("X.TXT", "DISK1").DestSubdir = "sub";
    AddFile("x.tx_", "DISK1").DestSubdir = "SUB";
    AddFile("UP.TXT", "DISK1").DestSubdir = "sub\\..\\data";
    const std::string text = Pattern(3000);
    Source("X.TXT", text);
    Source("x.tx_", MsCompress(text, 'T'));
    // Source set Size to the compressed length, but the engine compares Size with the length after
    // expansion, here 3000.
    files["x.tx_"]->Size = 3000;
    Source("UP.TXT", "up");
    EXPECT_TRUE(Run());
    // A folder that exists keeps the case it has on the drive, "Sub", while a new one takes the
    // case the script uses, "data".
    EXPECT_EQ(Names(), (std::vector<std::string>{"data", "Sub"}));
    EXPECT_EQ(Names("C:\\SNIPVAUL\\SUB"), std::vector<std::string>{"X.Txt"});
    EXPECT_EQ(dos.Contents(Dest("SUB\\X.TXT")), text);
    // UP.TXT was added last and is first, as files go by name. X.TXT has one line though two
    // entries wrote it. The DOS paths are in capitals with the \"..\" worked out, the Linux paths
    // in the case found on the drive.
    EXPECT_EQ(log.Lines, (std::vector<std::string>{
                             "file C:\\SNIPVAUL\\DATA\\UP.TXT /dos/c/SNIPVAUL/data/UP.TXT",
                             "file C:\\SNIPVAUL\\SUB\\X.TXT /dos/c/SNIPVAUL/Sub/X.Txt"}));
}

TEST_F(CopyEngineTest, AnExistingFileIsOverwrittenAReadOnlyOneStopsTheCopy) {
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    AddFile("C.TXT", "DISK1");
    Source("A.TXT", "new");
    Source("B.TXT", "new");
    Source("C.TXT", "new");
    // Longer than the new contents, so any bytes left over from the old file would show at the
    // end.
    ASSERT_TRUE(dos.AddFile(Dest("A.TXT"), "an older and longer text"));
    const DosDateTime old{(10 << 9) | (1 << 5) | 1, 0};
    ASSERT_TRUE(dos.AddFile(Dest("B.TXT"), "kept", kDosArchive | kDosReadOnly, old));
    OwnerWindow* wait = nullptr;
    pump.EveryPump([&](int) { wait = dialogs.OpenDialog("WAIT"); });

    EXPECT_FALSE(Run());
    // Three files make the case: A.TXT goes in before the refusal and stays, B.TXT is refused, and
    // C.TXT after it is not tried.
    EXPECT_EQ(stop, kDosAccessDenied);
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), "new");
    EXPECT_EQ(dos.Contents(Dest("B.TXT")), "kept");
    DosDateTime stamp;
    ASSERT_TRUE(dos.GetFileTime(Dest("B.TXT"), &stamp));
    EXPECT_EQ(stamp, old);  // not stamped: it was never opened
    EXPECT_FALSE(dos.Exists(Dest("C.TXT")));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "Disk Error Code= 5");
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Snipvault Setup");
    EXPECT_EQ(boxes.Boxes()[0].Style, unsigned{MB_ICONSTOP});
    // Only the address is compared. The dialog has gone by now, so `wait` must not be used for
    // more.
    EXPECT_EQ(boxes.Boxes()[0].Owner, wait);
    EXPECT_EQ(boxes.Beeps(), (std::vector<unsigned>{MB_ICONSTOP}));
    EXPECT_EQ(Wait()->Find(102)->Text, Dest("B.TXT"));
    EXPECT_EQ(dos.OpenFileCount(), 0);
}

TEST_F(CopyEngineTest, AMissingSourceAsksForItsDiskAndANewSourceServesTheRest) {
    // A folder below the root, while the prompt is expected to offer just the drive, "A:\\".
    context.SourceDir = "A:\\SETUP\\";
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    dos.MapDrive('B', "/dos/b");
    ASSERT_TRUE(dos.AddFile("B:\\A.TXT", "first"));
    ASSERT_TRUE(dos.AddFile("B:\\B.TXT", "second"));
    // These files were put on B: without Source, so their sizes have to be given by hand.
    files["A.TXT"]->Size = 5;
    files["B.TXT"]->Size = 6;
    // OK with the text as shown tries the same place again.
    dialogs.QueueAnswer("NEWDSK", [&](HeadlessDialog& d) {
        HeadlessDialog* wait = dialogs.OpenDialog("WAIT");
        EXPECT_EQ(d.Owner(), wait);
        EXPECT_FALSE(wait->IsWindowEnabled());
        EXPECT_EQ(d.Control(101)->Text, "A:\\");
        EXPECT_EQ(d.Control(102)->Text, "Snipvault Disk 1");
        // 79 bytes is also the longest path the engine accepts.
        EXPECT_EQ(d.Control(101)->TextLimit, 79);
        d.Type(101, "a:\\");
        d.Click(1);
    });
    dialogs.QueueAnswer("NEWDSK", [](HeadlessDialog& d) {
        d.Type(101, "b:\\");
        d.Click(1);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(Runs("NEWDSK"), 2);  // B.TXT was found where A.TXT was
    EXPECT_EQ(context.SourceDir.View(), "b:\\");
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), "first");
    EXPECT_EQ(dos.Contents(Dest("B.TXT")), "second");
    // One beep for each time the disk was asked for.
    EXPECT_EQ(boxes.Beeps(), (std::vector<unsigned>{MB_OK, MB_OK}));
    ExpectNoFailures();
}

// No source file is added at all, so the very first file leads to the prompt.
TEST_F(CopyEngineTest, GivingUpAtTheDiskPromptAsksFirstAndStopsWith3) {
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    dialogs.QueueAnswer("NEWDSK", [](HeadlessDialog& d) {
        d.Click(2);
        EXPECT_FALSE(d.Ended());  // answered No: the prompt stays
        d.PressEscape();
    });
    // These two are used in turn by the handler above: Click(2) on the prompt brings the first
    // question, answered No with button 2, and Escape brings the second, answered Yes with button
    // 1.
    dialogs.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.Click(2); });
    dialogs.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.Click(1); });
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, 3);
    EXPECT_EQ(Runs("NEWDSK"), 1);
    EXPECT_FALSE(dos.Exists(Dest("A.TXT")));
    EXPECT_TRUE(main.IsWindowEnabled());
    ExpectNoFailures();
}

TEST_F(CopyEngineTest, CancelAnsweredYesFinishesTheChunkAndLeavesTheOldFile) {
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    Source("A.TXT", Pattern(10240), kDosArchive | kDosExecutable);
    Source("B.TXT", "never");
    const DosDateTime old{(10 << 9) | (1 << 5) | 1, 0};
    ASSERT_TRUE(dos.AddFile(Dest("A.TXT"), "the old version", kDosArchive, old));
    size_t held = 0;  // bytes in the temporary when the fourth chunk is asked for
    // 10240 bytes are ten chunks of 1024, so at the fourth pump three chunks have been read and
    // the file is far from done. The click opens the question from inside the pump, and the copy
    // waits there for its answer.
    pump.At(4, [&] {
        // New contents go into a temporary in the same folder and take the old file's name only
        // when they are complete, which is why the old version can still be read here.
        EXPECT_EQ(Names().size(), 2u);  // the old file and the temporary
        EXPECT_EQ(dos.Contents(Dest("A.TXT")), "the old version");
        for (const std::string& name : Names())
            if (name != "A.TXT")
                held = dos.Contents(Dest(name.c_str())).size();
        EXPECT_TRUE(dialogs.OpenDialog("WAIT")->Click(2));
    });
    dialogs.QueueAnswer("CANCEL", [&](HeadlessDialog& d) {
        EXPECT_EQ(d.Owner(), dialogs.OpenDialog("WAIT"));
        d.Click(1);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, 2);
    // No fifth pump: the cancel is noticed once the chunk in hand is finished.
    EXPECT_EQ(pump.Pumps(), 4);
    EXPECT_EQ(held, 0u);  // the chunks wait in the gatherer's block
    // The fourth chunk finished, and the file went: the old one is whole.
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), "the old version");
    EXPECT_EQ(Names(), std::vector<std::string>{"A.TXT"});
    DosDateTime stamp;
    ASSERT_TRUE(dos.GetFileTime(Dest("A.TXT"), &stamp));
    EXPECT_EQ(stamp, old);
    EXPECT_FALSE(dos.Exists(Dest("B.TXT")));
    EXPECT_TRUE(log.Lines.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dos.OpenFileCount(), 0);
    ExpectNoFailures();
}

TEST_F(CopyEngineTest, CancelAnsweredNoOrAQuitRequest) {
    AddFile("A.TXT", "DISK1");
    Source("A.TXT", Pattern(5000));
    // 5000 bytes need five chunks, so the second pump falls in the middle of the file and a copy
    // broken off there would leave the contents short.
    pump.At(2, [&] { dialogs.OpenDialog("WAIT")->PressEscape(); });
    dialogs.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.PressEnter(); });  // "&No"
    EXPECT_TRUE(Run());
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), Pattern(5000));

    // A quit seen by the pump stops the copy as Cancel would, after one
    // chunk; the copy made before stays whole.
    pump.PostQuitMessage(0);
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, 2);
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), Pattern(5000));
    // The list would also show a temporary left behind by the stopped run.
    EXPECT_EQ(Names(), std::vector<std::string>{"A.TXT"});
    ExpectNoFailures();
}

// Every failure of a file: its box (over the progress dialog, which shows
// that file), the reason in the log, the old file whole, no temporary, and
// no later file copied.
TEST_F(CopyEngineTest, DiskErrorsShowTheirCodeLogTheReasonAndLeaveTheOldFile) {
    const std::string packed = MsCompress(Pattern(20000));
    const std::string readA = "error cannot read A:\\A.TXT (/dos/a/A.TXT): ";
    const std::string writeA = "error cannot write C:\\SNIPVAUL\\A.TXT (/dos/c/SNIPVAUL/A.TXT): ";
    struct Case {
        const char* what;
        size_t size;
        int64_t readFault, writeFault, free;  // -1: none
        int createFault, commitFault;         // 0: none
        bool damaged;
        const char* message;
        std::string problem;
    };
    // For a write that stops, the code is the number of bytes that still went in from the chunk it
    // stopped in: 2500 - 2 * 1024 = 452, and 300000 - 292 * 1024 = 992. With room for 1000 bytes
    // the first chunk is cut, so it is 1000. For a failed read the box shows 65533, which is -3 as
    // an unsigned 16-bit number.
    const Case cases[] = {
        {"read fault", 5000, 3000, -1, -1, 0, 0, false, "Disk Error Code= 65533",
         readA + "Input/output error"},
        {"damaged compressed file", 0, -1, -1, -1, 0, 0, true, "Disk Error Code= 65533",
         readA + "the compressed data is damaged or cut short"},
        {"write fault in a chunk", 5000, -1, 2500, -1, 0, 0, false, "Disk Error Code= 452",
         writeA + "Input/output error"},
        {"write fault at a chunk's start", 5000, -1, 2048, -1, 0, 0, false, "Disk Error Code= 0",
         writeA + "Input/output error"},
        {"write fault in a later block", 400000, -1, 300000, -1, 0, 0, false,
         "Disk Error Code= 992", writeA + "Input/output error"},
        {"disk full", 5000, -1, -1, 1000, 0, 0, false, "Disk Error Code= 1000",
         writeA + "No space left on device"},
        {"create refused", 5000, -1, -1, -1, kDosAccessDenied, 0, false, "Disk Error Code= 5",
         writeA + "Permission denied"},
        {"rename refused", 5000, -1, -1, -1, 0, kDosAccessDenied, false, "Disk Error Code= 5",
         writeA + "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new script and new drives for each case, so that faults, boxes and log lines don't
        // carry over to the next.
        CopyScript s;
        s.AddDisk("DISK1", "Disk 1");
        s.AddFile("A.TXT", "DISK1");
        s.AddFile("B.TXT", "DISK1");
        std::string bytes = c.damaged ? packed.substr(0, packed.size() / 2) : Pattern(c.size);
        s.Source("A.TXT", bytes);
        s.Source("B.TXT", "never");
        ASSERT_TRUE(s.dos.AddFile("C:\\SNIPVAUL\\A.TXT", "old"));
        // Without this, Size would be the length of the cut file. With the full expanded length,
        // the damaged data alone is what is wrong.
        if (c.damaged)
            s.files["A.TXT"]->Size = 20000;
        if (c.readFault >= 0)
            s.dos.FailReadAt("A:\\A.TXT", static_cast<uint64_t>(c.readFault));
        // The write, create and rename faults are given by the final name, though the bytes go
        // into a temporary first.
        if (c.writeFault >= 0)
            s.dos.FailWriteAfter("C:\\SNIPVAUL\\A.TXT", static_cast<uint64_t>(c.writeFault));
        if (c.free >= 0)
            s.dos.SetFreeSpace('C', c.free);
        if (c.createFault != 0)
            s.dos.FailCreate("C:\\SNIPVAUL\\A.TXT", c.createFault);
        if (c.commitFault != 0)
            s.dos.FailCommit("C:\\SNIPVAUL\\A.TXT", c.commitFault);
        s.Script().TotalSize = 1000000;
        EXPECT_FALSE(s.Run(s.services));
        // Not the same as the figure in the box: a write that stops right at a chunk's start shows
        // code 0, but the stop code must differ from 0, which means a finished copy.
        EXPECT_NE(s.stop, 0);
        EXPECT_EQ(s.BoxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(s.boxes.Boxes()[0].Style, unsigned{MB_ICONSTOP});
        EXPECT_EQ(s.log.Lines, std::vector<std::string>{c.problem});
        EXPECT_EQ(s.Wait()->Find(101)->Text, "Installing A.TXT to");
        EXPECT_EQ(s.Wait()->Find(102)->Text, "C:\\SNIPVAUL\\A.TXT");
        EXPECT_EQ(s.dos.Contents("C:\\SNIPVAUL\\A.TXT"), "old");
        EXPECT_EQ(s.Names(), std::vector<std::string>{"A.TXT"});
        EXPECT_EQ(s.dos.OpenFileCount(), 0);
    }
}

// The script's Size is the installed file's length: a file on the disk
// that expands to another length is damaged (a broken signature makes it
// a plain file, which would go in under its compressed name).
TEST_F(CopyEngineTest, AFileOfAnotherLengthThanItsSizeIsDamagedAndNamed) {
    const std::string program = Pattern(20000);
    std::string badSignature = MsCompress(program, 'E');
    // Changes one bit in each of the first four bytes, so the signature no longer matches and the
    // file is taken for a plain one.
    for (int i = 0; i < 4; ++i)
        badSignature[static_cast<size_t>(i)] ^= 0x20;
    struct Case {
        const char* what;
        std::string bytes;
        int32_t size;
        std::string problem;
    };
    const std::string a = "error A:\\SNIPVAUL.EX_ (/dos/a/SNIPVAUL.EX_): expands to ";
    // The first three are taken as plain files, so they \"expand\" to just the bytes they have,
    // such as 10 for the one cut in its header. The last one is sound, but its 20000 bytes are one
    // more than the script gives.
    const Case cases[] = {
        {"a damaged signature", badSignature, 20000,
         a + std::to_string(badSignature.size()) + " bytes, the script gives 20000"},
        {"cut inside the header", badSignature.substr(0, 10), 20000,
         a + "10 bytes, the script gives 20000"},
        {"an empty file", "", 20000, a + "0 bytes, the script gives 20000"},
        {"longer than the script says", MsCompress(program, 'E'), 19999,
         a + "20000 bytes, the script gives 19999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyScript s;
        s.AddDisk("DISK1", "Disk 1");
        s.AddFile("SNIPVAUL.EX_", "DISK1");
        s.AddFile("Z.TXT", "DISK1");
        s.Source("SNIPVAUL.EX_", c.bytes);
        // Replaces the stored length that Source has just put there; with that one, the files
        // taken as plain would match their Size and be copied.
        s.files["SNIPVAUL.EX_"]->Size = c.size;
        s.Source("Z.TXT", "later");
        ASSERT_TRUE(s.dos.AddFile("C:\\SNIPVAUL\\SNIPVAUL.EXE", "old program"));
        EXPECT_FALSE(s.Run(s.services));
        EXPECT_EQ(s.stop, FileCopier::kDamaged);
        EXPECT_EQ(s.BoxTexts(), std::vector<std::string>{
                                    "The file SNIPVAUL.EX_ on your installation disk is damaged."});
        EXPECT_EQ(s.boxes.Boxes()[0].Caption, "Snipvault Setup");
        EXPECT_EQ(s.boxes.Boxes()[0].Style, unsigned{MB_ICONSTOP});
        EXPECT_EQ(s.boxes.Beeps(), std::vector<unsigned>{MB_ICONSTOP});
        EXPECT_EQ(s.log.Lines, std::vector<std::string>{c.problem});
        EXPECT_EQ(s.Names(), std::vector<std::string>{"SNIPVAUL.EXE"});  // no .EX_, no temporary
        EXPECT_EQ(s.dos.Contents("C:\\SNIPVAUL\\SNIPVAUL.EXE"), "old program");
    }
}

// A path or name that would have to be cut is another file's: nothing is
// written, not even a folder, and the copy stops with a disk error.
TEST_F(CopyEngineTest, ADestinationThatWouldBeCutIsNeverWritten) {
    struct Case {
        const char* what;
        std::string target;
        const char* sourceName;
        char missing;  // the compressed file's last character; 0: a plain file
        std::string problem;
    };
    // With its closing backslash the first target has 3 + 72 + 1 = 76 bytes, and the 12 of
    // SNIPVAUL.EXE make 88, over the limit of 79. The other two fit as paths, but each name is 16
    // bytes long where 12 are allowed. For the compressed file it is the expanded name that
    // counts.
    const Case cases[] = {
        {"a 75-byte target", "C:\\" + std::string(72, 'T') + "\\", "SNIPVAUL.EXE", 0,
         "error the destination C:\\" + std::string(72, 'T') +
             "\\SNIPVAUL.EXE is longer than 79 "
             "bytes"},
        {"a name of 13 bytes", "C:\\SNIPVAUL\\", "README-FIRST.TXT", 0,
         "error A:\\README-FIRST.TXT (/dos/a/README-FIRST.TXT): the name it expands to, "
         "README-FIRST.TXT, is longer than 12 bytes"},
        {"a compressed file of a long name", "C:\\SNIPVAUL\\", "LONGNAMEFILE.EX_", 'E',
         "error A:\\LONGNAMEFILE.EX_ (/dos/a/LONGNAMEFILE.EX_): the name it expands to, "
         "LONGNAMEFILE.EXE, is longer than 12 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyScript s;
        s.AddDisk("DISK1", "Disk 1");
        s.Script().TargetDir = c.target;
        s.AddFile(c.sourceName, "DISK1");
        s.AddFile("Z.TXT", "DISK1");
        const std::string data = Pattern(3000);
        s.Source(c.sourceName, c.missing != 0 ? MsCompress(data, c.missing) : data);
        // Size is right for both the plain and the compressed form, so the length check can't be
        // what stops the copy.
        s.files[c.sourceName]->Size = 3000;
        s.Source("Z.TXT", "later");
        EXPECT_FALSE(s.Run(s.services));
        EXPECT_EQ(s.stop, kDosFilenameTooLong);
        EXPECT_EQ(s.BoxTexts(), std::vector<std::string>{"Disk Error Code= 206"});
        EXPECT_EQ(s.log.Lines, std::vector<std::string>{c.problem});
        EXPECT_EQ(s.Wait()->Find(101)->Text, std::string("Installing ") + c.sourceName + " to");
        // WINDOWS is there from the start; a target folder made before the check would show up
        // beside it.
        EXPECT_EQ(s.Names("C:\\"), std::vector<std::string>{"WINDOWS"});
    }
}

TEST_F(CopyEngineTest, ASourcePathThatWouldBeCutIsNotOpened) {
    // Cut at 79 bytes, A:\SSS...\A.TXT would be A:\SSS...\A.T.
    context.SourceDir = "A:\\" + std::string(72, 'S') + "\\";
    AddFile("A.TXT", "DISK1");
    // A decoy under the shortened name: 76 bytes of folder leave room for three more, so \"A.TXT\"
    // would become \"A.T\". If the engine cut the path, it would find and copy this file instead
    // of asking for the disk.
    ASSERT_TRUE(dos.AddFile(context.SourceDir.Str() + "A.T", "another file"));
    dialogs.QueueAnswer("NEWDSK", [](HeadlessDialog& d) { d.Click(2); });
    dialogs.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.Click(1); });
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, FileCopier::kGivenUp);
    EXPECT_EQ(Runs("NEWDSK"), 1);
    EXPECT_EQ(Names("C:\\"), std::vector<std::string>{"WINDOWS"});
    EXPECT_EQ(log.Lines, std::vector<std::string>{"error the source " + context.SourceDir.Str() +
                                                  "A.TXT is longer than 79 bytes"});
}

TEST_F(CopyEngineTest, AFileCopiedOntoItselfIsADiskErrorAndStaysWhole) {
    // A destination in the source directory (location kind 99).
    AddFile("A.TXT", "DISK1").DestKind = 310 + 99;
    Source("A.TXT", Pattern(3000));
    EXPECT_FALSE(Run());
    // The copy is refused before anything is written, since writing to the destination would
    // destroy the data still to be read.
    EXPECT_EQ(stop, kDosAccessDenied);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Disk Error Code= 5"});
    EXPECT_EQ(log.Lines, std::vector<std::string>{
                             "error cannot write A:\\A.TXT (/dos/a/A.TXT): it is the file being "
                             "copied"});
    EXPECT_EQ(dos.Contents("A:\\A.TXT"), Pattern(3000));
    // Shows that no temporary was left in the source folder either.
    EXPECT_EQ(dos.List("A:\\"), std::vector<std::string>{"A.TXT"});
}

TEST_F(CopyEngineTest, ThePercentageIsDrawnOnlyWhenItChanges) {
    // 50 %: light grey inside the frame up to 195 x 50 / 100 pixels, white after.
    AddFile("A.TXT", "DISK1");
    Source("A.TXT", Pattern(1024));
    Script().TotalSize = 2048;
    EXPECT_TRUE(Run());
    const ControlState* bar = Wait()->Find(105);
    ASSERT_EQ(bar->Rect.Width(), 196);
    ASSERT_EQ(bar->Rect.Height(), 16);
    EXPECT_EQ(bar->Paints, 1);
    // The whole inside is filled grey first and the white part is laid over it from the split on,
    // at 195 * 50 / 100 = 97, rounded down. The inside leaves one pixel for the frame on each
    // side, so it runs from 1 to 195 and from 1 to 15.
    EXPECT_EQ(bar->Picture.Fills(), (std::vector<PaintFill>{{{1, 1, 195, 15}, kLightGrayBrush},
                                                            {{97, 1, 195, 15}, kWhiteBrush}}));
    ASSERT_EQ(bar->Picture.Texts().size(), 1u);
    const PaintText text = bar->Picture.Texts()[0];
    EXPECT_EQ(text.Text, "50 %");
    EXPECT_EQ(text.Rect, (WindowRect{1, 1, 195, 15}));
    EXPECT_EQ(text.Flags, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    EXPECT_EQ(text.Background, BackgroundMode::Transparent);
    EXPECT_EQ(Wait()->Find(103)->Text, "1024");
    EXPECT_EQ(progress.LastPercent, 50);
}

TEST_F(CopyEngineTest, BelowOnePercentNothingIsDrawnAboveAHundredTheFigureShows) {
    struct Case {
        int32_t total;
        size_t first, second;
        int paints;
        const char* text;   // the last figure drawn
        const char* bytes;  // the byte count shown
    };
    // Percentages are rounded down and 0 is not drawn: 1024 of 204800 gives 0, 2048 gives 1. The
    // 1040 bytes come in two chunks, so the bar is drawn at 102 and at 104. In the second case the
    // byte count stays empty too, as it is written only along with a new percentage.
    const Case cases[] = {
        {204800, 1024, 1024, 1, "1 %", "2048"},       // the first file is half a percent
        {204800, 1000, 0, 0, nullptr, ""},            // never reaches 1 %: nothing at all
        {1000, 1040, 0, 2, "104 %", "1040"},          // more data than the script says
        {102400, 102400, 0, 100, "100 %", "102400"},  // one redraw a percent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        CopyScript s;
        s.AddDisk("DISK1", "Disk 1");
        s.AddFile("A.TXT", "DISK1");
        s.Source("A.TXT", Pattern(c.first));
        if (c.second > 0) {
            s.AddFile("B.TXT", "DISK1");
            s.Source("B.TXT", Pattern(c.second));
        }
        s.Script().TotalSize = c.total;
        // Holds -1 until the first pump of B.TXT, then the number of times the bar had been
        // painted by the end of A.TXT.
        int paintsAfterFirst = -1;
        s.pump.EveryPump([&](int) {
            HeadlessDialog* wait = s.dialogs.OpenDialog("WAIT");
            if (wait->Control(101)->Text == "Installing B.TXT to" && paintsAfterFirst < 0)
                paintsAfterFirst = wait->Control(105)->Paints;
        });
        EXPECT_TRUE(s.Run(s.services));
        const ControlState* bar = s.Wait()->Find(105);
        EXPECT_EQ(bar->Paints, c.paints);
        if (c.second > 0) {
            EXPECT_EQ(paintsAfterFirst, 0);
        }
        if (c.text != nullptr) {
            ASSERT_EQ(bar->Picture.Texts().size(), 1u);
            EXPECT_EQ(bar->Picture.Texts()[0].Text, c.text);
            // Above 100 there is no white part left to draw, only the grey fill.
            if (c.total < static_cast<int32_t>(c.first)) {  // past 100: one full bar
                EXPECT_EQ(bar->Picture.Fills().size(), 1u);
            }
        }
        EXPECT_EQ(s.Wait()->Find(103)->Text, c.bytes);
    }
}

TEST_F(CopyEngineTest, TheLastPercentageLivesAsLongAsItsOwner) {
    AddFile("A.TXT", "DISK1");
    Source("A.TXT", Pattern(1024));
    Script().TotalSize = 1024;
    EXPECT_TRUE(Run());
    EXPECT_EQ(Wait()->Find(105)->Paints, 1);
    // Wait() returns the first run on record, so without this the check below would look at the
    // first dialog again and find its one paint.
    dialogs.ClearRecord();
    // The engine is new but `progress` is not: LastPercent is still 100 from the first run, so
    // reaching 100 brings no redraw.
    EXPECT_TRUE(Run());  // 100 % again: already drawn as far as it knows
    EXPECT_EQ(Wait()->Find(105)->Paints, 0);
}

TEST_F(CopyEngineTest, WithoutItsDialogNothingIsCopied) {
    AddFile("A.TXT", "DISK1");
    Source("A.TXT", "x");
    // An empty library has no WAIT template, so the progress dialog can't be made.
    DialogLibrary none;
    HeadlessDialogHost noDialogs(none);
    InstallerServices without{noDialogs, boxes, screen, pump, dos, context};
    // Named with its class because the fixture's own Run() hides the one that takes services.
    EXPECT_FALSE(CopyScript::Run(without));
    EXPECT_EQ(stop, 1);
    EXPECT_FALSE(dos.Exists(Dest("A.TXT")));
    // The main window must not be left disabled when the run ends this early.
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(MakeDirPathTest, EveryLevelIsMadeAndAMissingParentStops) {
    MemoryDosEnvironment dos;
    EXPECT_TRUE(MakeDirPath(dos, "C:\\APP\\DATA\\DEEP"));
    EXPECT_TRUE(dos.IsDirectory("C:\\APP\\DATA\\DEEP"));
    EXPECT_TRUE(MakeDirPath(dos, "C:\\APP\\DATA"));  // existing: passed over
    EXPECT_TRUE(MakeDirPath(dos, "C:"));             // a bare drive: nothing
    ASSERT_TRUE(dos.AddFile("C:\\FILE", "x"));
    // C:\\FILE is a file, so SUB can't be made in it, and the attempt must end there and not go on
    // to DEEPER.
    EXPECT_FALSE(MakeDirPath(dos, "C:\\FILE\\SUB\\DEEPER"));
    EXPECT_FALSE(dos.Exists("C:\\FILE\\SUB"));
}

TEST(WriteGathererTest, TheShortCountIsThatOfTheCallTheDiskStoppedIn) {
    // Calls of 4 bytes in blocks of 6: the second call spans both blocks.
    // Written behind, the first block's refusal shows only at the Flush.
    struct Case {
        uint64_t fileTakes;
        bool thirdWrite;        // what the third call answers
        bool thirdWriteBehind;  // the same, written behind
        size_t shortCount;
    };
    // The short count is the part of a call's 4 bytes that reached the file. The calls start at
    // bytes 0, 4 and 8, so a file that takes 7 stops in the second with 7 - 4 = 3, and one that
    // takes 10 stops in the third with 2. For 7 and 10 the third call still succeeds, because the
    // block it fills is written only at the Flush.
    const Case cases[] = {
        {3, false, true, 3},  // stopped in the first call, seen while the second is written
        {7, true, true, 3},   // in the second call's part in the second block
        {10, true, true, 2},  // in the third call
        {12, true, true, 0},  // nothing was refused
    };
    for (const Case& c : cases) {
        for (const bool behind : {false, true}) {
            SCOPED_TRACE(std::to_string(c.fileTakes) + (behind ? " written behind" : ""));
            MemoryDosEnvironment dos;
            dos.FailWriteAfter("C:\\OUT", c.fileTakes);
            {
                // The inner scope ends the life of the gatherer and its file before the contents
                // are measured.
                std::unique_ptr<DosOutputFile> file;
                ASSERT_TRUE(dos.Create("C:\\OUT", &file));
                WriteGatherer out(std::move(file), 6);
                if (behind) {
                    out.WriteBehind();
                }
                const uint8_t data[4] = {1, 2, 3, 4};
                out.Write(data, 4);
                out.Write(data, 4);
                EXPECT_EQ(out.Write(data, 4), behind ? c.thirdWriteBehind : c.thirdWrite);
                EXPECT_EQ(out.Flush(), c.fileTakes >= 12);
                EXPECT_EQ(out.ShortCount(), c.shortCount);
                // Committed even after a refused write, so that the bytes that did get through can
                // be counted below.
                EXPECT_TRUE(out.File().Commit());
            }
            EXPECT_EQ(dos.Contents("C:\\OUT").size(), std::min<size_t>(c.fileTakes, 12));
        }
    }
}

TEST(WriteGathererTest, WrittenBehindARefusalShowsAtTheWriteThatFillsTheNextBlock) {
    MemoryDosEnvironment dos;
    dos.FailWriteAfter("C:\\OUT", 3);
    {
        std::unique_ptr<DosOutputFile> file;
        ASSERT_TRUE(dos.Create("C:\\OUT", &file));
        WriteGatherer out(std::move(file), 6);
        out.WriteBehind();
        // Six bytes fill exactly one block, so each Write below hands over a whole block.
        const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
        EXPECT_TRUE(out.Write(data, 6));
        EXPECT_TRUE(out.Write(data, 6));  // the first block goes to the disk meanwhile
        // Before the second block can go to the disk, the first one's result has to be collected,
        // and that is where the refusal after 3 bytes comes to light.
        EXPECT_FALSE(out.Write(data, 6));
        EXPECT_EQ(out.ShortCount(), 3u);
        EXPECT_FALSE(out.Flush());
        // The failed Flush must not replace the count of the call that was stopped first.
        EXPECT_EQ(out.ShortCount(), 3u);
        EXPECT_TRUE(out.File().Commit());
    }
    EXPECT_EQ(dos.Contents("C:\\OUT").size(), 3u);
}

TEST(ProgressBarTest, TheSplitFollowsThePercentage) {
    struct Case {
        int64_t percent;
        std::vector<PaintFill> fills;
    };
    const WindowRect r{1, 1, 99, 9};
    // The split is at 99 * percent / 100, rounded down: 3 gives 2 and 99 gives 98. For 1 it would
    // be 0, which is on the frame, so the white starts at the inside's left edge, 1, just as for
    // 2. From 100 on the white fill is left out.
    const Case cases[] = {
        {1, {{r, kLightGrayBrush}, {{1, 1, 99, 9}, kWhiteBrush}}},  // 99 / 100 is no pixel yet
        {2, {{r, kLightGrayBrush}, {{1, 1, 99, 9}, kWhiteBrush}}},
        {3, {{r, kLightGrayBrush}, {{2, 1, 99, 9}, kWhiteBrush}}},
        {99, {{r, kLightGrayBrush}, {{98, 1, 99, 9}, kWhiteBrush}}},
        {100, {{r, kLightGrayBrush}}},
        {250, {{r, kLightGrayBrush}}},
    };
    for (const Case& c : cases) {
        PaintRecorder bar = ProgressBarPicture(100, 10, c.percent);
        EXPECT_EQ(bar.Fills(), c.fills) << c.percent;
        EXPECT_EQ(bar.Texts()[0].Text, std::to_string(c.percent) + " %");
    }
}

// The real drive map: a: is the first disk's folder, c: the target drive.
class CopyOnDiskTest : public testing::Test, public CopyScript {
  protected:
    CopyOnDiskTest() {
        // The context is shared with the services in memory, so its directories have to be pointed
        // at the real drive map for the runs here.
        context.Directories = posix_.get();
        // Spelled unlike the \"DISK1\" of the files added below, so these tests also depend on
        // disk ids matching in any case.
        AddDisk("Disk1", "Snipvault Disk 1");
    }
    // Static because it runs while the members are still being set up, with `work` as the only one
    // it needs. A drive is a symbolic link named after its letter, \"a:\" or \"c:\", in the
    // devices folder.
    static std::unique_ptr<PosixDosEnvironment> MakeDriveMap(const TempDir& work) {
        namespace fs = std::filesystem;
        for (const char* dir : {"devices", "disk1", "drive_c"})
            fs::create_directories(work.path() / dir);
        fs::create_directory_symlink(work.path() / "disk1", work.path() / "devices" / "a:");
        fs::create_directory_symlink(work.path() / "drive_c", work.path() / "devices" / "c:");
        return std::make_unique<PosixDosEnvironment>(work.File("devices"),
                                                     work.File("disk1/install"));
    }
    bool Run() { return CopyScript::Run(onDisk_); }
    std::string Disk1(const std::string& name) const { return work_.File("disk1/" + name); }
    std::string Target(const std::string& name) const {
        return work_.File("drive_c/SNIPVAUL/" + name);
    }
    static void SetTime(const std::string& path, int year, int month, int day, int hour, int minute,
                        int second) {
        struct tm t {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        // Lets mktime find out for itself whether summer time applies on that date; a fixed 0
        // would put summer dates an hour off.
        t.tm_isdst = -1;
        struct timespec times[2] = {};
        // Leaves the access time alone, so only the modification time changes.
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = mktime(&t);
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    static struct stat Stat(const std::string& path) {
        struct stat st {};
        // On failure the test is marked as failed and the caller gets a structure of zeros, as a
        // function that returns a value can't use ASSERT.
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st;
    }

    // The order of these three matters, as members are set up in the order they are declared: the
    // drive map is built from folders in work_, and onDisk_ refers to the object posix_ holds.
    // They go in reverse, so the folder is removed last.
    TempDir work_;
    std::unique_ptr<PosixDosEnvironment> posix_ = MakeDriveMap(work_);
    InstallerServices onDisk_{dialogs, boxes, screen, pump, *posix_, context};
};

TEST_F(CopyOnDiskTest, ExpandsUnderTheRecordedNameAndCarriesDateTimeAndAttributes) {
    const std::string program = Pattern(70000, 5);
    WriteFileBytes(Disk1("COMPRESS.EX_"), MsCompress(program, 'E'));
    WriteFileBytes(Disk1("README.TXT"), "Read me.\r\n");
    WriteFileBytes(Disk1("tool.sh"), "#!/bin/sh\n");
    chmod(Disk1("README.TXT").c_str(), 0444);
    chmod(Disk1("tool.sh").c_str(), 0755);
    // Set after the files are written, since writing would change the time again. Both times have
    // even seconds, which a DOS stamp can hold exactly.
    SetTime(Disk1("README.TXT"), 2001, 2, 3, 4, 5, 6);
    SetTime(Disk1("COMPRESS.EX_"), 1995, 12, 31, 23, 59, 58);
    ScriptFile& compressed = AddFile("COMPRESS.EX_", "DISK1");
    compressed.DestSubdir = "BIN\\TOOLS";
    compressed.Size = 70000;
    AddFile("README.TXT", "disk1").Size = 10;
    AddFile("TOOL.SH", "DISK1").Size = 10;  // the disk's name is matched without regard to case
    Script().TotalSize = 70000 + 10 + 10;

    EXPECT_TRUE(Run());
    EXPECT_EQ(stop, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ReadFileBytes(Target("BIN/TOOLS/COMPRESS.EXE")), program);
    EXPECT_EQ(ReadFileBytes(Target("README.TXT")), "Read me.\r\n");
    EXPECT_EQ(ReadFileBytes(Target("TOOL.SH")), "#!/bin/sh\n");  // created as the script names it

    const struct stat readme = Stat(Target("README.TXT"));
    EXPECT_EQ(readme.st_mtime, Stat(Disk1("README.TXT")).st_mtime);
    // Checked through the permission bits: a source without write permission for anyone must give
    // a copy without it, and the missing execute bits must stay missing.
    EXPECT_EQ(readme.st_mode & 0222, 0u);  // read-only
    EXPECT_EQ(readme.st_mode & 0111, 0u);
    EXPECT_EQ(Stat(Target("BIN/TOOLS/COMPRESS.EXE")).st_mtime,
              Stat(Disk1("COMPRESS.EX_")).st_mtime);
    const struct stat tool = Stat(Target("TOOL.SH"));
    EXPECT_NE(tool.st_mode & 0100, 0u);  // executable
    EXPECT_NE(tool.st_mode & 0200, 0u);
    EXPECT_EQ(Wait()->Find(102)->Text, "C:\\SNIPVAUL\\TOOL.SH");
    ExpectNoFailures();
}

TEST_F(CopyOnDiskTest, ALinuxDirectoryTypedAtThePromptBecomesADriveOfThisRun) {
    std::filesystem::create_directories(work_.path() / "second disk");
    WriteFileBytes(work_.File("second disk/A.TXT"), "from the second disk");
    WriteFileBytes(work_.File("second disk/B.TXT"), "also");
    // The lengths of the texts written above; any other Size would make the files count as
    // damaged.
    AddFile("A.TXT", "DISK1").Size = 20;
    AddFile("B.TXT", "DISK1").Size = 4;
    const std::string second = work_.File("second disk");
    dialogs.QueueAnswer("NEWDSK", [&](HeadlessDialog& d) {
        d.Type(101, second + "/missing");
        d.Click(1);
        EXPECT_FALSE(d.Ended());                 // no such directory: the prompt stays
        EXPECT_EQ(d.Control(101)->SelStart, 0);  // selected for another try
        EXPECT_EQ(d.Control(101)->SelEnd, static_cast<int>(d.Control(101)->Text.size()));
        // The same directory with a closing slash, which must be accepted as well.
        d.Type(101, second + "/");
        d.Click(1);
    });
    EXPECT_TRUE(Run());
    // A: and C: are taken by the drive map, so the typed directory becomes B:, and the source is
    // kept as that drive and not as the Linux path. B.TXT is then found without a second prompt.
    EXPECT_EQ(context.SourceDir.View(), "B:\\");  // the first free letter
    EXPECT_EQ(ReadFileBytes(Target("A.TXT")), "from the second disk");
    EXPECT_EQ(ReadFileBytes(Target("B.TXT")), "also");
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "devices" / "b:"));  // nothing written
    ExpectNoFailures();
}

// A plain file of more than one of the system's copy blocks: the bytes,
// the pump before every chunk, a cancel after the chunk in hand, and a
// short write counted as the chunk it falls in, as the usual way counts it.
TEST_F(CopyOnDiskTest, APlainFileCopiedByTheSystemKeepsTheChunksRules) {
    namespace fs = std::filesystem;
    // 1536 full chunks and a last one of 300 bytes, so both a long run and a short end are
    // covered.
    const size_t size = 1536 * 1024 + 300;
    const std::string bytes = Pattern(size, 3);
    WriteFileBytes(Disk1("PLAIN.DAT"), bytes);
    AddFile("PLAIN.DAT", "DISK1").Size = static_cast<int32_t>(size);
    Script().TotalSize = static_cast<int32_t>(size);
    // Counts the names in the target folder that start with a dot, which is how the temporaries
    // are named there. rfind with position 0 looks only at the start of the name.
    auto temporaries = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(Target("")))
            n += e.path().filename().string().rfind('.', 0) == 0 ? 1 : 0;
        return n;
    };

    EXPECT_TRUE(Run());
    EXPECT_EQ(stop, 0);
    EXPECT_TRUE(ReadFileBytes(Target("PLAIN.DAT")) == bytes);
    // One pump for each of the 1537 chunks, rounded up from the size, and one beyond them.
    EXPECT_EQ(pump.Pumps(), static_cast<int>((size + 1023) / 1024) + 1);
    EXPECT_EQ(Wait()->Find(103)->Text, std::to_string(size));

    WriteFileBytes(Target("PLAIN.DAT"), "the old version");
    // The pump's count goes on from the first run, so the 300th pump of this run has to be given
    // relative to it.
    pump.At(pump.Pumps() + 300, [&] { EXPECT_TRUE(dialogs.OpenDialog("WAIT")->Click(2)); });
    dialogs.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.Click(1); });
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, 2);
    EXPECT_EQ(ReadFileBytes(Target("PLAIN.DAT")), "the old version");
    EXPECT_EQ(temporaries(), 0);

    constexpr rlim_t kLimit = 100000;
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which would end the test program. Ignored, it
    // leaves the write to fail with an error the copy can report.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so that it can be raised again without special rights.
    small.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = Run();
    // Limit and handler are put back before the result is checked, since both hold for the whole
    // process and would affect whatever it writes next.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    // 100000 is 97 chunks of 1024 and 672 bytes, so 672 is the expected code.
    EXPECT_EQ(stop, static_cast<int16_t>(kLimit % 1024));  // of the chunk the limit cuts
    EXPECT_EQ(ReadFileBytes(Target("PLAIN.DAT")), "the old version");
    EXPECT_EQ(temporaries(), 0);
}

// Large compressed files are expanded ahead while the files before them are
// copied. What the copy tells and where it stops are as on drives in
// memory, where nothing is read ahead: a file damaged in the middle stops
// the copy at the same chunk with the same code, and nothing after it is
// written.
TEST_F(CopyOnDiskTest, FilesExpandedAheadAreToldAndStoppedAsOneByOne) {
    namespace fs = std::filesystem;
    const std::string first = Pattern(600000, 1);
    const std::string damaged = Pattern(700000, 2);
    const std::string last = Pattern(500000, 3);
    const std::string cut = MsCompress(damaged, 'T');
    // Size is the expanded length, given here by hand because Source is not used. Each file's
    // bytes go both into the drive in memory and onto the real disk, so the two runs read the same
    // data.
    const struct {
        const char* name;
        std::string bytes;
        size_t size;
    } sources[] = {
        {"AFIRST.DA_", MsCompress(first, 'T'), first.size()},
        {"BSMALL.TXT", "small", 5},
        {"CDAMAGE.DA_", cut.substr(0, cut.size() * 2 / 3), damaged.size()},
        {"DLAST.DA_", MsCompress(last, 'T'), last.size()},
    };
    for (const auto& source : sources) {
        AddFile(source.name, "DISK1").Size = static_cast<int32_t>(source.size);
        WriteFileBytes(Disk1(source.name), source.bytes);
        ASSERT_TRUE(dos.AddFile(std::string("A:\\") + source.name, source.bytes));
    }
    Script().TotalSize = static_cast<int32_t>(first.size() + 5 + damaged.size() + last.size());

    // The pump is shared by both runs and never starts over, so each run is measured as the
    // difference from the count before it.
    int pumps = pump.Pumps();
    // This run in memory sets the stop code, pumps and box that the run on disk has to match.
    EXPECT_FALSE(CopyScript::Run(services));
    const int16_t inMemory = stop;
    const int pumpsInMemory = pump.Pumps() - pumps;
    const std::vector<std::string> boxesInMemory = BoxTexts();
    ASSERT_EQ(boxesInMemory.size(), 1u);

    pumps = pump.Pumps();
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, inMemory);
    EXPECT_EQ(pump.Pumps() - pumps, pumpsInMemory);
    const std::vector<std::string> texts = BoxTexts();
    // Both runs add to the same list of boxes, so the second run's box is at index 1.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], boxesInMemory[0]);
    EXPECT_TRUE(ReadFileBytes(Target("AFIRST.DAT")) == first);
    EXPECT_EQ(ReadFileBytes(Target("BSMALL.TXT")), "small");
    EXPECT_FALSE(fs::exists(Target("CDAMAGE.DAT")));
    EXPECT_FALSE(fs::exists(Target("DLAST.DAT")));
}

// A source read ahead that a file copied before it replaces is read as it
// is at its turn: here the first file expands onto the second's source
// (files are copied in the order of their names).
TEST_F(CopyOnDiskTest, ASourceReplacedBeforeItsTurnIsReadAsReplaced) {
    // Both texts have the same length, so a copy made from the old source would pass the length
    // check and show only in the contents.
    const std::string before = Pattern(400000, 4);
    const std::string after = Pattern(400000, 5);
    Script().TargetDir = "A:\\";
    const std::string replacement = MsCompress(after, 'X');
    // With '~' recorded as its last character, NEXT.DA_ expands to A:\\NEXT.DA~, the very file the
    // next entry reads. '_' sorts before '~', so this one is copied first.
    ScriptFile& replacing = AddFile("NEXT.DA_", "DISK1");
    // It expands to a file that is itself compressed, so its installed length is that of
    // `replacement` and not of the text inside.
    replacing.Size = static_cast<int32_t>(replacement.size());
    WriteFileBytes(Disk1("NEXT.DA_"), MsCompress(replacement, '~'));
    ScriptFile& replaced = AddFile("NEXT.DA~", "DISK1");
    replaced.Size = static_cast<int32_t>(after.size());
    replaced.DestSubdir = "OUT";
    WriteFileBytes(Disk1("NEXT.DA~"), MsCompress(before, 'X'));
    Script().TotalSize = replacing.Size + static_cast<int32_t>(after.size());

    EXPECT_TRUE(Run());
    EXPECT_EQ(stop, 0);
    EXPECT_TRUE(ReadFileBytes(Disk1("NEXT.DA~")) == replacement);
    // The name ends in '~' and not in an underscore, so it is kept as it is and the recorded 'X'
    // is not put in.
    EXPECT_TRUE(ReadFileBytes(Disk1("OUT/NEXT.DA~")) == after);
    ExpectNoFailures();
}

}  // namespace
