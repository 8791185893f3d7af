// Install then uninstall over a real drive map and XDG tree in a temporary
// folder: the whole unattended run with its record, then the uninstall,
// compared with the tree as it was before, byte for byte.
#include "installer/uninstaller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "apps/install/unattended/unattended_install.h"
#include "installer/install_recorder.h"
#include "installer/uninstall_window.h"
#include "installer_fixture.h"
#include "platform/desktop/desktop_menu_progman.h"
#include "platform/headless/window/headless_message_queue.h"
#include "platform/posix/posix_dos_environment.h"
#include "platform/sha256.h"
#include "platform/szdd/szdd_compressor.h"
#include "platform/text.h"
#include "script/script_io.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every folder, link and file below `root` but the disk: its kind and the
// digest of its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Keyed by relative path, so the order in which folders are read has no effect and two
    // snapshots can be compared with ==.
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        // The disk changes while a test prepares its script, so it must not count. Stopping the
        // descent leaves out its contents, and the continue leaves out the folder itself.
        if (name == "disk") {
            it.disable_recursion_pending();
            continue;
        }
        // Must come before the folder test, which follows links and would call dos/c: a folder.
        // The iterator doesn't enter linked folders by default, so drive_c is listed once, under
        // its own name.
        if (it->is_symlink()) {
            tree[name] = "link " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            tree[name] = "folder";
        } else {
            tree[name] = "file " + Sha256Hex(ReadFileBytes(it->path().string()));
        }
    }
    return tree;
}

// Works on real files below one temporary folder: dos holds the drive links, drive_c the C: drive,
// data and config the two XDG trees, and disk the installation disk. Install and Uninstall build
// their helpers afresh on each call, so what one leaves for the next is only what lies on the file
// system.
class UninstallTest : public testing::Test {
  protected:
    UninstallTest() {
        RegisterTypesOnce();
        fs::create_directories(In("dos"));
        fs::create_directories(In("drive_c/WINDOWS"));
        // The target is relative to the dos folder, so it leads to the drive_c beside it. Recorded
        // paths run through this link.
        fs::create_directory_symlink("../drive_c", In("dos/c:"));
        fs::create_directories(In("data"));
        fs::create_directories(In("config"));
        fs::create_directories(In("disk"));
        WriteFileBytes(In("disk/install"), "the installer");
        WriteFileBytes(In("disk/install-window"), "its window");
        // A WIN.INI of the user's, with an entry the script changes.
        WriteFileBytes(In("drive_c/WINDOWS/WIN.INI"),
                       "[windows]\r\nload=\r\n\r\n[Tools]\r\nEditor=C:\\EDIT\\EDIT.EXE\r\n");
    }

    std::string In(const std::string& rest) const { return dir_.File(rest); }
    std::string Records() const { return In("data/install-records"); }

