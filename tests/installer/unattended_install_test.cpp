/*
 * Runs whole unattended installs over drives held in memory and checks the exit code, the files on
 * C:, the menu commands, the log and the text on standard error. The fixture's constructor builds
 * a small script and puts its files on A:. A test then alters the script or the drives and calls
 * Run, which saves the script, parses the options and installs. Drives, menu and error stream last
 * for the whole test, so a second Run sees what the first one left, and err_ has to be emptied
 * before its text is searched again.
 */
#include "apps/install/unattended/unattended_install.h"

#include <gtest/gtest.h>

#include <sstream>

#include "installer_fixture.h"
#include "platform/dos/dos_error.h"
#include "script/script_io.h"
#include "temp_dir.h"

namespace {

// Keeps the text of each menu command in the order it came and reports success, so the installer
// carries on as if the program manager had obeyed.
struct Menu : DdeExecuteHandler {
    std::vector<std::string> Commands;
    bool Execute(std::string_view text) override {
        Commands.emplace_back(text);
        return true;
    }
};

// A whole unattended run over drives in memory: the script in a real file,
// the disk's files on A:, the target on C:.
class UnattendedInstallTest : public testing::Test {
  protected:
    UnattendedInstallTest() {
        RegisterTypesOnce();
        script_.ProductName = "Snipvault";
        script_.MessageCaption = "Snipvault Setup";
        script_.TargetDir = "C:\\SNIPVAUL\\";
        script_.OptionalGroupCount = 1;
        auto disk = std::make_unique<ScriptDisk>();
        disk->DiskId = "DISK1";
        script_.Disks.Insert(std::move(disk));
        // Group 210 is installed whatever the options say, while 211 is the first optional group:
        // with --optional=none only SAMPLE.DAT stays away.
        AddFile("PROGRAM.EXE", 210, std::string(3000, 'p'));
        AddFile("SAMPLE.DAT", 211, std::string(500, 's'));
        auto group = std::make_unique<ScriptGroup>();
        group->Name = "Snipvault";
        auto item = std::make_unique<ScriptProgramItem>();
        item->Name = "Snipvault";
        item->CommandLine = "PROGRAM.EXE";
        group->Items.Insert(std::move(item));
        script_.Groups.Insert(std::move(group));
        auto ini = std::make_unique<ScriptIniEntry>();
        ini->IniFile = "APP.INI";
        ini->Section = "Files";
        ini->Key = "Sample";
        ini->Value = "SAMPLE.DAT";
        script_.IniEntries.Insert(std::move(ini));
    }
    // Puts a file in the script and on A: together, so that the size in the script agrees with the
    // bytes on the disk. A test that wants a damaged file replaces only the bytes on A:
    // afterwards.
    void AddFile(const char* name, int16_t group, std::string bytes) {
        auto f = std::make_unique<ScriptFile>();
        f->SourceName = name;
        f->DiskId = "DISK1";
        f->Group = group;
        // The size has to be read before the bytes are moved into the drive below.
        f->Size = static_cast<int32_t>(bytes.size());
        script_.Files.Insert(std::move(f));
        dos_.AddFile(std::string("A:\\") + name, std::move(bytes));
    }
    // Saves script_ anew on each call, so changes a test makes to it count up to this point. The
    // checks are EXPECT and not ASSERT because an ASSERT can't leave a function that returns a
    // value.
    int Run(std::vector<std::string> args) {
        FixedClock clock(LocalTime{2026, 12, 22, 8, 0, 0});
        const Status saved = SaveScript(path_, script_, "A:\\", clock);
        EXPECT_TRUE(saved) << saved.ToString();
        InstallOptions options;
        args.push_back("--unattended");
        args.push_back("--log=" + dir_.File("log.txt"));
        const Status parsed = ParseInstallOptions(args, &options);
        EXPECT_TRUE(parsed) << parsed.Message();
        UnattendedParts parts{dos_, finish_, &menu_, err_};
        return RunUnattendedInstall(options, parts, path_);
    }
    std::string Log() const { return ReadFileBytes(dir_.File("log.txt")); }

