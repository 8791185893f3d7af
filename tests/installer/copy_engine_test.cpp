// The copy engine on the headless backend: over drives in memory for the
// prompt, cancel, error and percentage logic, and over a real drive map in
// a temporary folder for expansion, names, directories and stamps.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/copy_engine.h"
#include "installer/copy_streams.h"
#include "installer/make_dir_path.h"
#include "installer/progress_bar.h"
#include "installer_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/posix_dos_environment.h"
#include "platform/szdd/szdd_format.h"
#include "shell_command.h"
#include "temp_dir.h"

namespace {

// Bytes whose every chunk differs, so a misplaced chunk shows.
std::string Pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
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
    EXPECT_TRUE(RunCommand("mscompress " + Quote(in) + " >/dev/null 2>&1"));
    std::string packed = ReadFileBytes(in + "_");
    EXPECT_GE(packed.size(), szdd::kHeaderSize);
    if (missing != 0 && packed.size() >= szdd::kHeaderSize) {
        packed[szdd::kMissingCharOffset] = missing;
    }
    return packed;
}

constexpr DosDateTime kStamp{(21 << 9) | (2 << 5) | 3,
                             (4 << 11) | (5 << 5) | 3};  // 2001-02-03 04:05:06

// The script and the run; the drives are whatever `services` holds.
class CopyScript : public InstallerFixture {
  public:
    CopyScript() { Script().MessageCaption = "Snipvault Setup"; }

    void AddDisk(const char* id, const char* prompt) {
        Script().Disks.Insert(std::make_unique<ScriptDisk>(ScriptString(id), ScriptString(prompt)));
    }
    ScriptFile& AddFile(const char* name, const char* disk, int16_t group = 210) {
        auto file = std::make_unique<ScriptFile>();
        ScriptFile& f = *file;
        f.SourceName = name;
        f.DiskId = disk;
        f.Group = group;
        Script().Files.Insert(std::move(file));
        return f;
    }

    bool Run(InstallerServices& with) {
        CopyEngine engine(with, &main, progress);
        const bool ok = engine.RunCopy();
        stop = engine.StopCode();
        return ok;
    }

    // The progress dialog's run, as it was when it went.
    const DialogRun* Wait() const {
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
        EXPECT_TRUE(dialogs.Failures().empty()) << dialogs.Failures()[0];
    }

    CopyProgress progress;
    int16_t stop = -99;
};

class CopyEngineTest : public testing::Test, public CopyScript {
  protected:
    CopyEngineTest() { AddDisk("DISK1", "Snipvault Disk 1"); }
    bool Run() { return CopyScript::Run(services); }
    void Source(const char* name, std::string bytes, uint16_t attributes = kDosArchive) {
        ASSERT_TRUE(dos.AddFile(std::string("A:\\") + name, std::move(bytes), attributes, kStamp));
    }
    std::string Dest(const char* name) const { return std::string("C:\\SNIPVAUL\\") + name; }
};

TEST_F(CopyEngineTest, CopiesTheChosenFilesDiskByDiskInListOrder) {
    AddDisk("DISK2", "Snipvault Disk 2");
    SetOptionalGroups(2);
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
    pump.EveryPump([&](int) {
        HeadlessDialog* wait = dialogs.OpenDialog("WAIT");
        ASSERT_NE(wait, nullptr);
        EXPECT_TRUE(wait->Visible());
        mainDisabled = mainDisabled && !main.IsWindowEnabled();
        const std::string text = wait->Control(101)->Text;
        if (order.empty() || order.back() != text)
            order.push_back(text);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(stop, 0);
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
    ExpectNoFailures();
}

TEST_F(CopyEngineTest, AnExistingFileIsOverwrittenAReadOnlyOneStopsTheCopy) {
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    AddFile("C.TXT", "DISK1");
    Source("A.TXT", "new");
    Source("B.TXT", "new");
    Source("C.TXT", "new");
    ASSERT_TRUE(dos.AddFile(Dest("A.TXT"), "an older and longer text"));
    const DosDateTime old{(10 << 9) | (1 << 5) | 1, 0};
    ASSERT_TRUE(dos.AddFile(Dest("B.TXT"), "kept", kDosArchive | kDosReadOnly, old));
    OwnerWindow* wait = nullptr;
    pump.EveryPump([&](int) { wait = dialogs.OpenDialog("WAIT"); });

    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, kDosAccessDenied);
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), "new");
    EXPECT_EQ(dos.Contents(Dest("B.TXT")), "kept");
    DosDateTime stamp;
    ASSERT_TRUE(dos.GetFileTime(Dest("B.TXT"), &stamp, nullptr));
    EXPECT_EQ(stamp, old);  // not stamped: it was never opened
    EXPECT_FALSE(dos.Exists(Dest("C.TXT")));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "Disk Error Code= 5");
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Snipvault Setup");
    EXPECT_EQ(boxes.Boxes()[0].Style, unsigned{MB_ICONSTOP});
    EXPECT_EQ(boxes.Boxes()[0].Owner, wait);
    EXPECT_EQ(boxes.Beeps(), (std::vector<unsigned>{MB_ICONSTOP}));
    EXPECT_EQ(Wait()->Find(102)->Text, Dest("B.TXT"));
    EXPECT_EQ(dos.OpenFileCount(), 0);
}