    // A script of two menu groups, an optional group, files in nested
    // folders, a new INI file and entries in an existing one.
    ScriptRoot MultiGroup(const std::string& product, bool winIni = true) {
        // Besides building the script this writes its files to the disk folder, through AddFile. A
        // reinstall can therefore call it again and get the same disk.
        ScriptRoot s;
        s.ProductName = product;
        s.MessageCaption = product + " Setup";
        // The folder name is cut to eight letters to suit DOS: "Multi" gives C:\TOOLS\MULTI\.
        s.TargetDir = "C:\\TOOLS\\" + AsciiUpper(product.substr(0, 8)) + "\\";
        s.OptionalGroupCount = 1;
        auto disk = std::make_unique<ScriptDisk>();
        disk->DiskId = "DISK1";
        s.Disks.Insert(std::move(disk));
        AddFile(s, "APP.EXE", "", 210, std::string(5000, 'a'));
        AddFile(s, "README.TXT", "DOC", 210, "read me\r\n");
        AddFile(s, "DEEP.DAT", "DOC\\MORE", 211, std::string(70000, 'd'));
        for (const char* name : {"Tools A", "Tools B"}) {
            auto group = std::make_unique<ScriptGroup>();
            // With the product in the name, two products never share a menu group.
            group->Name = std::string(name) + " " + product;
            auto item = std::make_unique<ScriptProgramItem>();
            item->Name = product + " in " + name;
            item->CommandLine = "APP.EXE";
            group->Items.Insert(std::move(item));
            s.Groups.Insert(std::move(group));
        }
        AddIni(s, product + ".INI", "Files", "Data", "DOC\\README.TXT");
        // Two products that both changed these entries would each record an old value for them; a
        // test with a second product can leave them out.
        if (winIni) {
            AddIni(s, "WIN.INI", "Tools", "Editor", "APP.EXE");  // a value replaced
            AddIni(s, "WIN.INI", "windows", "run", "APP.EXE");   // a key added
        }
        AddIni(s, "WIN.INI", product, "Home", "");  // a section added
        return s;
    }
    void AddFile(ScriptRoot& s, const char* name, const char* subdir, int16_t group,
                 std::string bytes) {
        auto f = std::make_unique<ScriptFile>();
        f->SourceName = name;
        f->DiskId = "DISK1";
        f->Group = group;
        // Only the destination gets the subfolder. On the disk all files lie side by side, so
        // their names must differ.
        if (*subdir != '\0') {
            f->DestSubdir = subdir;
        }
        f->Size = static_cast<int32_t>(bytes.size());
        s.Files.Insert(std::move(f));
        WriteFileBytes(In("disk/") + name, bytes);
    }
    // `name` on the disk compressed (as NAME.EX_), expanding to `bytes`.
    void AddPacked(ScriptRoot& s, std::string name, const std::string& bytes) {
        std::vector<uint8_t> packed;
        // The name's last letter goes into the compressed header, from where it can be restored.
        // It has to be taken before the underscore replaces it below.
        ASSERT_TRUE(SzddCompress(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                 static_cast<uint8_t>(name.back()), &packed));
        name.back() = '_';
        // The order matters: AddFile notes the expanded size, as the script needs, but also writes
        // the plain bytes under this name. The next line overwrites them with the packed ones.
        AddFile(s, name.c_str(), "", 210, bytes);
        WriteFileBytes(In("disk/") + name, std::string(packed.begin(), packed.end()));
    }
    static void AddIni(ScriptRoot& s, const std::string& file, const std::string& section,
                       const std::string& key, const std::string& value) {
        auto ini = std::make_unique<ScriptIniEntry>();
        ini->IniFile = file;
        ini->Section = section;
        ini->Key = key;
        // An empty text leaves the entry's value unset.
        if (!value.empty()) {
            ini->Value = value;
        }
        s.IniEntries.Insert(std::move(ini));
    }

    // Runs the whole unattended install with real files, a desktop menu and a recorder, and keeps
    // its output for failure messages. A later call in the same test finds the earlier record and
    // trees on disk, as a second run of the program would.
    int Install(ScriptRoot& script, std::vector<std::string> args = {}) {
        FixedClock clock(LocalTime{2026, 12, 22, 8, 0, 0});
        const std::string path = In("disk/INSTALL.INF");
        const Status saved = SaveScript(path, script, "A:\\", clock);
        EXPECT_TRUE(saved) << saved.ToString();
        InstallOptions options;
        args.push_back("--unattended");
        const Status parsed = ParseInstallOptions(args, &options);
        EXPECT_TRUE(parsed) << parsed.Message();
        PosixDosEnvironment dos(In("dos"), In("disk/install"));
        // The menu turns DOS paths into Linux paths through the same environment that the files
        // are copied with, so both agree on where C: lies.
        DesktopMenuProgman menu(XdgBaseDirs{In("data"), In("config")},
                                [&dos](std::string_view p) { return dos.LinuxPath(p); });
        menu.SetUpdateDatabase(false);
        // A warning from the recorder fails the test.
        InstallRecorder recorder(dos, Records(), In("disk/install"),
                                 [](const std::string& w) { ADD_FAILURE() << w; });
        // The two work for each other: the menu tells the recorder of the files it touches, and
        // the recorder has the menu add the uninstall entry to a group. The menu must exist first
        // because the lambda below refers to it.
        menu.SetFileObserver(&recorder);
        recorder.SetUninstallEntryWriter([&menu](const std::string& group, const std::string& name,
                                                 const std::vector<std::string>& argv) {
            return menu.AddProgramEntry(group, name, argv, "system-software-install").IsOk();
        });
        FakeRunner runner;
        FakeSession session;
        FinishActions finish{runner, session};
        std::ostringstream out;
        UnattendedParts parts{dos, finish, &menu, out, &recorder};
        const int code = RunUnattendedInstall(options, parts, path);
        messages_ = out.str();
        return code;
    }