    // Members are built in this order: path_ needs dir_, and finish_ needs runner_ and session_,
    // so those must stay declared first.
    TempDir dir_;
    std::string path_ = dir_.File("INSTALL.INF");
    ScriptRoot script_;
    MemoryDosEnvironment dos_;
    FakeRunner runner_;
    FakeSession session_;
    FinishActions finish_{runner_, session_};
    Menu menu_;
    std::ostringstream err_;
};

TEST_F(UnattendedInstallTest, CompleteWithTheDefaultsAndALogOfWhatWasMade) {
    EXPECT_EQ(Run({}), kInstallComplete);
    EXPECT_EQ(dos_.Contents("C:\\SNIPVAUL\\PROGRAM.EXE"), std::string(3000, 'p'));
    EXPECT_EQ(dos_.Contents("C:\\SNIPVAUL\\SAMPLE.DAT"), std::string(500, 's'));
    // The item's command line PROGRAM.EXE has been completed with the target folder, which also
    // serves as the item's working folder.
    EXPECT_EQ(menu_.Commands,
              (std::vector<std::string>{"[CreateGroup(Snipvault)]", "[ShowGroup(Snipvault,1)]",
                                        "[AddItem(C:\\SNIPVAUL\\PROGRAM.EXE,Snipvault,C:\\SNIPVAUL\\,,,,C:\\SNIPVAUL\\)]"}));
    const std::string log = Log();
    EXPECT_NE(log.find("file C:\\SNIPVAUL\\PROGRAM.EXE /dos/c/SNIPVAUL/PROGRAM.EXE\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("file C:\\SNIPVAUL\\SAMPLE.DAT /dos/c/SNIPVAUL/SAMPLE.DAT\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("menu [AddItem("), std::string::npos) << log;
    EXPECT_NE(err_.str().find("100 %"), std::string::npos);
}

TEST_F(UnattendedInstallTest, OptionsAnswerTheDialogs) {
    // With the group question switched on, --no-group has something to answer. The next test
    // leaves it off and gets a warning instead.
    script_.AskGroupName = 1;
    EXPECT_EQ(Run({"--optional=none", "--no-group", "--target=C:\\TOOLS"}), kInstallComplete);
    // The target was given without a closing backslash, and the files still land inside the
    // folder.
    EXPECT_TRUE(dos_.Exists("C:\\TOOLS\\PROGRAM.EXE"));
    EXPECT_FALSE(dos_.Exists("C:\\TOOLS\\SAMPLE.DAT"));
    EXPECT_TRUE(menu_.Commands.empty());
}

TEST_F(UnattendedInstallTest, AGroupOptionWithoutTheGroupQuestionIsToldToBeIgnored) {
    EXPECT_EQ(Run({"--no-group"}), kInstallComplete);
    EXPECT_EQ(menu_.Commands.size(), 3u);  // the script's groups are made
    EXPECT_NE(err_.str().find("--group and --no-group have no effect"), std::string::npos)
        << err_.str();
}

TEST_F(UnattendedInstallTest, ExitCodesOfWhatDidNotComplete) {
    // APPLICATIONS has twelve letters, over the eight a DOS name allows before its dot, so the
    // target is refused and nothing is copied.
    EXPECT_EQ(Run({"--target=C:\\APPLICATIONS"}), kInstallNotComplete);
    EXPECT_NE(err_.str().find("Snipvault Setup: Specified directory is invalid."), std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("Snipvault Setup: \nInstallation NOT Completed"), std::string::npos);
    EXPECT_FALSE(dos_.Exists("C:\\SNIPVAUL\\PROGRAM.EXE"));

    // A disk error and a damaged file: the box, and the file and the reason
    // on standard error and in the log.
    struct Case {
        const char* what;
        const char* box;
        const char* problem;
    };
    // The order matters: the second case clears the fault that the first one sets, then shortens
    // SAMPLE.DAT to 499 bytes while the script still says 500.
    const Case cases[] = {
        {"disk error", "Snipvault Setup: Disk Error Code= 5\n",
         "cannot write C:\\SNIPVAUL\\SAMPLE.DAT (/dos/c/SNIPVAUL/SAMPLE.DAT): Permission denied\n"},
        {"damaged", "Snipvault Setup: The file SAMPLE.DAT on your installation disk is damaged.\n",
         "A:\\SAMPLE.DAT (/dos/a/SAMPLE.DAT): expands to 499 bytes, the script gives 500\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err_.str("");
        // Turning one side into a string makes this compare the text and not two pointers.
        if (c.what == std::string("disk error")) {
            dos_.FailCreate("C:\\SNIPVAUL\\SAMPLE.DAT", kDosAccessDenied);
        } else {
            dos_.ClearFaults();
            dos_.AddFile("A:\\SAMPLE.DAT", std::string(499, 's'));
        }
        EXPECT_EQ(Run({}), kInstallNotComplete);
        EXPECT_NE(err_.str().find(c.box), std::string::npos) << err_.str();
        EXPECT_NE(err_.str().find(std::string("install: ") + c.problem), std::string::npos)
            << err_.str();
        EXPECT_NE(Log().find(std::string("error ") + c.problem), std::string::npos) << Log();
        // A file line would read "SAMPLE.DAT /dos...", whereas the error line has a bracket before
        // "/dos". Finding none therefore shows that the failed file wasn't logged as installed.
        EXPECT_EQ(Log().find("SAMPLE.DAT /dos"), std::string::npos) << Log();
    }

    // A missing source: the disk prompt gives up.
    dos_.FailOpen("A:\\SAMPLE.DAT", 2);
    EXPECT_EQ(Run({}), kInstallNotComplete);

    // A script that cannot be read.
    path_ = dir_.File("NONE/INSTALL.INF");
    // Calls the install directly, since Run would first try to save a script in the folder NONE,
    // which doesn't exist, and fail its own check.
    InstallOptions options;
    options.Unattended = true;
    UnattendedParts parts{dos_, finish_, &menu_, err_};
    EXPECT_EQ(RunUnattendedInstall(options, parts, path_), kInstallNoScript);
}

// A second disk: found in a --disk folder that holds the file, told on
// standard error; without one the run ends naming the disk, its file and
// the folders tried.
TEST_F(UnattendedInstallTest, FindsTheSecondDiskInAGivenFolderOrSaysWhatIsMissing) {
    auto disk2 = std::make_unique<ScriptDisk>();
    disk2->DiskId = "DISK2";
    disk2->DiskPrompt = "Snipvault Disk 2";
    script_.Disks.Insert(std::move(disk2));
    auto f = std::make_unique<ScriptFile>();
    f->SourceName = "PART2.DAT";
    // Written in lower case on purpose of the match: the disk is listed as DISK2 and must be found
    // regardless of case.
    f->DiskId = "disk2";
    f->Size = 700;
    script_.Files.Insert(std::move(f));
    // The --disk folders below are the Linux paths behind these drives. Only D: holds PART2.DAT.
    dos_.MapDrive('D', "/media/disk2");
    dos_.MapDrive('E', "/media/empty");
    dos_.AddFile("D:\\PART2.DAT", std::string(700, '2'));

    EXPECT_EQ(Run({}), kInstallNotComplete);
    EXPECT_NE(err_.str().find("the disk \"Snipvault Disk 2\" (DISK2) is needed for PART2.DAT"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("--disk=DIR"), std::string::npos) << err_.str();
    EXPECT_FALSE(dos_.Exists("C:\\SNIPVAUL\\PART2.DAT"));

    err_.str("");
    EXPECT_EQ(Run({"--disk=/media/empty"}), kInstallNotComplete);
    EXPECT_NE(err_.str().find(" /media/empty; give the disk's folder with --disk=DIR\n"),
              std::string::npos)
        << err_.str();

    err_.str("");
    // A folder that lacks the file doesn't end the search; the next one given is tried.
    EXPECT_EQ(Run({"--disk=/media/empty", "--disk=/media/disk2"}), kInstallComplete) << err_.str();
    EXPECT_EQ(dos_.Contents("C:\\SNIPVAUL\\PART2.DAT"), std::string(700, '2'));
    EXPECT_EQ(dos_.Contents("C:\\SNIPVAUL\\PROGRAM.EXE"), std::string(3000, 'p'));
    EXPECT_NE(err_.str().find("install: disk DISK2 from /media/disk2\n"), std::string::npos)
        << err_.str();
}

}  // namespace
