// The real DOS environment over a drive map in a temporary directory.
#include "platform/posix/posix_dos_environment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/windows_directory.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every test gets its own drive map: the folder `devices` holds one link, d:, to `elsewhere`.
// Files are named through D: and then checked directly in `elsewhere`. No c: is mapped, so a test
// can watch it being made.
class PosixDosEnvironmentTest : public testing::Test {
  protected:
    // `dir` is already built when this body runs, as members are initialized before it. `devices`
    // has to exist before the link can be put in it.
    PosixDosEnvironmentTest() {
        fs::create_directories(devices());
        fs::create_directories(dir.File("elsewhere"));
        fs::create_directory_symlink(dir.File("elsewhere"), dir.File("devices/d:"));
    }

    std::string devices() const { return dir.File("devices"); }
    // A program file at `relative` under the temporary directory.
    std::string Program(const std::string& relative) const {
        // Parent folders are made as needed, so `elsewhere/Setup/install` works in one call. The
        // program file is empty because the tests use its path and never run it.
        fs::create_directories(fs::path(dir.File(relative)).parent_path());
        WriteFileBytes(dir.File(relative), "");
        return dir.File(relative);
    }
    // Returned as a set because directory_iterator gives no fixed order; two snapshots can then be
    // compared with ==.
    std::set<std::string> DeviceEntries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(devices())) {
            names.insert(e.path().filename().string());
        }
        return names;
    }
    // stat follows links, so for a link this is the mode of its target. The mask 07777 drops the
    // file type and keeps the permission, set-id and sticky bits.
    mode_t Mode(const std::string& path) const {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }

    TempDir dir;
};

TEST_F(PosixDosEnvironmentTest, CIsMadeOnFirstUseAndDrivesMayBeSymlinks) {
    PosixDosEnvironment env(devices(), Program("elsewhere/install"));
    // Constructing the environment must not touch the map; it is the FreeSpace call below that
    // makes C:.
    EXPECT_FALSE(fs::exists(dir.File("devices/c:")));
    EXPECT_GT(env.FreeSpace('C'), 0);
    // read_symlink gives the stored text unresolved. The target is relative, so it is looked up
    // beside the link, inside `devices`.
    EXPECT_EQ(fs::read_symlink(dir.File("devices/c:")), "drive_c");

    std::unique_ptr<DosOutputFile> file;
    const Status created = env.Create("D:\\Readme.TXT", &file);
    ASSERT_TRUE(created) << created.ToString();
    // The name is looked for after Commit, since a file that is only created has no name in the
    // folder yet.
    ASSERT_TRUE(file->Commit());
    EXPECT_TRUE(fs::exists(dir.File("elsewhere/Readme.TXT")));

    // A link whose target is gone maps nothing.
    fs::create_directory_symlink(dir.File("gone"), dir.File("devices/e:"));
    // -1 stands for a drive with no usable root, which keeps it apart from a full disk with 0
    // bytes free.
    EXPECT_EQ(env.FreeSpace('E'), -1);
    std::unique_ptr<ReadStream> source;
    EXPECT_EQ(env.OpenForReading("E:\\X", &source).DosCode(), kDosInvalidDrive);
    EXPECT_EQ(source, nullptr);
}

TEST_F(PosixDosEnvironmentTest, ExistingLinuxNamesAreFoundWithoutRegardToCase) {
    fs::create_directories(dir.File("elsewhere/Program Files/app"));
    fs::create_directories(dir.File("elsewhere/Data"));
    // Two folders that differ only in case, which needs a file system that tells case apart. They
    // set up the choice between several matches below.
    fs::create_directories(dir.File("elsewhere/DATA"));
    PosixDosEnvironment env(devices(), Program("program/install"));
    std::string d = dir.File("devices/d:");
    // Parts that exist take their spelling from the disk, here `Program Files` and `app`. The last
    // part does not exist, so it keeps the case it was asked for in.
    EXPECT_EQ(env.LinuxPath("D:\\PROGRAM FILES\\APP\\New.Txt"), d + "/Program Files/app/New.Txt");
    EXPECT_EQ(env.LinuxPath("d:\\Data"), d + "/Data");  // an exact match first
    // Neither folder is spelled `data`. 'A' (0x41) sorts below 'a' (0x61), so `DATA` comes before
    // `Data` and the choice does not depend on the order in which the folder is listed.
    EXPECT_EQ(env.LinuxPath("d:\\data"), d + "/DATA");  // else the lowest in byte order
    // A `..` at the root of the drive has nowhere to go and is dropped, so the path cannot climb
    // out of D:.
    EXPECT_EQ(env.LinuxPath("D:\\..\\..\\etc\\passwd"), d + "/etc/passwd");
    // The way back: a Linux path below the target of d: becomes a D: path, with the spelling it
    // was given. The file `x` does not exist and need not.
    EXPECT_EQ(env.DosPathOf(dir.File("elsewhere/Program Files/app/x")),
              "D:\\Program Files\\app\\x");
}