TEST_F(CopyEngineTest, AMissingSourceAsksForItsDiskAndANewSourceServesTheRest) {
    context.SourceDir = "A:\\SETUP\\";
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    dos.MapDrive('B', "/dos/b");
    ASSERT_TRUE(dos.AddFile("B:\\A.TXT", "first"));
    ASSERT_TRUE(dos.AddFile("B:\\B.TXT", "second"));
    // OK with the text as shown tries the same place again.
    dialogs.QueueAnswer("NEWDSK", [&](HeadlessDialog& d) {
        HeadlessDialog* wait = dialogs.OpenDialog("WAIT");
        EXPECT_EQ(d.Owner(), wait);
        EXPECT_FALSE(wait->IsWindowEnabled());
        EXPECT_EQ(d.Control(101)->Text, "A:\\");
        EXPECT_EQ(d.Control(102)->Text, "Snipvault Disk 1");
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
    EXPECT_EQ(boxes.Beeps(), (std::vector<unsigned>{MB_OK, MB_OK}));
    ExpectNoFailures();
}

TEST_F(CopyEngineTest, GivingUpAtTheDiskPromptAsksFirstAndStopsWith3) {
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    dialogs.QueueAnswer("NEWDSK", [](HeadlessDialog& d) {
        d.Click(2);
        EXPECT_FALSE(d.Ended());  // answered No: the prompt stays
        d.PressEscape();
    });
    dialogs.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.Click(2); });
    dialogs.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.Click(1); });
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, 3);
    EXPECT_EQ(Runs("NEWDSK"), 1);
    EXPECT_FALSE(dos.Exists(Dest("A.TXT")));
    EXPECT_TRUE(main.IsWindowEnabled());
    ExpectNoFailures();
}

TEST_F(CopyEngineTest, CancelAnsweredYesFinishesTheChunkClosesAndStampsTheFile) {
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    Source("A.TXT", Pattern(10240), kDosArchive | kDosExecutable);
    Source("B.TXT", "never");
    pump.At(4, [&] { EXPECT_TRUE(dialogs.OpenDialog("WAIT")->Click(2)); });
    dialogs.QueueAnswer("CANCEL", [&](HeadlessDialog& d) {
        EXPECT_EQ(d.Owner(), dialogs.OpenDialog("WAIT"));
        d.Click(1);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, 2);
    EXPECT_EQ(pump.Pumps(), 4);
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), Pattern(4096));  // the fourth chunk finished
    DosDateTime stamp;
    uint16_t attributes = 0;
    ASSERT_TRUE(dos.GetFileTime(Dest("A.TXT"), &stamp, nullptr));
    ASSERT_TRUE(dos.GetAttributes(Dest("A.TXT"), &attributes, nullptr));
    EXPECT_EQ(stamp, kStamp);
    EXPECT_NE(attributes & kDosExecutable, 0);
    EXPECT_FALSE(dos.Exists(Dest("B.TXT")));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(dos.OpenFileCount(), 0);
    ExpectNoFailures();
}