    // The trees an uninstall may remove things from. In data and config only the named subfolders
    // belong to it, and C: is given through the dos link, as the record has it.
    UninstallPlaces Places() const {
        UninstallPlaces places;
        places.RecordsDir = Records();
        places.Trees.emplace_back(In("dos/c:"));
        places.Trees.emplace_back(In("data"),
                                  std::vector<std::string>{"applications", "desktop-directories"});
        places.Trees.emplace_back(In("config"), std::vector<std::string>{"menus"});
        return places;
    }
    UninstallResult Uninstall(const std::string& product) {
        InstalledProduct p;
        // Any failure to find the product, a damaged record included, comes back as
        // kUninstallNoRecord. Tests that need the reason call FindInstalled themselves.
        if (!FindInstalled(Records(), product, &p)) {
            UninstallResult none;
            none.Code = kUninstallNoRecord;
            return none;
        }
        // The leading :: is needed, since the member of the same name hides the function under
        // test.
        return ::Uninstall(p, Places());
    }
    static std::string Kept(const UninstallResult& r) {
        std::string all;
        for (const std::string& line : r.Kept) {
            all += line + "\n";
        }
        return all;
    }

    TempDir dir_;
    std::string messages_;  // of the last install
};

TEST_F(UninstallTest, InstallThenUninstallLeavesEveryTreeAsBefore) {
    const auto before = Snapshot(dir_.path());
    ScriptRoot script = MultiGroup("Multi");
    ASSERT_EQ(Install(script), kInstallComplete);
    ASSERT_TRUE(fs::exists(In("drive_c/TOOLS/MULTI/DOC/MORE/DEEP.DAT"))) << messages_;
    // An iterator that differs from the end iterator means that the folder isn't empty.
    ASSERT_EQ(fs::directory_iterator(In("data/applications")) != fs::directory_iterator(), true);
    EXPECT_NE(ReadFileBytes(In("drive_c/WINDOWS/WIN.INI")).find("Editor=C:\\TOOLS\\MULTI\\APP.EXE"),
              std::string::npos);
    // The installer's copy beside the record, with the window program it
    // starts, and an entry in each group that runs it.
    const std::string copy = Records() + "/" + RecordFolderName("Multi") + "/install";
    EXPECT_EQ(ReadFileBytes(copy), "the installer");
    EXPECT_EQ(ReadFileBytes(copy + "-window"), "its window");
    int entries = 0;
    for (const auto& file : fs::directory_iterator(In("data/applications"))) {
        const std::string entry = ReadFileBytes(file.path().string());
        if (entry.find("Name=Uninstall Multi\n") != std::string::npos) {
            ++entries;
            EXPECT_NE(entry.find("Exec=" + copy + " --uninstall Multi\n"), std::string::npos)
                << entry;
        }
    }
    // The script has two menu groups, and each gets its own entry.
    EXPECT_EQ(entries, 2);

    const UninstallResult r = Uninstall("Multi");
    EXPECT_EQ(r.Code, kUninstallDone) << Kept(r);
    // Comparing the whole tree also covers the WIN.INI values put back, the menu files and the
    // record with its installer copy.
    EXPECT_EQ(Snapshot(dir_.path()), before);
}