TEST_F(PosixDosEnvironmentTest, NamesStayFoundAsThisProgramAndOthersChangeTheFolder) {
    // One environment serves all the steps below, so a listing it keeps from an earlier step must
    // not hide a later change.
    PosixDosEnvironment env(devices(), Program("program/install"));
    std::string d = dir.File("devices/d:");
    // What this program makes is found again without regard to case.
    for (const char* name : {"D:\\Alpha.TXT", "D:\\beta.txt"}) {
        std::unique_ptr<DosOutputFile> file;
        ASSERT_TRUE(env.Create(name, &file)) << name;
        ASSERT_TRUE(file->Commit()) << name;
    }
    EXPECT_EQ(env.LinuxPath("D:\\ALPHA.TXT"), d + "/Alpha.TXT");
    EXPECT_EQ(env.LinuxPath("D:\\BETA.TXT"), d + "/beta.txt");
    ASSERT_TRUE(env.MakeDirectory("D:\\Sub"));
    EXPECT_EQ(env.LinuxPath("D:\\SUB\\X"), d + "/Sub/X");
    // So is what another program makes or takes away meanwhile.
    WriteFileBytes(dir.File("elsewhere/Gamma.Txt"), "");
    EXPECT_EQ(env.LinuxPath("D:\\GAMMA.TXT"), d + "/Gamma.Txt");
    // Only the case changes, and the folder holds as many entries as before, so a check that
    // merely counted them would miss it.
    fs::rename(dir.File("elsewhere/Alpha.TXT"), dir.File("elsewhere/ALPHA.txt"));
    EXPECT_EQ(env.LinuxPath("D:\\alpha.txt"), d + "/ALPHA.txt");
    fs::remove(dir.File("elsewhere/beta.txt"));
    EXPECT_EQ(env.LinuxPath("D:\\BETA.TXT"), d + "/BETA.TXT");  // as written: a new name
}

// Files are made in a folder kept open; a folder that another program puts
// at the path in place of it (the old one moved away) gets the next files.
TEST_F(PosixDosEnvironmentTest, AFolderReplacedAtItsPathGetsTheFilesThatFollow) {
    PosixDosEnvironment env(devices(), Program("program/install"));
    fs::create_directories(dir.File("elsewhere/Sub"));
    // Each file holds its own name as its contents, so a later read tells which file it is. An
    // ASSERT that fails in here leaves only the lambda; the test goes on and the checks at its end
    // still run.
    auto make = [&](const std::string& name) {
        std::unique_ptr<DosOutputFile> file;
        const Status created = env.Create("D:\\SUB\\" + name, &file);
        ASSERT_TRUE(created) << created.ToString();
        ASSERT_EQ(file->Write(reinterpret_cast<const uint8_t*>(name.data()), name.size()),
                  name.size());
        ASSERT_TRUE(file->Commit()) << name;
    };
    // Two files go in before the swap, so the second is made when the folder is already in use.
    make("FIRST.TXT");
    make("SECOND.TXT");
    // The old folder lives on under another name. A descriptor kept open still leads to it, so
    // without a new look at the path THIRD.TXT would land in `Moved`.
    fs::rename(dir.File("elsewhere/Sub"), dir.File("elsewhere/Moved"));
    fs::create_directories(dir.File("elsewhere/Sub"));
    make("THIRD.TXT");
    EXPECT_EQ(ReadFileBytes(dir.File("elsewhere/Moved/SECOND.TXT")), "SECOND.TXT");
    EXPECT_EQ(ReadFileBytes(dir.File("elsewhere/Sub/THIRD.TXT")), "THIRD.TXT");
    EXPECT_FALSE(fs::exists(dir.File("elsewhere/Moved/THIRD.TXT")));
}

