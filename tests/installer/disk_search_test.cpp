#include "installer/disk_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/dos/memory_dos_environment.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The folders tried for a disk: siblings of the first disk's folder named
// as the id in any case (the exact spelling first, files left out), then
// the --disk folders made absolute, each folder once.
TEST(DiskSearchTest, CandidatesBesideTheFirstDiskThenTheGivenFolders) {
    TempDir dir;
    const fs::path root = dir.path();
    for (const char* d : {"DISK1", "disk2", "DISK2", "other"}) {
        fs::create_directories(root / d);
    }
    std::ofstream(root / "Disk2.txt") << "x";
    std::ofstream(root / "DiSk3") << "a file, not a folder";
    MemoryDosEnvironment dos;
    std::ostringstream err;
    const std::string cwd = fs::current_path().string();
    DiskSearch search(dos, (root / "DISK1").string(),
                      {(root / "other").string(), "rel/x", (root / "DISK2").string()}, err);
    EXPECT_EQ(search.Candidates("DISK2"),
              (std::vector<std::string>{(root / "DISK2").string(), (root / "disk2").string(),
                                        (root / "other").string(), cwd + "/rel/x"}));
    // No such folder: the one looked for is still named.
    EXPECT_EQ(search.Candidates("disk3"),
              (std::vector<std::string>{(root / "disk3").string(), (root / "other").string(),
                                        cwd + "/rel/x", (root / "DISK2").string()}));
}

// A folder is offered once per file: when the open still fails there, the
// next prompt gives up instead of asking for ever.
TEST(DiskSearchTest, OffersAFolderOncePerFile) {
    MemoryDosEnvironment dos;
    dos.MapDrive('D', "/m/d2");
    dos.AddFile("D:\\SUB\\F.DAT", "data");
    ScriptDisk disk("DISK2", "Disk two");
    ScriptFile file;
    file.SourceName = "F.DAT";
    file.SourceSubdir = "\\SUB\\";
    std::ostringstream err;
    DiskSearch search(dos, "", {"/m/none", "/m/d2"}, err);
    EXPECT_EQ(search.SourceFor(disk, file), std::optional<std::string>("D:\\"));
    EXPECT_EQ(search.SourceFor(disk, file), std::nullopt);
    EXPECT_NE(err.str().find("the disk \"Disk two\" (DISK2) is needed for SUB\\F.DAT, which none "
                             "of these folders holds: /m/none /m/d2; give the disk's folder "
                             "with --disk=DIR\n"),
              std::string::npos)
        << err.str();
}

}  // namespace