TEST_F(CopyEngineTest, CancelAnsweredNoOrAQuitRequest) {
    AddFile("A.TXT", "DISK1");
    Source("A.TXT", Pattern(5000));
    pump.At(2, [&] { dialogs.OpenDialog("WAIT")->PressEscape(); });
    dialogs.QueueAnswer("CANCEL", [](HeadlessDialog& d) { d.PressEnter(); });  // "&No"
    EXPECT_TRUE(Run());
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), Pattern(5000));

    // A quit seen by the pump stops the copy as Cancel would, after one chunk.
    pump.PostQuitMessage(0);
    EXPECT_FALSE(Run());
    EXPECT_EQ(stop, 2);
    EXPECT_EQ(dos.Contents(Dest("A.TXT")), Pattern(1024));
    ExpectNoFailures();
}

TEST_F(CopyEngineTest, DiskErrorsShowTheirCodeAndStop) {
    const std::string packed = MsCompress(Pattern(20000));
    struct Case {
        const char* what;
        size_t size;
        int64_t readFault, writeFault;  // -1: none
        bool damaged;
        const char* message;
        int64_t kept;  // bytes the destination holds; -1: not checked
    };
    const Case cases[] = {
        {"read fault", 5000, 3000, -1, false, "Disk Error Code= 65533", 3000},
        {"damaged compressed file", 0, -1, -1, true, "Disk Error Code= 65533", -1},
        {"disk full in a chunk", 5000, -1, 2500, false, "Disk Error Code= 452", 2500},
        {"disk full at a chunk's start", 5000, -1, 2048, false, "Disk Error Code= 0", 2048},
        {"disk full in a later block", 400000, -1, 300000, false, "Disk Error Code= 992", 300000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyScript s;
        s.AddDisk("DISK1", "Disk 1");
        s.AddFile("A.TXT", "DISK1");
        s.AddFile("B.TXT", "DISK1");
        std::string bytes = c.damaged ? packed.substr(0, packed.size() / 2) : Pattern(c.size);
        ASSERT_TRUE(s.dos.AddFile("A:\\A.TXT", bytes));
        ASSERT_TRUE(s.dos.AddFile("A:\\B.TXT", "never"));
        if (c.readFault >= 0)
            s.dos.FailReadAt("A:\\A.TXT", static_cast<uint64_t>(c.readFault));
        if (c.writeFault >= 0)
            s.dos.FailWriteAfter("C:\\SNIPVAUL\\A.TXT", static_cast<uint64_t>(c.writeFault));
        s.Script().TotalSize = 1000000;
        EXPECT_FALSE(s.Run(s.services));
        EXPECT_NE(s.stop, 0);
        EXPECT_EQ(s.BoxTexts(), std::vector<std::string>{c.message});
        if (c.kept >= 0) {
            EXPECT_EQ(s.dos.Contents("C:\\SNIPVAUL\\A.TXT"),
                      bytes.substr(0, static_cast<size_t>(c.kept)));
        }
        EXPECT_FALSE(s.dos.Exists("C:\\SNIPVAUL\\B.TXT"));
        EXPECT_EQ(s.dos.OpenFileCount(), 0);
    }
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
        ASSERT_TRUE(s.dos.AddFile("A:\\A.TXT", Pattern(c.first)));
        if (c.second > 0) {
            s.AddFile("B.TXT", "DISK1");
            ASSERT_TRUE(s.dos.AddFile("A:\\B.TXT", Pattern(c.second)));
        }
        s.Script().TotalSize = c.total;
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
    dialogs.ClearRecord();
    EXPECT_TRUE(Run());  // 100 % again: already drawn as far as it knows
    EXPECT_EQ(Wait()->Find(105)->Paints, 0);
}

TEST_F(CopyEngineTest, WithoutItsDialogNothingIsCopied) {
    AddFile("A.TXT", "DISK1");
    Source("A.TXT", "x");
    DialogLibrary none;
    HeadlessDialogHost noDialogs(none);
    InstallerServices without{noDialogs, boxes, screen, pump, dos, context};
    EXPECT_FALSE(CopyScript::Run(without));
    EXPECT_EQ(stop, 1);
    EXPECT_FALSE(dos.Exists(Dest("A.TXT")));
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
    EXPECT_FALSE(MakeDirPath(dos, "C:\\FILE\\SUB\\DEEPER"));
    EXPECT_FALSE(dos.Exists("C:\\FILE\\SUB"));
}

TEST(WriteGathererTest, TheShortCountIsThatOfTheCallTheDiskStoppedIn) {
    // Calls of 4 bytes in blocks of 6: the second call spans both blocks.
    struct Case {
        uint64_t fileTakes;
        bool thirdWrite;  // what the third call answers
        size_t shortCount;
    };
    const Case cases[] = {
        {3, false, 3},  // stopped in the first call, seen while the second is written
        {7, true, 3},   // in the second call's part in the second block
        {10, true, 2},  // in the third call
        {12, true, 0},  // nothing was refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileTakes);
        MemoryDosEnvironment dos;
        dos.FailWriteAfter("C:\\OUT", c.fileTakes);
        {
            WriteGatherer out(dos.Create("C:\\OUT", nullptr), 6);
            const uint8_t data[4] = {1, 2, 3, 4};
            out.Write(data, 4);
            out.Write(data, 4);
            EXPECT_EQ(out.Write(data, 4), c.thirdWrite);
            EXPECT_EQ(out.Flush(), c.fileTakes >= 12);
            EXPECT_EQ(out.ShortCount(), c.shortCount);
        }
        EXPECT_EQ(dos.Contents("C:\\OUT").size(), std::min<size_t>(c.fileTakes, 12));
    }
}

TEST(ProgressBarTest, TheSplitFollowsThePercentage) {
    struct Case {
        int64_t percent;
        std::vector<PaintFill> fills;
    };
    const WindowRect r{1, 1, 99, 9};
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
        context.Directories = posix_.get();
        AddDisk("Disk1", "Snipvault Disk 1");
    }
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
        t.tm_isdst = -1;
        struct timespec times[2] = {};
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = mktime(&t);
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    static struct stat Stat(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st;
    }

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
    SetTime(Disk1("README.TXT"), 2001, 2, 3, 4, 5, 6);
    SetTime(Disk1("COMPRESS.EX_"), 1995, 12, 31, 23, 59, 58);
    AddFile("COMPRESS.EX_", "DISK1").DestSubdir = "BIN\\TOOLS";
    AddFile("README.TXT", "disk1");
    AddFile("TOOL.SH", "DISK1");  // the disk's name is matched without regard to case
    Script().TotalSize = 70000 + 10 + 10;

    EXPECT_TRUE(Run());
    EXPECT_EQ(stop, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ReadFileBytes(Target("BIN/TOOLS/COMPRESS.EXE")), program);
    EXPECT_EQ(ReadFileBytes(Target("README.TXT")), "Read me.\r\n");
    EXPECT_EQ(ReadFileBytes(Target("TOOL.SH")), "#!/bin/sh\n");  // created as the script names it

    const struct stat readme = Stat(Target("README.TXT"));
    EXPECT_EQ(readme.st_mtime, Stat(Disk1("README.TXT")).st_mtime);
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
    AddFile("A.TXT", "DISK1");
    AddFile("B.TXT", "DISK1");
    const std::string second = work_.File("second disk");
    dialogs.QueueAnswer("NEWDSK", [&](HeadlessDialog& d) {
        d.Type(101, second + "/missing");
        d.Click(1);
        EXPECT_FALSE(d.Ended());                 // no such directory: the prompt stays
        EXPECT_EQ(d.Control(101)->SelStart, 0);  // selected for another try
        EXPECT_EQ(d.Control(101)->SelEnd, static_cast<int>(d.Control(101)->Text.size()));
        d.Type(101, second + "/");
        d.Click(1);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(context.SourceDir.View(), "B:\\");  // the first free letter
    EXPECT_EQ(ReadFileBytes(Target("A.TXT")), "from the second disk");
    EXPECT_EQ(ReadFileBytes(Target("B.TXT")), "also");
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "devices" / "b:"));  // nothing written
    ExpectNoFailures();
}

}  // namespace