// The hash of each file is taken as its bytes are written, or of the file
// read back where the system copied them; those of large files on threads
// of their own (more files than threads here). Either way it is that of the
// file in place, whose bytes every chunk changes, and each path's last line
// is its file line.
TEST_F(UninstallTest, TheRecordHashesEachFileAsItLiesInPlace) {
    ScriptRoot script = MultiGroup("Multi");
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // Multiplying by 131 alone repeats every 256 bytes, which would make all the 1024-byte
        // chunks alike. The second term shifts each chunk: the first begins with 0, the next with
        // 1. A chunk hashed twice or out of order then changes the digest.
        big[i] = static_cast<char>((i * 131 + i / 1024) & 0xFF);
    }
    std::vector<std::string> names = {"APP.EXE", "DOC\\README.TXT", "DOC\\MORE\\DEEP.DAT",
                                      "SMALL.DLL"};
    AddPacked(script, "SMALL.DLL", big.substr(0, 3000));
    // Each number starts seven bytes further on and ends in its own digit, so no two numbers share
    // their contents and a digest given to the wrong file shows up.
    for (char n = '1'; n <= '3'; ++n) {
        // The third is hashed behind in several blocks.
        std::string bytes = big.substr(static_cast<size_t>(n - '0') * 7) + n;
        // The third comes to 299,980 bytes, and eight times that is 2,399,840.
        if (n == '3') {
            bytes = bytes + bytes + bytes + bytes + bytes + bytes + bytes + bytes;
        }
        // The same bytes go in once packed and once plain, so files that are expanded and files
        // that can be copied as they are both get checked.
        AddPacked(script, std::string("LARGE") + n + ".DLL", bytes);
        AddFile(script, (std::string("PLAIN") + n + ".BIN").c_str(), "", 210, bytes);
        names.push_back(std::string("LARGE") + n + ".DLL");
        names.push_back(std::string("PLAIN") + n + ".BIN");
    }
    ASSERT_EQ(Install(script), kInstallComplete) << messages_;

    InstallRecord record;
    std::string err;
    const std::string path = Records() + "/" + RecordFolderName("Multi") + "/record";
    const Status parsed = ParseInstallRecord(ReadFileBytes(path), &record);
    ASSERT_TRUE(parsed) << parsed.Message();
    // Later lines replace earlier ones, so each DOS path ends up with its last writing or file
    // line. The pointers stay good because the record isn't changed after this.
    std::map<std::string, const RecordEntry*> last;
    for (const RecordEntry& e : record.Entries) {
        if ((e.Type == RecordEntry::Kind::kFile || e.Type == RecordEntry::Kind::kWriting) &&
            !e.Dos.empty()) {
            last[e.Dos] = &e;
        }
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A path the record lacks gives a null pointer here, which the next line catches.
        const RecordEntry* e = last["C:\\TOOLS\\MULTI\\" + name];
        ASSERT_NE(e, nullptr);
        // A writing line in last place would mean that the file was begun but never entered as
        // finished.
        EXPECT_EQ(e->Type, RecordEntry::Kind::kFile);
        const std::string bytes = ReadFileBytes(e->Linux);
        EXPECT_EQ(e->Size, bytes.size());
        EXPECT_EQ(e->Sha256, Sha256Hex(bytes));
    }
    // For number 2 the start is 2 times 7, hence 14, with the digit at the end. This checks the
    // expanded file itself and not merely that record and file agree.
    EXPECT_EQ(ReadFileBytes(In("drive_c/TOOLS/MULTI/LARGE2.DLL")), big.substr(14) + "2");
}

// Whenever the copy may wait on the user (a disk to ask for, an error or a
// damaged file to show) and before the next step, the record already holds
// the file line of every file written, those hashed behind the copy too.
TEST_F(UninstallTest, TheRecordIsUpToDateWheneverTheCopyMayWait) {
    PosixDosEnvironment dos(In("dos"), In("disk/install"));
    const ScriptDisk disk;
    const ScriptFile file;
    // Each name serves as the product too, so every case gets a record folder of its own.
    const std::vector<std::pair<const char*, std::function<void(InstallRecorder&)>>> waits = {
        {"Disk", [&](InstallRecorder& r) { EXPECT_EQ(r.AskForDisk(disk, file), r.kNoAnswer); }},
        {"Error", [](InstallRecorder& r) { r.DiskError(5); }},
        {"Damaged", [&](InstallRecorder& r) { r.Damaged(file); }},
        {"Step", [](InstallRecorder& r) { r.Installing(ScriptRoot()); }},
    };
    for (const auto& [product, wait] : waits) {
        SCOPED_TRACE(product);
        InstallRecorder recorder(dos, Records(), "",
                                 [](const std::string& w) { ADD_FAILURE() << w; });
        ScriptRoot script;
        script.ProductName = product;
        recorder.Installing(script);
        std::map<std::string, std::string> written;
        // One small and one large file, so that a digest still being worked out in the background
        // has to be waited for.
        for (const size_t size : {3000, 400000}) {
            const std::string name = std::string(product) + std::to_string(size);
            std::string bytes(size, '\0');
            for (size_t i = 0; i < size; ++i) {
                bytes[i] = static_cast<char>(i * 7 + size);
            }
            // Cutting to eight letters keeps the two apart in each case: Disk3000 and Disk400000
            // give DISK3000 and DISK4000, and the Damaged pair gives DAMAGED3 and DAMAGED4.
            const std::string dosPath = "C:\\" + AsciiUpper(name.substr(0, 8));
            // The test plays the copier and keeps its order: announce the path, write the file,
            // pass on the chunks, then report it finished.
            recorder.WillWriteFile(dosPath);
            WriteFileBytes(dos.LinuxPath(dosPath), bytes);
            // The last chunk is shorter: 3000 bytes go as 1024, 1024 and 952.
            for (size_t at = 0; at < size; at += 1024) {
                recorder.ChunkCopied(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                     std::min<size_t>(1024, size - at));
            }
            recorder.FileWritten(dosPath);
            written[dosPath] = Sha256Hex(bytes);
        }
        // The record is read below while the recorder still lives, so the lines must have been
        // written by this call and not by its destructor.
        wait(recorder);

        InstallRecord record;
        const Status parsed = ParseInstallRecord(
            ReadFileBytes(recorder.Folder() + "/" + std::string(kRecordFile)), &record);
        ASSERT_TRUE(parsed) << parsed.Message();
        std::map<std::string, std::string> recorded;
        for (const RecordEntry& e : record.Entries) {
            if (e.Type == RecordEntry::Kind::kFile) {
                recorded[e.Dos] = e.Sha256;
            }
        }
        // Comparing whole maps finds a file line too many as well as one that is lacking.
        EXPECT_EQ(recorded, written);
    }
}