// A folder this program fills is read once; what another program makes
// there between two of our files is still seen.
TEST_F(PosixDosEnvironmentTest, NamesAnotherProgramMakesBetweenOursAreSeen) {
    PosixDosEnvironment env(devices(), Program("program/install"));
    const std::string d = dir.File("devices/d:");
    // Our file and theirs alternate, so each round changes the folder behind the environment's
    // back just after it has added a name itself.
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        std::unique_ptr<DosOutputFile> file;
        const Status created = env.Create("D:\\OURS" + n + ".TXT", &file);
        ASSERT_TRUE(created) << created.ToString();
        ASSERT_TRUE(file->Commit());
        WriteFileBytes(dir.File("elsewhere/Theirs" + n + ".txt"), "theirs");
        ASSERT_EQ(env.LinuxPath("D:\\THEIRS" + n + ".TXT"), d + "/Theirs" + n + ".txt") << i;
        // Their read-only file under our exact name stays theirs.
        const std::string kept = dir.File("elsewhere/KEPT" + n + ".TXT");
        WriteFileBytes(kept, "kept");
        fs::permissions(kept, fs::perms::owner_read);
        std::unique_ptr<DosOutputFile> over;
        // The refusal may come from Create or from Commit. The || asks Commit only when Create
        // succeeded, so `over` is not used while it is null.
        EXPECT_TRUE(!env.Create("D:\\KEPT" + n + ".TXT", &over) || !over->Commit()) << i;
        // The output file is let go before the contents are read, so anything done on its
        // destruction is covered by the check too.
        over.reset();
        ASSERT_EQ(ReadFileBytes(kept), "kept") << i;
    }
}

TEST_F(PosixDosEnvironmentTest, EveryFileCallReachesTheNameThatDiffersInCase) {
    fs::create_directories(dir.File("elsewhere/App"));
    const std::string file = dir.File("elsewhere/App/Read.Me");
    WriteFileBytes(file, "old");
    PosixDosEnvironment env(devices(), Program("program/install"));
    std::unique_ptr<ReadStream> source;
    ASSERT_TRUE(env.OpenForReading("D:\\APP\\READ.ME", &source));
    // The seconds are even because a DOS time counts them in twos; 58 comes back as 58, where 59
    // could not.
    const DosDateTime stamp = PackDosDateTime({1994, 6, 15, 13, 45, 58});
    ASSERT_TRUE(env.SetFileTime("D:\\app\\read.me", stamp));
    DosDateTime got;
    ASSERT_TRUE(env.GetFileTime("D:\\APP\\READ.ME", &got));
    EXPECT_EQ(got, stamp);
    // A directory there already is refused alike in either case, and no
    // second one is made.
    const int exact = env.MakeDirectory("D:\\App").DosCode();
    const int other = env.MakeDirectory("D:\\APP").DosCode();
    EXPECT_EQ(other, exact);
    EXPECT_EQ(other, kDosAccessDenied);
    // The file itself is replaced, and refused once it is read-only.
    std::unique_ptr<DosOutputFile> out;
    // Nothing is written before Commit, so the old three bytes must give way to an empty file,
    // under the old spelling `Read.Me`.
    ASSERT_TRUE(env.Create("D:\\APP\\READ.ME", &out));
    ASSERT_TRUE(out->Commit());
    // Cleared so that the null check after the refused Create below says something about that call
    // and not about this file.
    out.reset();
    EXPECT_EQ(fs::file_size(file), 0u);
    ASSERT_TRUE(env.SetAttributes("D:\\APP\\READ.ME", kDosReadOnly));
    EXPECT_EQ(env.Create("D:\\app\\Read.Me", &out).DosCode(), kDosAccessDenied);
    EXPECT_EQ(out, nullptr);
    // The whole tree is listed to show that no twin such as `APP` or `READ.ME` was made by any of
    // the calls above.
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir.File("elsewhere"))) {
        names.insert(fs::relative(e.path(), dir.File("elsewhere")).string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"App", "App/Read.Me"}));
}

