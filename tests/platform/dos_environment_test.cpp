// The contract of DosEnvironment, run on both implementations: the real one
// over a drive map in a temporary directory, and the one in memory.
#include "platform/dos/dos_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/posix/posix_dos_environment.h"
#include "platform/headless/dos/memory_dos_environment.h"
#include "platform/szdd/szdd_compressor.h"
#include "platform/szdd/szdd_reader.h"
#include "temp_dir.h"

namespace {

// Drive C: mapped and empty but for what the environment makes itself;
// drive Q: not mapped.
struct MemoryHarness {
    MemoryDosEnvironment env;
    DosEnvironment& Env() { return env; }
    // Going through a set drops the order of `List`, so tests can compare the result with a
    // literal set of names.
    std::set<std::string> Names(const std::string& dos_dir) {
        std::vector<std::string> names = env.List(dos_dir);
        return {names.begin(), names.end()};
    }
};

// The program lies on no drive, so its folder is lent a letter.
std::string MakeProgram(const TempDir& dir) {
    // The folder has to exist before the file is written into it. The returned path goes straight
    // into the environment's constructor, so the program is on disk before the environment starts.
    std::filesystem::create_directories(dir.File("program"));
    WriteFileBytes(dir.File("program/install"), "");
    return dir.File("program/install");
}

// The order of the members matters: `env` is built from paths inside `dir`, so `dir` must be
// declared first. Destruction runs in reverse, so the environment goes before the temporary
// directory it works in.
struct PosixHarness {
    TempDir dir;
    PosixDosEnvironment env{dir.File("devices"), MakeProgram(dir)};
    DosEnvironment& Env() { return env; }
    std::set<std::string> Names(const std::string& dos_dir) {
        std::set<std::string> names;
        // Reads the host folder directly instead of asking the environment, so a leftover
        // temporary cannot be hidden from the test. The folder must exist, as the iterator throws
        // otherwise.
        for (const auto& e : std::filesystem::directory_iterator(env.LinuxPath(dos_dir))) {
            names.insert(e.path().filename().string());
        }
        return names;
    }
};

// Google Test builds a new fixture for each test, so every test starts with its own harness and
// sees no files from another. The helpers reduce a `Status` to a plain code or string that a test
// can compare in one line.
template <typename Harness>
class DosEnvironmentContract : public testing::Test {
  protected:
    DosEnvironment& env() { return harness_.Env(); }

    // Creates `path` with `bytes` and puts it in place; the DOS error, or 0.
    int Put(const std::string& path, std::string_view bytes) {
        std::unique_ptr<DosOutputFile> file;
        if (const Status created = env().Create(path, &file); !created) {
            return created.DosCode();
        }
        size_t n = file->Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // A short write gives -1, which keeps it apart from the 0 of success. The early return
        // destroys `file` uncommitted, so nothing is put in place.
        if (n != bytes.size()) {
            return -1;
        }
        return file->Commit().DosCode();
    }
    // The names in the folder `dos_dir`, temporaries included.
    std::set<std::string> Names(const std::string& dos_dir) { return harness_.Names(dos_dir); }
    // The expanded bytes of `path` through an SzddReader, or "<error N>".
    std::string Get(const std::string& path) {
        std::unique_ptr<SzddSource> source;
        if (const Status opened = env().OpenForReading(path, &source); !opened) {
            return "<error " + std::to_string(opened.DosCode()) + ">";
        }
        // The reader takes over the source, so the opened file lives as long as `reader` does and
        // is released on return.
        SzddReader reader(std::move(source));
        std::string out;
        uint8_t buf[1024];
        int32_t n;
        // A positive count is data, 0 is the end and a negative value is an error. A text of 5000
        // bytes needs at least five rounds with this buffer.
        while ((n = reader.Read(buf, sizeof buf)) > 0) {
            out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        }
        // After a read error the bytes gathered so far are dropped and only the marker is
        // returned, so a partly read file cannot pass for a whole one.
        return n < 0 ? "<read " + std::to_string(n) + ">" : out;
    }
    int MakeDir(const std::string& path) { return env().MakeDirectory(path).DosCode(); }
    uint16_t Attributes(const std::string& path) {
        uint16_t bits = 0xFFFF;
        const Status got = env().GetAttributes(path, &bits);
        // A non-fatal check, because the fatal ASSERT macros return without a value and cannot be
        // used in a function that returns one. After a failure the caller gets whatever `bits`
        // holds, which starts as 0xFFFF.
        EXPECT_TRUE(got) << path << " error " << got.DosCode();
        return bits;
    }
    void SetAttributes(const std::string& path, uint16_t bits) {
        const Status set = env().SetAttributes(path, bits);
        EXPECT_TRUE(set) << path << " error " << set.DosCode();
    }