// Whether a file was there before is told however the destination was
// found: by its own name, by a name in another case, or missing.
TEST_F(UninstallTest, TheRecordTellsTheFilesThatWereThereBefore) {
    ScriptRoot script = MultiGroup("Multi");
    AddFile(script, "NEW.DAT", "", 210, "new");
    // APP.EXE is there under its exact name and the read-me file in lower case, which DOS takes
    // for the same file. DEEP.DAT and NEW.DAT are not there.
    fs::create_directories(In("drive_c/TOOLS/MULTI/DOC"));
    WriteFileBytes(In("drive_c/TOOLS/MULTI/APP.EXE"), "old");
    WriteFileBytes(In("drive_c/TOOLS/MULTI/DOC/readme.txt"), "old");
    ASSERT_EQ(Install(script), kInstallComplete) << messages_;

    InstallRecord record;
    const Status parsed = ParseInstallRecord(
        ReadFileBytes(Records() + "/" + RecordFolderName("Multi") + "/record"), &record);
    ASSERT_TRUE(parsed) << parsed.Message();
    std::map<std::string, bool> replaces;
    for (const RecordEntry& e : record.Entries) {
        // Whether a file was there before stands in its writing line. Lines without a DOS path are
        // passed over.
        if (e.Type == RecordEntry::Kind::kWriting && !e.Dos.empty()) {
            replaces[e.Dos] = e.Replaces;
        }
    }
    const std::map<std::string, bool> expected = {
        {"C:\\TOOLS\\MULTI\\APP.EXE", true},
        {"C:\\TOOLS\\MULTI\\DOC\\README.TXT", true},
        {"C:\\TOOLS\\MULTI\\DOC\\MORE\\DEEP.DAT", false},
        {"C:\\TOOLS\\MULTI\\NEW.DAT", false},
    };
    EXPECT_EQ(replaces, expected);
}

TEST_F(UninstallTest, AConfigFolderMadeForTheMenusIsNothingKept) {
    // With the folder gone, the install has to create it along with menus.
    fs::remove_all(In("config"));
    ScriptRoot script = MultiGroup("Multi");
    ASSERT_EQ(Install(script), kInstallComplete) << messages_;
    ASSERT_TRUE(fs::exists(In("config/menus")));

    const UninstallResult r = Uninstall("Multi");
    EXPECT_EQ(r.Code, kUninstallDone) << Kept(r);
    EXPECT_FALSE(fs::exists(In("config/menus")));
}