TEST_F(PosixDosEnvironmentTest, TheOwnDirectoryOnTheDriveThatMapsIt) {
    // The program lies below `elsewhere`, which d: already maps, so it gets a path on D: and no
    // letter has to be lent.
    PosixDosEnvironment env(devices(), Program("elsewhere/Setup/install"));
    EXPECT_EQ(env.ModuleFileName(), "D:\\Setup\\install");
    // The directory ends in a backslash, so a file name can be appended to it as it is.
    EXPECT_EQ(env.ModuleDirectory(), "D:\\Setup\\");
}

TEST_F(PosixDosEnvironmentTest, OffTheMapTheFolderIsLentTheFirstFreeLetterForThisRun) {
    // Taken before the first environment exists, to be compared once it is gone.
    const std::set<std::string> before = DeviceEntries();
    std::string program = Program("disk/install");
    WriteFileBytes(dir.File("disk/install.inf"), "script");
    {
        // The inner scope ends the environment's life before the map is looked at again: the loan
        // of a letter lasts only as long as the object.
        PosixDosEnvironment env(devices(), program);
        EXPECT_EQ(env.ModuleFileName(), "A:\\install");
        // The expected path is the canonical one, which differs from dir.File when the temporary
        // directory is itself reached through a link.
        EXPECT_EQ(env.LinuxPath("A:\\INSTALL.INF"),
                  fs::canonical(dir.File("disk")).string() + "/install.inf");
        EXPECT_GT(env.FreeSpace('A'), 0);
    }
    EXPECT_EQ(DeviceEntries(), before);

    // A taken A: moves it on to B:; C: is never lent.
    fs::create_directory_symlink(dir.File("elsewhere"), dir.File("devices/a:"));
    fs::create_directory_symlink(dir.File("elsewhere"), dir.File("devices/b:"));
    // Now a: and b: are taken, C: is passed over although no c: exists, and d: is mapped by the
    // fixture, which leaves E: as the first free letter.
    PosixDosEnvironment env(devices(), program);
    EXPECT_EQ(env.ModuleFileName(), "E:\\install");
}

TEST_F(PosixDosEnvironmentTest, AnOwnPathOver79BytesIsLentALetterInstead) {
    // Through D: the program would be `D:\` (3) + 60 + 1 + 20 + `\install` (8) = 92 bytes. So it
    // gets A: although D: does map the folder, and its path shrinks to `A:\install`.
    std::string deep = "elsewhere/" + std::string(60, 'd') + "/" + std::string(20, 'e');
    PosixDosEnvironment env(devices(), Program(deep + "/install"));
    EXPECT_EQ(env.ModuleFileName(), "A:\\install");
    EXPECT_EQ(env.LinuxPath("A:\\X"), fs::canonical(dir.File(deep)).string() + "/X");
}

TEST_F(PosixDosEnvironmentTest, FreeSpaceIsTheUsersAvailableBytesInSixtyFourBits) {
    PosixDosEnvironment env(devices(), Program("program/install"));
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(dir.File("elsewhere").c_str(), &vfs), 0);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both are widened
    // before they are multiplied, so the product is not cut to 32 bits where the fields are that
    // narrow.
    int64_t expected = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
    int64_t free = env.FreeSpace('D');
    // The two figures are taken at different moments while other programs may use the disk, so
    // they may differ by up to 64 MiB.
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(expected), 64.0 * 1024 * 1024);
    // Only a disk with more than 4 GiB available can show the difference; on a smaller one this
    // check is left out.
    if (expected > (int64_t{4} << 30)) {
        EXPECT_GT(free, int64_t{INT32_MAX});  // no wrap above 2 GiB
    }
}