  private:
    Harness harness_;
};

using Implementations = testing::Types<MemoryHarness, PosixHarness>;
// Runs every TYPED_TEST below once for each type in the list, so a further implementation needs
// only a harness with `Env` and `Names` and an entry there.
TYPED_TEST_SUITE(DosEnvironmentContract, Implementations);

TYPED_TEST(DosEnvironmentContract, WritesFilesThatTheSzddReaderReadsBack) {
    // Create does not make missing folders: the same call succeeds only after `MakeDir`.
    EXPECT_EQ(this->Put("C:\\APP\\PLAIN.TXT", "x"), kDosPathNotFound);
    EXPECT_EQ(this->MakeDir("C:\\APP"), 0);
    ASSERT_EQ(this->Put("C:\\APP\\PLAIN.TXT", "plain text"), 0);
    EXPECT_EQ(this->Get("C:\\APP\\PLAIN.TXT"), "plain text");

    // Overwriting replaces the file.
    ASSERT_EQ(this->Put("C:\\APP\\PLAIN.TXT", "new"), 0);
    EXPECT_EQ(this->Get("c:\\app\\plain.txt"), "new");

    // A long run of one letter packs well and still expands to more than one buffer of `Get`, so
    // the reader has to carry its state across calls.
    const std::string text(5000, 'z');
    std::vector<uint8_t> packed;
    ASSERT_TRUE(
        SzddCompress(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 'T', &packed));
    // The environment stores the packed bytes as they are; expansion happens only in the reader
    // that `Get` puts on top. Building the string from a range keeps zero bytes.
    ASSERT_EQ(this->Put("C:\\APP\\BIG.TX_", std::string(packed.begin(), packed.end())), 0);
    EXPECT_EQ(this->Get("C:\\APP\\BIG.TX_"), text);
}

TYPED_TEST(DosEnvironmentContract, NamesMatchWithoutRegardToCaseAndKeepTheirOwn) {
    DosEnvironment& env = this->env();
    ASSERT_EQ(this->MakeDir("C:\\Program"), 0);
    ASSERT_EQ(this->Put("c:\\PROGRAM\\ReadMe.Txt", "hi"), 0);
    EXPECT_EQ(this->Get("C:\\program\\README.TXT"), "hi");

    std::string readme = env.LinuxPath("C:\\PROGRAM\\README.TXT");
    EXPECT_TRUE(readme.ends_with("/Program/ReadMe.Txt")) << readme;
    // The way back gives the names as they were created, not as they were spelled in the query.
    EXPECT_EQ(env.DosPathOf(readme), "C:\\Program\\ReadMe.Txt");
    // New names as written, after the existing part.
    std::string fresh = env.LinuxPath("C:\\program\\New Dir\\Name.Ext");
    EXPECT_TRUE(fresh.ends_with("/Program/New Dir/Name.Ext")) << fresh;
    // ".." stops at the drive's root.
    EXPECT_EQ(env.LinuxPath("C:\\PROGRAM\\..\\..\\..\\..\\PROGRAM\\README.TXT"), readme);
    // Without a backslash after the colon the path is still taken from the root of the drive, and
    // the climbing stops there too.
    EXPECT_EQ(env.LinuxPath("C:..\\..\\program\\readme.txt"), readme);
    // An unmapped drive, a path without a drive and a host path outside the drives are all
    // answered with an empty string.
    EXPECT_EQ(env.LinuxPath("Q:\\README.TXT"), "");
    EXPECT_EQ(env.LinuxPath("README.TXT"), "");
    EXPECT_EQ(env.DosPathOf("/no/drive/holds/this"), "");
}

TYPED_TEST(DosEnvironmentContract, FailuresAnswerDosErrorCodes) {
    ASSERT_EQ(this->MakeDir("C:\\DIR"), 0);
    ASSERT_EQ(this->Put("C:\\RO.TXT", "locked"), 0);
    // Must follow the `Put`, since a read-only file refuses to be created again.
    this->SetAttributes("C:\\RO.TXT", kDosReadOnly);
    struct Case {
        char op;  // o open, c create, m make directory
        const char* path;
        int code;
    };
    // A missing last name is "file not found", while a missing folder, or a file used as a folder,
    // is "path not found". An unmapped letter has its own code, and a path with no drive at all
    // counts as a bad path. Making a directory that already exists is refused in any spelling of
    // its case.
    const Case cases[] = {
        {'o', "C:\\NONE.TXT", kDosFileNotFound},
        {'o', "C:\\NODIR\\X.TXT", kDosPathNotFound},
        {'o', "C:\\RO.TXT\\X.TXT", kDosPathNotFound},
        {'o', "C:\\DIR", kDosAccessDenied},
        {'o', "Q:\\X.TXT", kDosInvalidDrive},
        {'o', "NOT A PATH", kDosPathNotFound},
        {'c', "C:\\NODIR\\X.TXT", kDosPathNotFound},
        {'c', "C:\\DIR", kDosAccessDenied},
        {'c', "C:\\RO.TXT", kDosAccessDenied},
        {'c', "C:\\", kDosAccessDenied},
        {'c', "Q:\\X.TXT", kDosInvalidDrive},
        {'m', "C:\\NODIR\\SUB", kDosPathNotFound},
        {'m', "C:\\DIR", kDosAccessDenied},
        {'m', "c:\\dir", kDosAccessDenied},
        {'m', "C:\\RO.TXT", kDosAccessDenied},
        {'m', "C:\\", kDosAccessDenied},
        {'m', "Q:\\X", kDosInvalidDrive},
    };
    for (const Case& c : cases) {
        int code = 0;
        switch (c.op) {
            case 'o':
                EXPECT_EQ(this->Get(c.path), "<error " + std::to_string(c.code) + ">") << c.path;
                // Goes on to the next case, because `Get` reports its error as text and leaves
                // `code` unset for the comparison below.
                continue;
            case 'c':
                code = this->Put(c.path, "x");
                break;
            default:
                code = this->MakeDir(c.path);
                break;
        }
        EXPECT_EQ(code, c.code) << c.op << " " << c.path;
    }
    EXPECT_EQ(this->Get("C:\\RO.TXT"), "locked");  // the refused create left it whole
}

TYPED_TEST(DosEnvironmentContract, AttributesCarryReadOnlyAndExecutable) {
    ASSERT_EQ(this->Put("C:\\SRC.EXE", "program"), 0);
    ASSERT_EQ(this->Put("C:\\DST.EXE", "program"), 0);
    ASSERT_EQ(this->MakeDir("C:\\SUB"), 0);
    EXPECT_EQ(this->Attributes("C:\\SRC.EXE"), kDosArchive);
    EXPECT_EQ(this->Attributes("C:\\SUB"), kDosDirectory);

    // What the copy engine does: the source's attributes onto the copy.
    this->SetAttributes("C:\\SRC.EXE", kDosReadOnly | kDosExecutable | kDosArchive);
    this->SetAttributes("C:\\DST.EXE", this->Attributes("C:\\SRC.EXE"));
    EXPECT_EQ(this->Attributes("C:\\DST.EXE"), kDosReadOnly | kDosExecutable | kDosArchive);
    EXPECT_EQ(this->Put("C:\\DST.EXE", "again"), kDosAccessDenied);

    // Taking the read-only bit away must make the file replaceable again, which the following
    // `Put` shows.
    this->SetAttributes("C:\\DST.EXE", kDosArchive);
    EXPECT_EQ(this->Attributes("C:\\DST.EXE"), kDosArchive);
    EXPECT_EQ(this->Put("C:\\DST.EXE", "again"), 0);

    uint16_t bits = 0;
    EXPECT_EQ(this->env().GetAttributes("C:\\NONE", &bits).DosCode(), kDosFileNotFound);
    EXPECT_EQ(this->env().SetAttributes("C:\\NODIR\\X", 0).DosCode(), kDosPathNotFound);
}

TYPED_TEST(DosEnvironmentContract, AFileIsInPlaceOnlyOnceCommittedAndGoesUncommitted) {
    DosEnvironment& env = this->env();
    ASSERT_EQ(this->MakeDir("C:\\APP"), 0);
    ASSERT_EQ(this->Put("C:\\APP\\OLD.TXT", "old"), 0);
    const uint8_t bytes[] = {'n', 'e', 'w'};
    // Written and dropped: the old file stays, and no other name is left.
    for (const char* name : {"C:\\APP\\OLD.TXT", "C:\\APP\\NEW.TXT"}) {
        // Declared inside the loop so that each round ends by destroying the file without a
        // `Commit`. That destruction is what has to remove the temporary.
        std::unique_ptr<DosOutputFile> file;
        const Status created = env.Create(name, &file);
        ASSERT_TRUE(created) << created.ToString();
        EXPECT_EQ(file->Write(bytes, sizeof bytes), sizeof bytes);
        // The old file, and a temporary where the file being written has
        // a name.
        EXPECT_TRUE(this->Names("C:\\APP").count("OLD.TXT"));
        // An upper bound and not an exact count, since an implementation may hold the unfinished
        // bytes without giving them a name in the folder.
        EXPECT_LE(this->Names("C:\\APP").size(), 2u);
        EXPECT_EQ(this->Get("C:\\APP\\OLD.TXT"), "old");
        // Holds in both rounds: even while NEW.TXT is being written, it cannot be opened under its
        // final name.
        EXPECT_EQ(this->Get("C:\\APP\\NEW.TXT"), "<error 2>");
    }
    EXPECT_EQ(this->Names("C:\\APP"), std::set<std::string>{"OLD.TXT"});

    // Committed: in place under the name the folder already had for it,
    // with the stamp and attributes given.
    std::unique_ptr<DosOutputFile> file;
    ASSERT_TRUE(env.Create("c:\\app\\old.txt", &file));
    EXPECT_EQ(file->Write(bytes, sizeof bytes), sizeof bytes);
    const DosDateTime stamp = PackDosDateTime({1994, 6, 15, 13, 45, 58});
    EXPECT_TRUE(file->SetFileTime(stamp));
    // Time and attributes are set on the open file, before `Commit`, so the file appears under its
    // name with both already on it. Read-only here does not stop the commit itself.
    EXPECT_TRUE(file->SetAttributes(kDosReadOnly | kDosExecutable));
    // The open file reports its final path, not that of a temporary.
    EXPECT_EQ(file->LinuxPath(), env.LinuxPath("C:\\APP\\OLD.TXT"));
    const Status committed = file->Commit();
    ASSERT_TRUE(committed) << committed.DosCode() << " " << committed.Message();
    file.reset();
    EXPECT_EQ(this->Names("C:\\APP"), std::set<std::string>{"OLD.TXT"});
    EXPECT_EQ(this->Get("C:\\APP\\OLD.TXT"), "new");
    // The archive bit is present although only the other two were given before the commit.
    EXPECT_EQ(this->Attributes("C:\\APP\\OLD.TXT"), kDosArchive | kDosReadOnly | kDosExecutable);
    DosDateTime got;
    ASSERT_TRUE(env.GetFileTime("C:\\APP\\OLD.TXT", &got));
    EXPECT_EQ(got, stamp);

    // A name that turned read-only after the create is not replaced.
    ASSERT_EQ(this->Put("C:\\APP\\LATE.TXT", "kept"), 0);
    ASSERT_TRUE(env.Create("C:\\APP\\LATE.TXT", &file));
    // The create has already been allowed, so only a second check inside `Commit` can catch this
    // change.
    this->SetAttributes("C:\\APP\\LATE.TXT", kDosReadOnly);
    const Status late = file->Commit();
    EXPECT_EQ(late.DosCode(), kDosAccessDenied);
    EXPECT_EQ(late.GetKind(), Status::Kind::kAccessDenied);
    EXPECT_FALSE(file->FailureReason().empty());
    EXPECT_EQ(late.Message(), file->FailureReason());
    // Drops the refused file; its temporary must go with it, as the list of names below confirms.
    file.reset();
    EXPECT_EQ(this->Get("C:\\APP\\LATE.TXT"), "kept");
    EXPECT_EQ(this->Names("C:\\APP"), (std::set<std::string>{"LATE.TXT", "OLD.TXT"}));
}

TYPED_TEST(DosEnvironmentContract, SameFileIsOneExistingFileUnderEitherName) {
    DosEnvironment& env = this->env();
    ASSERT_EQ(this->Put("C:\\A.TXT", "a"), 0);
    // Both files hold the same byte, so a comparison by content would wrongly call them one file.
    ASSERT_EQ(this->Put("C:\\B.TXT", "a"), 0);
    // The folder `x` does not exist: ".." is resolved in the text of the path before anything is
    // looked up.
    EXPECT_TRUE(env.SameFile("C:\\A.TXT", "c:\\x\\..\\a.txt"));
    EXPECT_FALSE(env.SameFile("C:\\A.TXT", "C:\\B.TXT"));
    EXPECT_FALSE(env.SameFile("C:\\NONE.TXT", "C:\\NONE.TXT"));
}

TYPED_TEST(DosEnvironmentContract, FileTimesRoundTripInTwoSecondSteps) {
    ASSERT_EQ(this->Put("C:\\STAMP.TXT", "x"), 0);
    const LocalTime times[] = {
        {1980, 1, 1, 0, 0, 0},      {1994, 6, 15, 13, 45, 58},
        {1994, 6, 15, 13, 45, 59},  // stored as :58
        {2038, 1, 19, 3, 14, 8},    // past a 32-bit time_t
        {2099, 12, 31, 23, 59, 58},
    };
    for (const LocalTime& t : times) {
        // Packing has already rounded the seconds down, so the stamp read back must match exactly,
        // even for :59.
        DosDateTime set = PackDosDateTime(t);
        DosDateTime got;
        ASSERT_TRUE(this->env().SetFileTime("C:\\STAMP.TXT", set));
        ASSERT_TRUE(this->env().GetFileTime("c:\\stamp.txt", &got));
        EXPECT_EQ(got, set) << t.Year;
    }
    DosDateTime got;
    EXPECT_EQ(this->env().GetFileTime("C:\\NONE.TXT", &got).DosCode(), kDosFileNotFound);
}

TYPED_TEST(DosEnvironmentContract, FreeSpaceIsMinusOneForAnUnmappedLetter) {
    EXPECT_EQ(this->env().FreeSpace('Q'), -1);
    EXPECT_EQ(this->env().FreeSpace('1'), -1);
    EXPECT_GT(this->env().FreeSpace('C'), 0);
    EXPECT_GT(this->env().FreeSpace('c'), 0);
}

TYPED_TEST(DosEnvironmentContract, WindowsDirectoriesAndTheModuleFile) {
    DosEnvironment& env = this->env();
    EXPECT_EQ(env.WindowsDirectory(), "C:\\WINDOWS");
    EXPECT_EQ(env.SystemDirectory(), "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(this->Attributes("C:\\WINDOWS\\SYSTEM"), kDosDirectory);
    EXPECT_EQ(this->Put("C:\\WINDOWS\\SYSTEM\\X.DLL", "x"), 0);

    std::string module = env.ModuleFileName();
    std::string dir = env.ModuleDirectory();
    EXPECT_LE(module.size(), DosEnvironment::kModuleFileNameMax);
    // Fatal, because `back()` and `dir[0]` below need at least one character.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    // The directory, with its closing backslash, must be a prefix of the module's full name.
    EXPECT_EQ(module.compare(0, dir.size(), dir), 0) << module;
    // Shows that the program's letter is mapped, since an unmapped one would give -1. Zero is
    // accepted because the disk may be full.
    EXPECT_GE(env.FreeSpace(dir[0]), 0);
}

}  // namespace