TEST_F(UninstallTest, WhatTheUserChangedIsKeptAndNamed) {
    ScriptRoot script = MultiGroup("Multi");
    ASSERT_EQ(Install(script), kInstallComplete);
    WriteFileBytes(In("drive_c/TOOLS/MULTI/DOC/README.TXT"), "my notes\r\n");
    // The user's own value for an entry the installer wrote, and a file of
    // the user's in a folder the installer made.
    std::string win = ReadFileBytes(In("drive_c/WINDOWS/WIN.INI"));
    const std::string ours = "run=C:\\TOOLS\\MULTI\\APP.EXE";
    // The value was completed to the full path at install. If the line weren't found, replace
    // would throw, so a change in how it is written can't pass unnoticed.
    win.replace(win.find(ours), ours.size(), "run=C:\\MINE.EXE");
    WriteFileBytes(In("drive_c/WINDOWS/WIN.INI"), win);
    // No record line names this file, so it can only show up as the reason its folder can't go.
    WriteFileBytes(In("drive_c/TOOLS/MULTI/MINE.TXT"), "mine");

    const UninstallResult r = Uninstall("multi");  // names match without regard to case
    EXPECT_EQ(r.Code, kUninstallKept);
    const std::string kept = Kept(r);
    EXPECT_NE(kept.find("C:\\TOOLS\\MULTI\\DOC\\README.TXT: changed since it was installed"),
              std::string::npos)
        << kept;
    EXPECT_NE(kept.find("WIN.INI [windows] run: changed since it was installed"), std::string::npos)
        << kept;
    // Folders go only when empty. DOC\MORE can be removed, but the edited README.TXT holds DOC,
    // and that and MINE.TXT hold the target folder.
    EXPECT_NE(kept.find("C:\\TOOLS\\MULTI: not empty"), std::string::npos) << kept;
    EXPECT_EQ(ReadFileBytes(In("drive_c/TOOLS/MULTI/DOC/README.TXT")), "my notes\r\n");
    EXPECT_EQ(ReadFileBytes(In("drive_c/TOOLS/MULTI/MINE.TXT")), "mine");
    EXPECT_FALSE(fs::exists(In("drive_c/TOOLS/MULTI/APP.EXE")));
    EXPECT_FALSE(fs::exists(In("drive_c/TOOLS/MULTI/DOC/MORE")));
    // The other entries got their values back; the changed one stays.
    EXPECT_EQ(
        ReadFileBytes(In("drive_c/WINDOWS/WIN.INI")),
        "[windows]\r\nload=\r\nrun=C:\\MINE.EXE\r\n\r\n[Tools]\r\nEditor=C:\\EDIT\\EDIT.EXE\r\n");
    // The record is gone: the product is no longer installed.
    EXPECT_TRUE(ListInstalled(Records()).empty());
    // Files that were kept are no longer tracked, so a second uninstall has nothing to work from.
    EXPECT_EQ(Uninstall("Multi").Code, kUninstallNoRecord);
}

TEST_F(UninstallTest, AReinstallAddsToTheRecordAndTheFirstValuesComeBack) {
    const auto before = Snapshot(dir_.path());
    ScriptRoot script = MultiGroup("Multi");
    // The first run leaves out the optional group, so the second adds DEEP.DAT to files already
    // recorded.
    ASSERT_EQ(Install(script, {"--optional=none"}), kInstallComplete);
    ScriptRoot again = MultiGroup("Multi");
    // At this point WIN.INI already holds the installer's Editor value. The record must still give
    // back C:\EDIT\EDIT.EXE from before the first run, or the snapshots below differ.
    ASSERT_EQ(Install(again), kInstallComplete);
    EXPECT_EQ(ListInstalled(Records()).size(), 1u);
    const UninstallResult r = Uninstall("Multi");
    EXPECT_EQ(r.Code, kUninstallDone) << Kept(r);
    EXPECT_EQ(Snapshot(dir_.path()), before);
}

TEST_F(UninstallTest, ASharedFileStaysUntilItsLastProductGoes) {
    const auto before = Snapshot(dir_.path());
    ScriptRoot one = MultiGroup("First");
    one.TargetDir = "C:\\SHARED\\";
    ASSERT_EQ(Install(one), kInstallComplete);
    // Without the two common WIN.INI entries, the products share files and folders, while putting
    // back Editor and run is left to First alone.
    ScriptRoot two = MultiGroup("Second", false);
    two.TargetDir = "C:\\SHARED\\";
    ASSERT_EQ(Install(two), kInstallComplete);
    const auto installs = ListInstalled(Records());
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_EQ(installs[0].Product, "First");

    UninstallResult r = Uninstall("First");
    EXPECT_EQ(r.Code, kUninstallDone) << Kept(r);
    // Files left for another product are listed apart from those kept, so the result still counts
    // as done.
    EXPECT_FALSE(r.Shared.empty());
    EXPECT_EQ(ReadFileBytes(In("drive_c/SHARED/APP.EXE")), std::string(5000, 'a'));
    EXPECT_TRUE(fs::exists(In("drive_c/SHARED/DOC/MORE/DEEP.DAT")));

    r = Uninstall("Second");
    EXPECT_EQ(r.Code, kUninstallDone) << Kept(r);
    // Once no other record claims the shared files, the last uninstall takes them away too.
    EXPECT_EQ(Snapshot(dir_.path()), before);
}