TEST_F(PosixDosEnvironmentTest, AFileSizeLimitShowsAsAShortWrite) {
    PosixDosEnvironment env(devices(), Program("program/install"));
    std::unique_ptr<DosOutputFile> file;
    ASSERT_TRUE(env.Create("D:\\BIG.DAT", &file));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write come back with an error instead.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the old value can be put back without
    // special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::vector<uint8_t> chunk(10000, 7);
    // Of the 10000 bytes the first 4096 fit under the limit; the count returned has to say so
    // rather than report all or nothing.
    size_t written = file->Write(chunk.data(), chunk.size());
    // The limit holds for the whole process, so it is lifted before the result is checked and the
    // test framework writes anything.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(written, 4096u);
}

TEST_F(PosixDosEnvironmentTest, AttributesArePermissionBits) {
    PosixDosEnvironment env(devices(), Program("program/install"));
    std::string path = dir.File("elsewhere/F.EXE");
    WriteFileBytes(path, "x");
    // One row: a file with `mode` must read as `attributes`, and setting `set` must then leave it
    // with `after`.
    struct Case {
        mode_t mode;
        uint16_t attributes;  // as read
        uint16_t set;
        mode_t after;
    };
    // Read-only takes every write bit away (0644 to 0444), and clearing it gives back only the
    // owner's (0444 to 0644). Executable follows the read bits: 0640 becomes 0750, with nothing
    // for others. Archive is reported in every row and changes no bit when set.
    const Case cases[] = {
        {0644, kDosArchive, kDosReadOnly, 0444},
        {0444, kDosArchive | kDosReadOnly, 0, 0644},
        {0755, kDosArchive | kDosExecutable, kDosReadOnly | kDosExecutable, 0555},
        {0600, kDosArchive, kDosExecutable, 0700},
        {0640, kDosArchive, kDosExecutable | kDosArchive, 0750},
        {0750, kDosArchive | kDosExecutable, kDosArchive, 0640},
    };
    for (const Case& c : cases) {
        // Each row starts from its own mode, as the row before has left the file with another.
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        uint16_t bits = 0;
        ASSERT_TRUE(env.GetAttributes("D:\\f.exe", &bits));
        EXPECT_EQ(bits, c.attributes) << std::oct << c.mode;
        ASSERT_TRUE(env.SetAttributes("D:\\F.EXE", c.set));
        EXPECT_EQ(Mode(path), c.after) << std::oct << c.mode;
    }
    // A directory keeps its search bits.
    fs::create_directories(dir.File("elsewhere/SUB"));
    chmod(dir.File("elsewhere/SUB").c_str(), 0755);
    // The executable attribute is not given here. On a file that would clear the execute bits, as
    // 0750 to 0640 shows; a directory without them could not be entered, so 0755 becomes 0555.
    ASSERT_TRUE(env.SetAttributes("D:\\SUB", kDosReadOnly));
    EXPECT_EQ(Mode(dir.File("elsewhere/SUB")), 0555u);
}

TEST_F(PosixDosEnvironmentTest, TheDosTimeIsTheModificationTimeInLocalTime) {
    PosixDosEnvironment env(devices(), Program("program/install"));
    std::string path = dir.File("elsewhere/T.TXT");
    WriteFileBytes(path, "x");
    ASSERT_TRUE(env.SetFileTime("D:\\T.TXT", PackDosDateTime({1994, 6, 15, 13, 45, 58})));
    // The same moment built by the C library: tm_year counts from 1900 and tm_mon from 0, so 94
    // and 5 mean June 1994.
    struct tm parts {};
    parts.tm_year = 94;
    parts.tm_mon = 5;
    parts.tm_mday = 15;
    parts.tm_hour = 13;
    parts.tm_min = 45;
    parts.tm_sec = 58;
    // -1 lets mktime decide whether summer time applied, so the expected value holds in any time
    // zone the test runs in.
    parts.tm_isdst = -1;
    time_t expected = mktime(&parts);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, expected);

    // An odd second on disk reads as the even one before it.
    struct timespec times[2] = {{0, UTIME_OMIT}, {expected + 1, 500000000}};
    // The file is set to 13:45:59.5, one and a half seconds past the stamp, and its access time is
    // left alone. Rounding up would give 13:46:00; the expected answer is 13:45:58.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    DosDateTime got;
    ASSERT_TRUE(env.GetFileTime("D:\\T.TXT", &got));
    EXPECT_EQ(got, PackDosDateTime({1994, 6, 15, 13, 45, 58}));
}

