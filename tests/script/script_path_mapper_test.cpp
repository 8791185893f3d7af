/*
 * Checks the mapper that turns script paths into host paths: first on its own against an in-memory
 * drive map, then inside LoadScript with real files on a POSIX system. DOS paths follow the drive
 * map, and host paths pass through as they are.
 */
#include "script/script_path_mapper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix_dos_environment.h"
#include "platform/headless/dialogs/headless_message_box.h"
#include "platform/headless/dos/memory_dos_environment.h"
#include "script/script_context.h"
#include "script_test_support.h"
#include "temp_dir.h"

namespace {

TEST(ScriptPathMapperTest, DosPathsGoThroughTheDriveMapOthersStayAsTheyAre) {
    MemoryDosEnvironment dos;
    ScriptPathMapper map = DriveMapScriptPaths(dos);
    // The drive letter may be in either case. In the second row the first ".." leaves SETUP and
    // the other stops at the root of the drive. A drive that is not mapped gives an empty path.
    const std::pair<const char*, const char*> cases[] = {
        {"A:\\INSTALL.INF", "/dos/a/INSTALL.INF"},
        {"a:\\SETUP\\..\\..\\SCRIPT.INF", "/dos/a/SCRIPT.INF"},
        {"Q:\\INSTALL.INF", ""},
        {"/home/user/disk/INSTALL.INF", "/home/user/disk/INSTALL.INF"},
        {"disk/INSTALL.INF", "disk/INSTALL.INF"},
    };
    for (const auto& [path, mapped] : cases) {
        EXPECT_EQ(map(path), mapped) << path;
    }
}

TEST(ScriptPathMapperTest, LoadScriptFindsTheScriptBesideTheProgram) {
    ScriptTypes();
    TempDir dir;
    std::filesystem::create_directories(dir.File("disk"));
    WriteFileBytes(dir.File("disk/install"), "");
    auto root = SampleRoot();
    FixedClock clock({1994, 6, 15, 14, 30, 0});
    std::string bytes;
    ASSERT_TRUE(WriteScriptBytes(*root, ScriptString("A:\\"), clock, &bytes, ScriptTypes()));
    // Stored in lower case but asked for as INSTALL.INF below, so the load also depends on names
    // being matched without regard to case.
    WriteFileBytes(dir.File("disk/install.inf"), bytes);

    PosixDosEnvironment dos(dir.File("devices"), dir.File("disk/install"));
    ScriptContext context;
    HeadlessMessageBox box;
    ASSERT_TRUE(LoadScript(dos.ModuleDirectory() + "INSTALL.INF", "damaged", context, box,
                           DriveMapScriptPaths(dos), ScriptTypes()));
    EXPECT_EQ(context.Script->ProductName.View(), "Sample");
    EXPECT_TRUE(box.Boxes().empty());
}

}  // namespace