// What a run killed while replacing a file leaves beside it goes with the
// file; a look-alike of another name stays.
TEST_F(UninstallTest, TemporariesOfAKilledRunGoWithTheirFile) {
    ScriptRoot script = MultiGroup("Multi");
    ASSERT_EQ(Install(script), kInstallComplete);
    // Two patterns are recognised: a leading dot with ".install-" and a suffix for a copied file,
    // and ".tmp" with a suffix for an INI file. Both names must contain that of a file in the
    // record.
    WriteFileBytes(In("drive_c/TOOLS/MULTI/.APP.EXE.install-q3ZkW0"), "part of a copy");
    WriteFileBytes(In("drive_c/WINDOWS/WIN.INI.tmpAb12Cd"), "part of a profile");
    WriteFileBytes(In("drive_c/TOOLS/MULTI/.MINE.EXE.install-q3ZkW0"), "not ours");
    const UninstallResult r = Uninstall("Multi");
    EXPECT_EQ(r.Code, kUninstallKept);
    // The list is exact, so the temporaries are removed without a word. The look-alike holds
    // MULTI, and MULTI in turn holds TOOLS, hence both lines.
    EXPECT_EQ(Kept(r), "C:\\TOOLS\\MULTI: not empty\nC:\\TOOLS: not empty\n");
    EXPECT_FALSE(fs::exists(In("drive_c/TOOLS/MULTI/.APP.EXE.install-q3ZkW0")));
    EXPECT_FALSE(fs::exists(In("drive_c/WINDOWS/WIN.INI.tmpAb12Cd")));
    EXPECT_TRUE(fs::exists(In("drive_c/TOOLS/MULTI/.MINE.EXE.install-q3ZkW0")));
}

// A record written by hand, as a damaged or hostile one would be: nothing
// outside the trees, nothing through a link and nothing it does not list
// is touched.
TEST_F(UninstallTest, AHostileRecordRemovesNothingOutsideTheTrees) {
    fs::create_directories(In("outside"));
    WriteFileBytes(In("outside/victim"), "keep me");
    fs::create_directories(In("drive_c/APP"));
    fs::create_directory_symlink(In("outside"), In("drive_c/APP/link"));
    fs::create_symlink(In("outside/victim"), In("drive_c/APP/filelink"));
    WriteFileBytes(In("drive_c/APP/unlisted"), "not in the record");
    // The size of 7 and this digest match the file, so the check for changed contents wouldn't
    // keep it. Only the rules on paths stand between the record and the file.
    const std::string sha = Sha256Hex("keep me");
    const std::string c = In("dos/c:");
    const std::string folder = Records() + "/" + RecordFolderName("Evil");
    fs::create_directories(folder);
    std::string record = RecordStart("Evil");
    // The paths reach the file directly, by climbing with "..", through a linked folder, by a link
    // to the file itself, by the same link behind a "." step, and as a relative path.
    for (const std::string& path :
         {In("outside/victim"), c + "/APP/../../outside/victim", c + "/APP/link/victim",
          c + "/APP/filelink", c + "/./APP/filelink", std::string("relative/victim")}) {
        // Each path comes both as a finished file and as one being written, since the uninstall
        // acts on either kind of line.
        record += "file\tC:\\X\t" + path + "\t7\t" + sha + "\t0\n";
        record += "writing\tC:\\X\t" + path + "\t0\n";
    }
    // A folder line that is really a link, one outside the trees, and then the real folder, which
    // can't go while it holds the links and the unlisted file.
    record += "folder\tC:\\APP\t" + c + "/APP/link\n";
    record += "folder\t\t" + In("outside") + "\n";
    record += "folder\tC:\\APP\t" + c + "/APP\n";
    // An INI line could otherwise lead to a rewrite of the outside file.
    record += "ini\tC:\\X.INI\t" + In("outside/victim") + "\tS\tK\t-\tv\t0\t0\n";
    record += "not a line at all\n";
    WriteFileBytes(folder + "/record", record);

    const UninstallResult r = Uninstall("Evil");
    EXPECT_EQ(r.Code, kUninstallKept);
    EXPECT_EQ(ReadFileBytes(In("outside/victim")), "keep me");
    EXPECT_TRUE(fs::is_symlink(In("drive_c/APP/link")));
    EXPECT_TRUE(fs::is_symlink(In("drive_c/APP/filelink")));
    EXPECT_EQ(ReadFileBytes(In("drive_c/APP/unlisted")), "not in the record");
    const std::string kept = Kept(r);
    EXPECT_NE(kept.find("lies outside"), std::string::npos) << kept;
    EXPECT_NE(kept.find("symbolic link"), std::string::npos) << kept;
    // Lines that can't be read are counted and reported as kept, while the others are still worked
    // through.
    EXPECT_NE(kept.find("3 damaged lines"), std::string::npos) << kept;
}