TEST_F(PosixDosEnvironmentTest, FifosAreRefusedWithoutWaiting) {
    PosixDosEnvironment env(devices(), Program("program/install"));
    // Nobody opens the other end of this FIFO, so a plain blocking open would wait forever and the
    // test would hang instead of failing.
    ASSERT_EQ(mkfifo(dir.File("elsewhere/PIPE").c_str(), 0666), 0);
    std::unique_ptr<ReadStream> source;
    EXPECT_EQ(env.OpenForReading("D:\\PIPE", &source).DosCode(), kDosAccessDenied);
    EXPECT_EQ(source, nullptr);
    std::unique_ptr<DosOutputFile> file;
    // Creating over the FIFO is refused as well, so it is not replaced by a regular file.
    EXPECT_EQ(env.Create("D:\\PIPE", &file).DosCode(), kDosAccessDenied);
    EXPECT_EQ(file, nullptr);
}

TEST_F(PosixDosEnvironmentTest, TemporariesAreHiddenAndAKilledCopysGoAtTheNextCreateThere) {
    const std::string d = dir.File("elsewhere");
    // Left by a killed copy: nobody holds it.
    WriteFileBytes(d + "/.OLD.TXT.install-abc123", "partial");
    // Held by a copy still running: kept.
    WriteFileBytes(d + "/.RUN.TXT.install-Zz09Qq", "partial");
    const int held = open((d + "/.RUN.TXT.install-Zz09Qq").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock is what marks a temporary as in use. flock belongs to the open file, not to the
    // process, so it also holds against another open of the same file from this very test.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // Not ours.
    for (const char* name : {".hidden", "X.TXT.install-abc123", ".X.TXT.install-abc"})
        WriteFileBytes(d + "/" + name, "theirs");

    // The files above must be in place before Create, which does the sweep of its folder. Of the
    // names that are not ours, `.hidden` has no `.install-` part, the second has no leading dot,
    // and the third has three characters at its end where the swept one has six.
    PosixDosEnvironment env(devices(), Program("program/install"));
    std::unique_ptr<DosOutputFile> file;
    const Status created = env.Create("D:\\NEW.TXT", &file);
    ASSERT_TRUE(created) << created.ToString();
    // The folder is listed while the new file is open and not yet committed, the moment at which a
    // killed copy would stop.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(d))
        names.insert(e.path().filename().string());
    EXPECT_FALSE(names.count(".OLD.TXT.install-abc123"));
    for (const char* kept :
         {".RUN.TXT.install-Zz09Qq", ".hidden", "X.TXT.install-abc123", ".X.TXT.install-abc"})
        EXPECT_TRUE(names.count(kept)) << kept;
    // The file being written has no name: a killed copy leaves nothing.
    for (const std::string& n : names)
        EXPECT_NE(n.rfind(".NEW.TXT", 0), 0u) << n;
    EXPECT_FALSE(fs::exists(d + "/NEW.TXT"));
    const Status committed = file->Commit();
    ASSERT_TRUE(committed) << committed.ToString();
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // A new file gets the usual mode for the process: with a mask of 022, 0666 becomes 0644.
    EXPECT_EQ(Mode(d + "/NEW.TXT"), 0666 & ~mask);
    // Closing the descriptor gives up the lock, so it stays open until the checks on the held
    // temporary are done.
    close(held);
}

// Whatever comes to the name between Create and Commit: a writable file is
// replaced whole, anything else refused and left; no temporary stays.
TEST_F(PosixDosEnvironmentTest, ANameTakenAfterCreateIsCheckedAgainAtCommit) {
    const std::string d = dir.File("elsewhere");
    PosixDosEnvironment env(devices(), Program("program/install"));
    const uint8_t bytes[] = {'n', 'e', 'w'};
    // `Take` puts something at the path it is given, after Create found the name free. `Replaced`
    // tells whether Commit should then win.
    struct Case {
        const char* Name;
        std::function<void(const std::string&)> Take;
        bool Replaced;
    };
    const Case cases[] = {
        {"FILE.TXT", [](const std::string& p) { WriteFileBytes(p, "theirs"); }, true},
        {"DIR.TXT", [](const std::string& p) { fs::create_directory(p); }, false},
        {"RO.TXT",
         [](const std::string& p) {
             WriteFileBytes(p, "theirs");
             fs::permissions(p, fs::perms::owner_read);
         },
         false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DosOutputFile> file;
        ASSERT_TRUE(env.Create(std::string("D:\\") + c.Name, &file)) << c.Name;
        ASSERT_EQ(file->Write(bytes, sizeof bytes), sizeof bytes);
        // The bytes are already written when the name is taken, so only the check made by Commit
        // itself can notice the change.
        c.Take(d + "/" + c.Name);
        const Status committed = file->Commit();
        EXPECT_EQ(committed.IsOk(), c.Replaced) << c.Name;
        if (c.Replaced) {
            EXPECT_EQ(ReadFileBytes(d + "/" + c.Name), "new");
        } else {
            EXPECT_EQ(committed.DosCode(), kDosAccessDenied) << c.Name;
        }
        // Destroyed first, so that a temporary which goes only with the object is not counted as
        // left behind.
        file.reset();
        for (const auto& e : fs::directory_iterator(d))
            EXPECT_EQ(e.path().filename().string().find(".install-"), std::string::npos)
                << e.path();
    }
    // Refusal must also leave what was found: the directory is still one, and the read-only file
    // keeps its bytes.
    EXPECT_TRUE(fs::is_directory(d + "/DIR.TXT"));
    EXPECT_EQ(ReadFileBytes(d + "/RO.TXT"), "theirs");
}

// A source is read as it was opened: bytes added since are not copied, and
// its stamp is the one it had then.
TEST_F(PosixDosEnvironmentTest, ASourceIsReadAsOpened) {
    const std::string d = dir.File("elsewhere");
    WriteFileBytes(d + "/SRC.TXT", "12345");
    // Readable and executable but not writable by the owner, which gives the read-only and
    // executable attributes checked in the stamp.
    fs::permissions(d + "/SRC.TXT", fs::perms::owner_read | fs::perms::owner_exec);
    PosixDosEnvironment env(devices(), Program("program/install"));
    DosFileStamp stamp;
    std::unique_ptr<ReadStream> source;
    const Status opened = env.OpenForReading("D:\\SRC.TXT", &source, &stamp);
    ASSERT_TRUE(opened) << opened.ToString();
    EXPECT_EQ(stamp.Attributes, kDosArchive | kDosReadOnly | kDosExecutable);
    EXPECT_TRUE(stamp.HasTime);
    // The file now holds 8 bytes, but its length was 5 when it was opened. The first read
    // therefore gives 5 and the next one 0, for the end.
    std::ofstream(d + "/SRC.TXT", std::ios::app) << "678";
    uint8_t buf[16] = {};
    EXPECT_EQ(source->Read(buf, sizeof buf), 5);
    EXPECT_EQ(source->Read(buf, sizeof buf), 0);
    // Seek counts from the start of the file, so two bytes from offset 1 of `12345` are `23`. It
    // also works after the end has been reached.
    ASSERT_TRUE(source->Seek(1));
    EXPECT_EQ(source->Read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, buf + 2), "23");
}

TEST_F(PosixDosEnvironmentTest, ASymlinkAtTheNameIsReplacedNotWrittenThrough) {
    const std::string d = dir.File("elsewhere");
    // The target lies outside the folder mapped as D:. Writing through the link would change a
    // file that no D: path names.
    WriteFileBytes(dir.File("outside.txt"), "outside");
    fs::create_symlink(dir.File("outside.txt"), d + "/LINK.TXT");
    PosixDosEnvironment env(devices(), Program("program/install"));
    std::unique_ptr<DosOutputFile> file;
    ASSERT_TRUE(env.Create("D:\\LINK.TXT", &file));
    const uint8_t bytes[] = {'n'};
    ASSERT_EQ(file->Write(bytes, 1), 1u);
    ASSERT_TRUE(file->Commit());
    EXPECT_EQ(ReadFileBytes(dir.File("outside.txt")), "outside");
    EXPECT_FALSE(fs::is_symlink(d + "/LINK.TXT"));
    EXPECT_EQ(ReadFileBytes(d + "/LINK.TXT"), "n");
}

TEST_F(PosixDosEnvironmentTest, WithoutAHomeThereIsNoDriveMapAndNothingIsMade) {
    const char* names[] = {"DOSDEVICES", "XDG_DATA_HOME", "HOME"};
    // An optional keeps a variable that was not set apart from one set to the empty string, so
    // each can be put back as it was.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* v = getenv(name);
        saved.push_back(v != nullptr ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(name);
    }
    setenv("HOME", "relative/home", 1);  // not a home either
    EXPECT_EQ(DriveMap::DevicesFromEnvironment(), "");
    DriveMap map("");
    // Starts as `x` so that the check below shows the failed call clearing it, and not a string
    // that was empty all along. `made` does the same for MakeDirectories.
    std::string root = "x";
    const Status found = map.FindRoot('C', &root);
    EXPECT_EQ(root, "");
    EXPECT_NE(found.ToString().find("no drive map"), std::string::npos) << found.ToString();
    DosPath path;
    // ParseDosPath needs no drive map, so it succeeds here and the calls after it fail for want of
    // a map alone.
    ASSERT_TRUE(ParseDosPath("C:\\WINDOWS", &path));
    std::string made = "x";
    EXPECT_FALSE(map.MakeDirectories(path, &made));
    EXPECT_EQ(made, "");
    EXPECT_EQ(map.WrittenPath(path), "");
    // The installer's own folder is still lent a letter.
    PosixDosEnvironment env("", Program("program/install"));
    EXPECT_EQ(env.ModuleFileName(), "A:\\install");
    EXPECT_EQ(env.FreeSpace('C'), -1);
    // The environment belongs to the whole process, so the variables are put back for the tests
    // that run after this one.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

// The utility's Windows directory and the installer's are one.
class SharedWindowsDirectoryTest : public PosixDosEnvironmentTest {
  protected:
    // The fixture's constructor has run by now, so `devices()` names a folder that exists.
    // DOSDEVICES leads both ForThisProcess and WindowsDirectoryFile to it.
    SharedWindowsDirectoryTest() {
        const char* v = getenv("DOSDEVICES");
        saved_ = v != nullptr ? std::optional<std::string>(v) : std::nullopt;
        setenv("DOSDEVICES", devices().c_str(), 1);
    }
    // Runs before the fixture and its `dir` are destroyed, so the variable stops naming the
    // temporary map while that still exists.
    ~SharedWindowsDirectoryTest() override {
        if (saved_) {
            setenv("DOSDEVICES", saved_->c_str(), 1);
        } else {
            unsetenv("DOSDEVICES");
        }
    }

  private:
    std::optional<std::string> saved_;
};

TEST_F(SharedWindowsDirectoryTest, BothProgramsUseTheSameFolder) {
    // The folder is made in lower case below `drive_c`, without a c: link. Both programs ask for
    // `C:\WINDOWS` and must end up in this one.
    fs::create_directories(dir.File("devices/drive_c/windows"));
    auto env = PosixDosEnvironment::ForThisProcess();
    EXPECT_EQ(env->SystemDirectory(), "C:\\WINDOWS\\SYSTEM");
    EXPECT_TRUE(fs::is_directory(dir.File("devices/drive_c/windows/SYSTEM")));
    // No upper-case twin was made: SYSTEM went into the existing `windows` folder.
    EXPECT_FALSE(fs::exists(dir.File("devices/drive_c/WINDOWS")));
    std::string settings;
    EXPECT_TRUE(WindowsDirectoryFile("SNIPVAUL.INI", &settings));
    EXPECT_EQ(settings, env->LinuxPath("C:\\WINDOWS\\SNIPVAUL.INI"));
    // The path runs through the c: link and not through `drive_c`, its target, and `windows` has
    // its spelling from the disk.
    EXPECT_EQ(env->LinuxPath("C:\\WINDOWS"), dir.File("devices/c:/windows"));
}

}  // namespace
