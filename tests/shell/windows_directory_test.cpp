/*
 * Checks how the Windows directory and the files in it are found under a map of DOS drives, where
 * each drive is an entry such as "c:". The map's place comes from DOSDEVICES, else XDG_DATA_HOME,
 * else HOME. The tests change these variables for the whole process, so the fixture saves them
 * before each test and puts them back after it.
 */
#include "platform/dos/windows_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class WindowsDirectoryTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"DOSDEVICES", "XDG_DATA_HOME", "HOME"}) {
            const char* v = getenv(name);
            // A variable that is unset is kept as nullopt, apart from one set to an empty string,
            // so TearDown knows whether to set or unset it.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    TempDir dir;
    Status status;
    // The Windows directory's path, or ""; its status in `status`.
    std::string Windows() {
        std::string path;
        status = WindowsDirectory(&path);
        return path;
    }
    std::string WindowsFile(std::string_view name) {
        std::string path;
        status = WindowsDirectoryFile(name, &path);
        return path;
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(WindowsDirectoryTest, MakesTheCDriveAndItsWindowsDirectoryOnFirstUse) {
    unsetenv("DOSDEVICES");
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(Windows(), dir.File("dosdevices/c:/WINDOWS")) << status.ToString();
    EXPECT_TRUE(fs::is_symlink(dir.File("dosdevices/c:")));
    // The link is relative, so it still holds if the whole map is moved.
    EXPECT_EQ(fs::read_symlink(dir.File("dosdevices/c:")), "drive_c");
    EXPECT_TRUE(fs::is_directory(dir.File("dosdevices/drive_c/WINDOWS")));
    // Without XDG_DATA_HOME the map lives under HOME.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", dir.File("home").c_str(), 1);
    EXPECT_EQ(Windows(), dir.File("home/.local/share/dosdevices/c:/WINDOWS"));
}

TEST_F(WindowsDirectoryTest, ExistingNamesAreMatchedWithoutRegardToCase) {
    setenv("DOSDEVICES", dir.File("devices").c_str(), 1);
    fs::create_directories(dir.File("elsewhere/windows"));
    fs::create_directories(dir.File("devices"));
    fs::create_directory_symlink(dir.File("elsewhere"), dir.File("devices/c:"));
    WriteFileBytes(dir.File("elsewhere/windows/snipvaul.ini"), "");
    // The path carries the names as they are on disk, here in lower case. A file that does not
    // exist keeps the case it was asked for in.
    EXPECT_EQ(WindowsFile("SNIPVAUL.INI"), dir.File("devices/c:/windows/snipvaul.ini"));
    EXPECT_EQ(WindowsFile("OTHER.INI"), dir.File("devices/c:/windows/OTHER.INI"));
}

TEST_F(WindowsDirectoryTest, ADriveThatIsNoDirectoryIsAnError) {
    setenv("DOSDEVICES", dir.File("devices").c_str(), 1);
    fs::create_directories(dir.File("devices"));
    // A plain file stands where the drive should be, so no directory can be made below it. The
    // path stays empty and the status names the drive.
    WriteFileBytes(dir.File("devices/c:"), "not a directory");
    EXPECT_EQ(Windows(), "");
    EXPECT_FALSE(status);
    EXPECT_NE(status.ToString().find("c:"), std::string::npos);
}

}  // namespace