TEST_F(UninstallTest, AnUnreadableRecordIsNoProduct) {
    const std::string folder = Records() + "/junk";
    fs::create_directories(folder);
    // Without the proper opening line the contents are refused as a whole, whatever they say.
    WriteFileBytes(folder + "/record", "rm -rf /\n");
    std::vector<std::string> unreadable;
    // The list skips such a folder but names it through the second argument, so a caller can still
    // tell the user.
    EXPECT_TRUE(ListInstalled(Records(), &unreadable).empty());
    EXPECT_EQ(unreadable.size(), 1u);
    InstalledProduct p;
    const Status junk = FindInstalled(Records(), "junk", &p);
    EXPECT_EQ(junk.GetKind(), Status::Kind::kDamaged);
    EXPECT_EQ(junk.Message(), "not an installation record");
    // A name with no folder at all gives kNotFound, which tells it apart from a product whose
    // record is damaged.
    EXPECT_EQ(FindInstalled(Records(), "none", &p).GetKind(), Status::Kind::kNotFound);
    // A folder that lost its record is unreadable, not missing.
    fs::create_directories(Records() + "/bare");
    WriteFileBytes(Records() + "/bare/other", "x");
    const Status bare = FindInstalled(Records(), "bare", &p);
    EXPECT_FALSE(bare);
    EXPECT_NE(bare.GetKind(), Status::Kind::kNotFound);
    EXPECT_NE(bare.Message().find("/bare/record: cannot open: "), std::string::npos)
        << bare.Message();
}

// The windowed uninstall's logic on the headless backend: the question,
// then the removal and a closing box naming what was kept.
TEST_F(UninstallTest, TheWindowAsksFirstAndSaysWhatWasKept) {
    ScriptRoot script = MultiGroup("Multi");
    ASSERT_EQ(Install(script), kInstallComplete);
    InstalledProduct product;
    ASSERT_TRUE(FindInstalled(Records(), "Multi", &product));
    // Builds a fresh window and backends for each answer. The boxes come from the caller, who
    // looks at them afterwards. The removal works on the real trees from Places, so the drives in
    // memory stay empty.
    auto run = [&](int answer, HeadlessMessageBox& boxes) {
        ScriptContext context;
        MemoryDosEnvironment dos;
        HeadlessDialogHost dialogs{InstallDialogs()};
        HeadlessScreen screen;
        HeadlessMessagePump pump;
        HeadlessFullScreenWindow main;
        HeadlessMessageQueue queue;
        InstallerServices services{dialogs, boxes, screen, pump, dos, context};
        // Must be queued before the window runs, because the question takes its answer from here.
        boxes.QueueResult(answer);
        UninstallWindow window(services, main, queue, Places(), product);
        // The events must be connected before Create, or the window would miss its own creation.
        main.SetEvents(&window);
        main.Create("Install");
        // Works through what the window posted to the queue. By then it must have closed itself.
        queue.Drain(window);
        EXPECT_TRUE(main.IsClosed());
        return window.ExitCode();
    };

    HeadlessMessageBox declined;
    // Saying no uses the same exit code as an uninstall that kept something, and only the question
    // was shown.
    EXPECT_EQ(run(IDNO, declined), kUninstallKept);
    ASSERT_EQ(declined.Boxes().size(), 1u);
    EXPECT_EQ(declined.Boxes()[0].Caption, "Multi Setup");
    EXPECT_EQ(declined.Boxes()[0].Style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_NE(declined.Boxes()[0].Text.find("Remove Multi and everything"), std::string::npos);
    EXPECT_TRUE(fs::exists(In("drive_c/TOOLS/MULTI/APP.EXE")));

    // The refusal left the record in place, so the same product can be used again. The changed
    // file gives the second run something to keep.
    WriteFileBytes(In("drive_c/TOOLS/MULTI/APP.EXE"), "changed");
    HeadlessMessageBox accepted;
    EXPECT_EQ(run(IDYES, accepted), kUninstallKept);
    ASSERT_EQ(accepted.Boxes().size(), 2u);
    EXPECT_EQ(accepted.Boxes()[1].Style, MB_ICONEXCLAMATION);
    EXPECT_NE(accepted.Boxes()[1].Text.find(
                  "Multi has been removed, but these were kept:\r\rC:\\TOOLS\\MULTI\\APP.EXE: "
                  "changed since it was installed"),
              std::string::npos)
        << accepted.Boxes()[1].Text;
    // One kept file doesn't stop the rest: DOC is gone, and so is the record, though APP.EXE
    // remains.
    EXPECT_FALSE(fs::exists(In("drive_c/TOOLS/MULTI/DOC")));
    EXPECT_TRUE(ListInstalled(Records()).empty());
}

}  // namespace
