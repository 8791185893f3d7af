/*
 * Checks a DOS file environment held in memory: drive space, faults set up in advance, file times
 * and the mapping between DOS and Linux paths. A new file is written to a temporary and takes its
 * name only on Commit; dropping it before that gives its space back. Faults are set for a path
 * before the call that should meet them.
 */
#include "platform/headless/dos/memory_dos_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/dos/dos_error.h"
#include "platform/szdd/szdd_reader.h"

namespace {

class MemoryDosEnvironmentTest : public testing::Test {
  protected:
    // Bytes written of `size` to a new `path`, put in place.
    size_t Write(const std::string& path, size_t size) {
        std::unique_ptr<DosOutputFile> file;
        if (!env.Create(path, &file)) {
            return 0;
        }
        std::string bytes(size, 'x');
        const size_t n = file->Write(reinterpret_cast<const uint8_t*>(bytes.data()), size);
        // A short write is still committed and its count returned, so 0 means that nothing was
        // written or that Create or Commit failed.
        return file->Commit() ? n : 0;
    }

    MemoryDosEnvironment env;
};

TEST_F(MemoryDosEnvironmentTest, AFullDriveGivesAShortWrite) {
    env.SetFreeSpace('C', 10);
    std::unique_ptr<DosOutputFile> file;
    ASSERT_TRUE(env.Create("C:\\FULL.DAT", &file));
    const uint8_t chunk[25] = {};
    // Ten of the 25 bytes fit; the count tells the caller, and the next write gets 0.
    EXPECT_EQ(file->Write(chunk, sizeof chunk), 10u);
    EXPECT_EQ(file->Write(chunk, sizeof chunk), 0u);
    EXPECT_EQ(file->FailureReason(), "No space left on device");
    EXPECT_EQ(env.FreeSpace('C'), 0);
    file.reset();
    EXPECT_FALSE(env.Exists("C:\\FULL.DAT"));  // never put in place
    EXPECT_EQ(env.FreeSpace('C'), 10);         // the temporary's space came back
    // A replacement needs room beside the old file, which gives its space
    // back once the new one is in place.
    EXPECT_EQ(Write("C:\\FULL.DAT", 4), 4u);
    // Of 10 bytes the old file holds 4, so the new one gets only 6. Once it is in place the old 4
    // are free again.
    EXPECT_EQ(Write("C:\\FULL.DAT", 8), 6u);
    EXPECT_EQ(env.FreeSpace('C'), 4);
}

TEST_F(MemoryDosEnvironmentTest, FreeSpaceIsSixtyFourBit) {
    // The cast comes before the shift because the result does not fit in 32 bits.
    const int64_t five_gib = int64_t{5} << 30;
    env.SetFreeSpace('c', five_gib);
    EXPECT_EQ(env.FreeSpace('C'), five_gib);
    env.MapDrive('D', "/mnt/d", int64_t{3} << 30);
    EXPECT_EQ(env.FreeSpace('d'), int64_t{3} << 30);
    env.UnmapDrive('D');
    // A drive that is not there gives -1, which keeps it apart from a full one with 0.
    EXPECT_EQ(env.FreeSpace('D'), -1);
}

TEST_F(MemoryDosEnvironmentTest, InjectedFaults) {
    ASSERT_TRUE(env.AddFile("A:\\DISK1\\APP.EXE", std::string(3000, 'a')));
    // Set in lower case and met in upper case: faults match paths without regard to case.
    env.FailOpen("a:\\disk1\\app.exe", kDosGeneralFailure);
    std::unique_ptr<SzddSource> source;
    EXPECT_EQ(env.OpenForReading("A:\\DISK1\\APP.EXE", &source).DosCode(), kDosGeneralFailure);
    EXPECT_EQ(source, nullptr);
    env.ClearFaults();

    // A read error part-way: the bytes before it come first.
    env.FailReadAt("A:\\DISK1\\APP.EXE", 1500);
    ASSERT_TRUE(env.OpenForReading("A:\\DISK1\\APP.EXE", &source));
    SzddReader reader(std::move(source));
    uint8_t buf[1024];
    EXPECT_EQ(reader.Read(buf, sizeof buf), 1024);
    // 1024 + 476 = 1500, the offset of the fault; only the read after that reports the error.
    EXPECT_EQ(reader.Read(buf, sizeof buf), 476);
    EXPECT_LT(reader.Read(buf, sizeof buf), 0);

    env.FailCreate("C:\\LOCKED.DAT", kDosAccessDenied);
    std::unique_ptr<DosOutputFile> file;
    const Status locked = env.Create("C:\\LOCKED.DAT", &file);
    EXPECT_EQ(locked.DosCode(), kDosAccessDenied);
    EXPECT_EQ(locked.Message(), "Permission denied");
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(env.Exists("C:\\LOCKED.DAT"));

    env.FailWriteAfter("C:\\SHORT.DAT", 100);
    EXPECT_EQ(Write("C:\\SHORT.DAT", 1024), 100u);

    // The ten bytes are accepted and only Commit fails, so Write gives 0 and no file appears.
    env.FailCommit("C:\\LATE.DAT", kDosGeneralFailure);
    EXPECT_EQ(Write("C:\\LATE.DAT", 10), 0u);
    EXPECT_FALSE(env.Exists("C:\\LATE.DAT"));
    EXPECT_EQ(env.List("C:\\"), (std::vector<std::string>{"SHORT.DAT", "WINDOWS"}));
}

TEST_F(MemoryDosEnvironmentTest, FilesAndSourcesOutliveTheEnvironment) {
    auto owned = std::make_unique<MemoryDosEnvironment>();
    owned->AddFile("A:\\X.TXT", "abc");
    std::unique_ptr<SzddSource> source;
    std::unique_ptr<DosOutputFile> file;
    ASSERT_TRUE(owned->OpenForReading("A:\\X.TXT", &source));
    ASSERT_TRUE(owned->Create("C:\\Y.TXT", &file));
    EXPECT_EQ(owned->OpenFileCount(), 2);
    // The environment goes first, while both handles are open; they must go on working without it.
    owned.reset();
    uint8_t buf[8];
    EXPECT_EQ(source->Read(buf, sizeof buf), 3);
    EXPECT_EQ(file->Write(buf, 3), 3u);
    EXPECT_FALSE(file->Commit());  // nowhere to put it
}

TEST_F(MemoryDosEnvironmentTest, NewFilesGetTheSetTimeAndNominalLinuxPaths) {
    DosDateTime now = PackDosDateTime({1995, 8, 24, 9, 30, 0});
    env.SetNow(now);
    EXPECT_EQ(Write("C:\\NEW.TXT", 1), 1u);
    DosDateTime got;
    ASSERT_TRUE(env.GetFileTime("C:\\NEW.TXT", &got));
    EXPECT_EQ(got, now);
    // The name is turned to upper case, whatever case it is asked for in.
    EXPECT_EQ(env.LinuxPath("C:\\new.txt"), "/dos/c/NEW.TXT");
    EXPECT_EQ(env.DosPathOf("/dos/c/NEW.TXT"), "C:\\NEW.TXT");
    // A drive folder is a single letter, so "cc" must not pass as drive C.
    EXPECT_EQ(env.DosPathOf("/dos/cc/NEW.TXT"), "");
    EXPECT_EQ(env.ModuleDirectory(), "A:\\");
}

}  // namespace
