// The script's INI entries, written into profile files on the drive map.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "installer/ini_writer.h"
#include "installer_fixture.h"
#include "platform/posix/posix_dos_environment.h"
#include "temp_dir.h"

namespace {

// Writes real files under a temporary folder, so that bytes, permissions and the folder tree can
// be checked on disk. A test fills the script's entry list with Add, calls WriteIniEntries and
// reads the file back.
class IniWriterTest : public testing::Test, public InstallerFixture {
  protected:
    // A drive map of its own: c: is made on first use, linking to drive_c
    // in the devices folder, and C:\WINDOWS with it.
    IniWriterTest() : drives((dir.path() / "dosdevices").string(), dir.File("disk/install")) {
        // The devices folder has to be there before the drive map makes its c: link in it.
        std::filesystem::create_directories(dir.path() / "dosdevices");
        // Base directories such as C:\WINDOWS are to come from the same drive map that the files
        // are written through.
        context.Directories = &drives;
        // Called for its effect: the WINDOWS folder must exist before a test puts a WIN.INI in it.
        drives.WindowsDirectory();
    }
    // By default the file lies in the Windows directory (111) and the value is a path below the
    // target directory (410). The list owns the entry, so the returned reference is good only
    // until FreeAll.
    ScriptIniEntry& Add(const char* file, const char* section, const char* key, const char* value,
                        int16_t fileKind = 111, int16_t valueKind = 410) {
        auto entry = std::make_unique<ScriptIniEntry>();
        entry->IniFile = file;
        entry->Section = section;
        entry->Key = key;
        entry->Value = value;
        entry->IniFileKind = fileKind;
        entry->ValueKind = valueKind;
        // Taken before the move, after which the pointer is empty.
        ScriptIniEntry& e = *entry;
        Script().IniEntries.Insert(std::move(entry));
        return e;
    }
    std::string C(const std::string& path) const { return dir.File("dosdevices/drive_c/" + path); }
    std::string WinIni() const { return C("WINDOWS/WIN.INI"); }
    void WriteWinIni(const std::string& bytes) const {
        std::ofstream(WinIni(), std::ios::binary) << bytes;
    }

    // The order matters: drives is initialised from paths in dir, and files is built from drives.
    TempDir dir;
    PosixDosEnvironment drives;
    InstallerServices files{dialogs, boxes, screen, pump, drives, context};
};

TEST_F(IniWriterTest, TheValueIsAPathAndTheRestOfTheFileStays) {
    const std::string before = "; mine\r\n[windows]\r\nload=\r\n[snipvault]\r\nOld=1\r\n";
    WriteWinIni(before);
    ASSERT_EQ(chmod(WinIni().c_str(), 0640), 0);
    // Snipvault matches [snipvault] because case does not count, and the new key goes to the end
    // of that section.
    Add("WIN.INI", "Snipvault", "DataDir", "DATA");
    EXPECT_TRUE(WriteIniEntries(files));
    EXPECT_EQ(ReadFileBytes(WinIni()), before + "DataDir=C:\\SNIPVAUL\\DATA\r\n");
    struct stat st {};
    ASSERT_EQ(stat(WinIni().c_str(), &st), 0);
    // Rewriting the file must keep its permissions; 07777 masks off the file type bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The same key again, spelled otherwise: rewritten in place.
    Script().IniEntries.FreeAll();
    // File, section and key differ from the first entry in case only. The value changes, while the
    // key keeps the spelling it has in the file.
    Add("win.ini", "SNIPVAULT", "datadir", "OTHER");
    WriteIniEntries(files);
    EXPECT_EQ(ReadFileBytes(WinIni()), before + "DataDir=C:\\SNIPVAUL\\OTHER\r\n");
}

TEST_F(IniWriterTest, EachKindResolvesAgainstItsBase) {
    struct Case {
        int16_t fileKind;
        int16_t valueKind;
        const char* value;
        const char* file;  // below C:, as a Linux path
        const char* written;
    };
    // File kinds: 110 is the target directory, 111 the Windows directory, 113 the root of C:.
    // Value kinds: 410 is the target directory, 411 the Windows directory, 413 the root of C:, 509
    // the root of A:. An absent value leaves the bare base directory.
    const Case cases[] = {
        {111, 410, nullptr, "WINDOWS/APP.INI", "C:\\SNIPVAUL\\"},  // an absent value
        {113, 413, "DATA", "APP.INI", "C:\\DATA"},
        {111, 411, "DATA", "WINDOWS/APP.INI", "C:\\WINDOWS\\DATA"},
        {111, 509, "DATA", "WINDOWS/APP.INI", "A:\\DATA"},
        {110, 410, "DATA", "SNIPVAUL/APP.INI", "C:\\SNIPVAUL\\DATA"},
    };
    std::filesystem::create_directory(C("SNIPVAUL"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Three cases share WINDOWS/APP.INI, so each starts without the file and its bytes come
        // from this entry alone.
        std::filesystem::remove(C(c.file));
        Script().IniEntries.FreeAll();
        Add("APP.INI", "S", "K", c.value, c.fileKind, c.valueKind);
        WriteIniEntries(files);
        EXPECT_EQ(ReadFileBytes(C(c.file)), std::string("[S]\r\nK=") + c.written + "\r\n");
    }
}

TEST_F(IniWriterTest, TheValueIsCutAt128BytesAndTheFileAt79) {
    const std::string value(200, 'V');
    Add("WIN.INI", "S", "K", value.c_str());
    WriteIniEntries(files);
    const std::string written = "C:\\SNIPVAUL\\" + value.substr(0, 128 - 12);
    EXPECT_EQ(ReadFileBytes(WinIni()), "[S]\r\nK=" + written + "\r\n");

    // A name that does not fit lands in the file its first 79 bytes name.
    Script().IniEntries.FreeAll();
    const std::string name(80, 'N');
    Add(name.c_str(), "S", "K", "X");
    WriteIniEntries(files);
    EXPECT_TRUE(std::filesystem::exists(C("WINDOWS/" + name.substr(0, 79 - 11))));
}

TEST_F(IniWriterTest, NothingIsWrittenWhereNoLineCanBe) {
    const std::string before = "[boot]\r\nshell=progman.exe\r\n";
    WriteWinIni(before);
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
    };
    // A line break inside a section, key or value would become further lines of the file, such as
    // a second shell= under [boot]. Such an entry is dropped whole, not trimmed to its first line.
    const Case cases[] = {
        {"a value with a line of its own", "Snipvault", "DataDir",
         "DATA\r\n[boot]\r\nshell=evil.exe"},
        {"a value with a line feed", "Snipvault", "DataDir", "DATA\nshell=evil.exe"},
        {"a section with a line", "x]\r\n[boot", "shell", "evil.exe"},
        {"a key with a line", "boot", "x\r\nshell", "evil.exe"},
        {"no key (a profile call would drop the section)", "boot", nullptr, "X"},
        {"no section", nullptr, "shell", "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script().IniEntries.FreeAll();
        Add("WIN.INI", c.section, c.key, c.value);
        WriteIniEntries(files);
        EXPECT_EQ(ReadFileBytes(WinIni()), before);
    }

    // A file on no mapped drive is not written anywhere.
    Script().IniEntries.FreeAll();
    Script().TargetDir = "Q:\\APP";
    Add("APP.INI", "S", "K", "V", 110);
    WriteIniEntries(files);
    // Counts everything below C:, so a file that landed in some other folder there would raise the
    // total.
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(C("")),
                            std::filesystem::recursive_directory_iterator()),
              2);  // WINDOWS and WIN.INI
}

}  // namespace
