// mkinstall run as a process, with msexpand as an independent reader of what
// it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "shell_command.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Code stays -1 when the program could not be started, a value no exit status (0 to 255) can take.
struct Outcome {
    int Code = -1;
    std::string Out;  // standard output and error together
};

// gtest builds a new fixture for each test, so every test starts with its own dir_. Names given to
// the helpers are relative to it, and Mkinstall runs there too, so the same short name works in a
// command line and in File().
class MkinstallTest : public ::testing::Test {
  protected:
    // `env`: assignments the program runs with ("TZ=UTC ...").
    Outcome Mkinstall(const std::string& args, const std::string& env = "") {
        // The shell splits args into words, so a name with blanks needs its own quotes there. env
        // stands directly before the program, which lets it hold assignments or a launcher such as
        // "taskset -c 0".
        std::string command = "cd " + Quote(dir_.path().string()) + " && " + env + " " +
                              Quote(SNIP_BINARY_DIR "/tools/mkinstall/mkinstall") + " " + args +
                              " 2>&1";
        Outcome run;
        FILE* p = popen(command.c_str(), "r");
        if (p == nullptr) {
            return run;
        }
        char buf[4096];
        size_t n;
        // Reads to the end of the output before pclose, since closing the pipe early could cut the
        // program off while it still writes.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
            run.Out.append(buf, n);
        }
        int status = pclose(p);
        // WEXITSTATUS means something only after a normal exit; any other end is reported as -1.
        run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    std::string File(const std::string& name) const { return dir_.File(name); }
    void Write(const std::string& name, const std::string& bytes) {
        // Lets a test write "src/X.EXE" without making src first.
        fs::create_directories(fs::path(File(name)).parent_path());
        WriteFileBytes(File(name), bytes);
    }
    // The bytes msexpand makes of a file.
    std::string MsExpand(const std::string& name) {
        // Each call overwrites the same file, which lies in the test's folder and would show up in
        // a listing of it.
        std::string out = File("msexpand.out");
        std::string cmd = "msexpand < " + Quote(File(name)) + " > " + Quote(out) + " 2>/dev/null";
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that answers a string.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return ReadFileBytes(out);
    }

    TempDir dir_;
};

// Gives the same 53690 bytes on every call, so tests compare against a fresh call instead of
// keeping a copy. The numbers repeat every 97 lines, which makes the data compress well.
std::string Program() {
    std::string s;
    for (int i = 0; i < 3000; ++i) {
        s += "program bytes " + std::to_string(i % 97) + "\r\n";
    }
    return s;
}

TEST_F(MkinstallTest, CompressWritesTheUnderscoreNameThatMsexpandReads) {
    Write("X.EXE", Program());
    Outcome run = Mkinstall("compress X.EXE");
    EXPECT_EQ(run.Code, 0) << run.Out;
    ASSERT_TRUE(fs::exists(File("X.EX_")));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long strings.
    EXPECT_TRUE(MsExpand("X.EX_") == Program());
    // A bound of 26845 bytes; output that merely stored the data would still expand correctly but
    // fail here.
    EXPECT_LT(fs::file_size(File("X.EX_")), Program().size() / 2);
}

TEST_F(MkinstallTest, ExpandRestoresTheRecordedName) {
    Write("X.EXE", Program());
    ASSERT_EQ(Mkinstall("compress X.EXE").Code, 0);
    // With the original gone, any X.EXE found later can only come from expand.
    fs::remove(File("X.EXE"));
    Outcome run = Mkinstall("expand X.EX_ -o out");
    EXPECT_EQ(run.Code, 0) << run.Out;
    EXPECT_TRUE(ReadFileBytes(File("out/X.EXE")) == Program());
    // Beside the input when no directory is given.
    EXPECT_EQ(Mkinstall("expand X.EX_").Code, 0);
    EXPECT_TRUE(ReadFileBytes(File("X.EXE")) == Program());
}

// Exit code 2 stands for a command line that cannot be understood, 1 for a proper command that is
// refused or fails. The cases share one folder, so the files made first serve all of them.
TEST_F(MkinstallTest, RefusalsAndUsageHaveTheirExitCodes) {
    Write("X.EXE", Program());
    ASSERT_EQ(Mkinstall("compress X.EXE").Code, 0);
    std::string packed = ReadFileBytes(File("X.EX_"));
    // Half of a valid compressed file: its start is intact and the data breaks off, so the fault
    // shows only while expanding.
    Write("CUT.EX_", packed.substr(0, packed.size() / 2));
    Write("PLAIN.TXT", "plain");
    fs::create_directories(File("somedir"));
    // A compressed "_" that records no character: nothing is left of its name.
    std::string nameless = packed;
    // Byte 9 of the compressed file records the character that the underscore replaced. Zero there
    // means none, so "_" loses its only character and no name remains.
    nameless[9] = '\0';
    Write("_", nameless);
    struct Case {
        const char* Args;
        int Code;
        const char* Says;
    };
    const Case cases[] = {
        {"", 2, "usage:"},
        {"frobnicate", 2, "unknown command frobnicate"},
        {"compress", 2, "compress needs a file"},
        {"compress -o d X.EXE", 2, "-o is not an option of compress"},
        {"expand X.EX_ -o", 2, "-o needs one directory"},
        {"build a b", 2, "build takes one manifest"},
        {"compress X.EX_", 1, "name already ends in an underscore"},
        {"compress NONE.EXE", 1, "NONE.EXE: cannot open"},
        {"expand CUT.EX_ -o cut", 1, "CUT.EX_: damaged compressed data"},
        {"expand PLAIN.TXT", 1, "would overwrite it"},
        {"compress somedir/", 1, "somedir/: is a directory"},
        {"compress somedir", 1, "somedir: is a directory"},
        {"compress X.EXE/", 1, "X.EXE/: cannot open: Not a directory"},
        {"expand somedir", 1, "somedir: is a directory"},
        {"expand somedir/ -o out", 1, "somedir/: is a directory"},
        {"expand _", 1, "_: expands to an empty name"},
        {"expand _ -o out", 1, "_: expands to an empty name"},
        {"dump NONE.INF", 1, "NONE.INF: cannot load the script"},
        {"dump X.EXE", 1, "X.EXE: cannot load the script"},
    };
    for (const Case& c : cases) {
        Outcome run = Mkinstall(c.Args);
        EXPECT_EQ(run.Code, c.Code) << c.Args << "\n" << run.Out;
        // The text may stand anywhere in the output, as standard output and error are joined.
        EXPECT_NE(run.Out.find(c.Says), std::string::npos) << c.Args << "\n" << run.Out;
    }
    EXPECT_FALSE(fs::exists(File("cut/X.EXE")));  // nothing left of a damaged file
    // Two cases name out as their folder and both are refused, so it must not have been created.
    EXPECT_FALSE(fs::exists(File("out")));
    // PLAIN.TXT is not compressed and has no underscore to replace, so expanding it would write
    // onto itself; the refusal has to leave it intact.
    EXPECT_EQ(ReadFileBytes(File("PLAIN.TXT")), "plain");
}

const char kManifest[] = R"([setup]
product name = Snipvault
target dir = C:\SNIPVAUL
[disk]
id = DISK1
prompt = Disk 1
[file]
name = SNIPVAUL.EX_
disk = disk1
from = src/SNIPVAUL.EXE
size = 1
[file]
name = README.TXT
disk = DISK1
subdir = DOCS\EN
from = src/README.TXT
compress = no
[file]
name = LATER.DL_
disk = DISK1
from = src/LATER.DLL
size = 4321
)";

TEST_F(MkinstallTest, BuildWritesDisksAndTheScriptAndDumpReadsItBack) {
    Write("src/SNIPVAUL.EXE", Program());
    Write("src/README.TXT", "read me\r\n");
    Write("app.mf", kManifest);
    Outcome run = Mkinstall("build app.mf -o dist");
    EXPECT_EQ(run.Code, 0) << run.Out;
    // A missing source is only reported: the build still ends with 0 and the entry stays in the
    // script.
    EXPECT_NE(run.Out.find("app.mf:18: 'src/LATER.DLL' does not exist"), std::string::npos)
        << run.Out;
    EXPECT_TRUE(MsExpand("dist/DISK1/SNIPVAUL.EX_") == Program());
    EXPECT_EQ(ReadFileBytes(File("dist/DISK1/DOCS/EN/README.TXT")), "read me\r\n");
    // The script lists LATER.DL_, but with no source there is nothing to put on the disk.
    EXPECT_FALSE(fs::exists(File("dist/DISK1/LATER.DL_")));
    ASSERT_TRUE(fs::exists(File("dist/INSTALL.INF")));

    Outcome dump = Mkinstall("dump dist/INSTALL.INF");
    ASSERT_EQ(dump.Code, 0) << dump.Out;
    // The size in the script is that of the source, 53690, neither the 1 from the manifest nor the
    // compressed length.
    EXPECT_NE(dump.Out.find("size = " + std::to_string(Program().size())), std::string::npos);
    // "read me" and its line break make 7 + 2 = 9 bytes, taken from the file because the manifest
    // gives no size.
    EXPECT_NE(dump.Out.find("size = 9\n"), std::string::npos);
    EXPECT_NE(dump.Out.find("size = 4321\n"), std::string::npos);

    // The dump names no real files: building it writes the script alone,
    // the same one but for the stamp.
    Write("again.mf", dump.Out);
    // What dump prints must itself be a valid manifest, including whatever it says about the
    // stamp.
    ASSERT_EQ(Mkinstall("build again.mf -o again").Code, 0);
    EXPECT_EQ(fs::directory_iterator(File("again"))->path().filename(), "INSTALL.INF");
    std::string a = ReadFileBytes(File("dist/INSTALL.INF"));
    std::string b = ReadFileBytes(File("again/INSTALL.INF"));
    // Checked first so that the substr calls below compare ranges of equal length.
    ASSERT_EQ(a.size(), b.size());
    // Bytes 4 to 7 hold the stamp, which depends on when each build ran; everything before and
    // after must match.
    EXPECT_TRUE(a.substr(0, 4) == b.substr(0, 4) && a.substr(8) == b.substr(8));
}

TEST_F(MkinstallTest, BuildPutsTheInstallerAndTheScriptOnTheFirstDisk) {
    Write("src/SNIPVAUL.EXE", Program());
    Write("src/README.TXT", "read me\r\n");
    Write("app.mf", kManifest);
    Write("tools/setup", "#!/bin/sh\n");
    // Only this source gets the execute bit here, so the two exec checks below can tell copied
    // permissions from a fixed mode.
    fs::permissions(File("src/SNIPVAUL.EXE"), fs::perms::owner_exec, fs::perm_options::add);
    Outcome run = Mkinstall("build app.mf -o dist --installer tools/setup");
    ASSERT_EQ(run.Code, 0) << run.Out;
    // A program on the disk keeps its execute bit; a text does not get one.
    const auto exec = [&](const char* name) {
        return (fs::status(File(name)).permissions() & fs::perms::owner_exec) != fs::perms::none;
    };
    EXPECT_TRUE(exec("dist/DISK1/SNIPVAUL.EX_"));
    EXPECT_FALSE(exec("dist/DISK1/DOCS/EN/README.TXT"));
    // The installer is always named install on the disk, whatever the given file is called; here
    // it was setup.
    EXPECT_EQ(ReadFileBytes(File("dist/DISK1/install")), "#!/bin/sh\n");
    // The script is written twice, beside the disk folders and on the first disk, and both copies
    // must be the same.
    EXPECT_EQ(ReadFileBytes(File("dist/DISK1/INSTALL.INF")),
              ReadFileBytes(File("dist/INSTALL.INF")));
    EXPECT_NE(fs::status(File("dist/DISK1/install")).permissions() & fs::perms::owner_exec,
              fs::perms::none);
    // Without its window program beside it, the disk installs only
    // unattended, and the build says so; with it, the program goes along.
    EXPECT_NE(run.Out.find("tools/install-window is missing"), std::string::npos) << run.Out;
    // A missing window program is a warning only, since the build above ended with 0.
    EXPECT_FALSE(fs::exists(File("dist/DISK1/install-window")));
    Write("tools/install-window", "window");
    // Builds into the existing dist, so this also shows that an earlier output is replaced without
    // complaint.
    run = Mkinstall("build app.mf -o dist --installer tools/setup");
    ASSERT_EQ(run.Code, 0) << run.Out;
    EXPECT_EQ(run.Out.find("missing"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadFileBytes(File("dist/DISK1/install-window")), "window");
    EXPECT_TRUE(exec("dist/DISK1/install-window"));
    EXPECT_EQ(Mkinstall("build app.mf -o dist --installer").Code, 2);
    // An option without its value is a usage error (2), while a value naming no file is a failed
    // build (1).
    EXPECT_EQ(Mkinstall("build app.mf -o dist --installer missing").Code, 1);
}

// Every path under `dir` with its bytes, for comparing a folder before and
// after.
std::map<std::string, std::string> Tree(const std::string& dir) {
    // An ordered map, so two trees compare equal whatever order the directory walk returns.
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Keys are relative to dir, which lets trees under different roots be compared. Folders
        // get a marker instead of bytes, so an added or lost empty folder shows as well.
        tree[fs::relative(e.path(), dir).string()] =
            e.is_regular_file() ? ReadFileBytes(e.path().string()) : "<dir>";
    }
    return tree;
}

// Covers three starting points: an output folder with a complete earlier build, one where the
// script cannot be put in place, and one that does not exist yet.
TEST_F(MkinstallTest, AFailedBuildLeavesTheOutputFolderAsItWas) {
    Write("src/SNIPVAUL.EXE", Program());
    Write("src/README.TXT", "read me\r\n");
    Write("app.mf", kManifest);
    Write("tools/setup", "#!/bin/sh\n");
    ASSERT_EQ(Mkinstall("build app.mf -o dist --installer tools/setup").Code, 0);
    // Taken after a good build, so it holds the old version of every file the next build would
    // replace.
    const auto before = Tree(File("dist"));

    // Changed files, then a fault after every disk file was made: the
    // installer program is missing.
    Write("src/SNIPVAUL.EXE", "another program");
    Write("src/README.TXT", "another text");
    Outcome run = Mkinstall("build app.mf -o dist --installer tools/none");
    EXPECT_EQ(run.Code, 1) << run.Out;
    // The sources changed, so one replaced disk file would already differ, and a leftover
    // temporary would add a key.
    EXPECT_EQ(Tree(File("dist")), before);  // no temporary either

    // A folder where the script belongs: refused before any rename.
    fs::create_directories(File("dirout/INSTALL.INF"));
    // A file cannot take the place of the INSTALL.INF folder, so the fault concerns the output
    // itself and not the manifest.
    run = Mkinstall("build app.mf -o dirout");
    EXPECT_EQ(run.Code, 1) << run.Out;
    EXPECT_EQ(Tree(File("dirout")), (std::map<std::string, std::string>{{"INSTALL.INF", "<dir>"}}));

    // A new output folder is not left behind at all.
    EXPECT_EQ(Mkinstall("build app.mf -o new/inner --installer tools/none").Code, 1);
    // Both levels, new and inner, would have been made for this build, so both must be gone.
    EXPECT_FALSE(fs::exists(File("new")));
}

// The files under one condition are summed, and the sum must lie between 0 and 2147483647, the
// largest signed 32-bit number. Each size here fits by itself; only the sum does not: 1100000000
// twice gives 2200000000, and 5 with -6 gives -1.
TEST_F(MkinstallTest, BuildRefusesGroupSizesPastTheScriptsField) {
    struct Case {
        const char* Sizes;  // two [file] sizes of one group
        const char* Condition;
        const char* Says;
    };
    const Case cases[] = {
        {"1100000000 1100000000", "required", "the required files add up to 2200000000 bytes"},
        {"2147483647 1", "optional 2", "the files of optional group 2 add up to 2147483648"},
        {"5 -6", "required", "the required files add up to -1 bytes"},
    };
    for (const Case& c : cases) {
        std::string a = c.Sizes;
        // b must be cut out before a is shortened, because the blank is searched in the whole
        // text. "5 -6" gives b = "-6", then a = "5".
        std::string b = a.substr(a.find(' ') + 1);
        a = a.substr(0, a.find(' '));
        Write("big.mf", std::string("[file]\nname = A.DAT\nsize = ") + a +
                            "\ncondition = " + c.Condition + "\n[file]\nname = B.DAT\nsize = " + b +
                            "\ncondition = " + c.Condition + "\n");
        Outcome run = Mkinstall("build big.mf -o big");
        EXPECT_EQ(run.Code, 1) << c.Sizes << run.Out;
        // A sum belongs to no single line, so the message carries the manifest's name without a
        // line number.
        EXPECT_NE(run.Out.find(std::string("big.mf: ") + c.Says), std::string::npos) << run.Out;
        EXPECT_FALSE(fs::exists(File("big")));
    }
    // Right at the limit it builds.
    Write("big.mf", "[file]\nname = A.DAT\nsize = 2147483000\n[file]\nname = B.DAT\nsize = 647\n");
    // 2147483000 + 647 = 2147483647, exactly the largest sum allowed.
    EXPECT_EQ(Mkinstall("build big.mf -o big").Code, 0);
}

TEST_F(MkinstallTest, HelpPrintsTheUsageAndDumpTellsTheStampAsADate) {
    for (const char* help : {"--help", "-h"}) {
        Outcome run = Mkinstall(help);
        EXPECT_EQ(run.Code, 0) << run.Out;
        // Found at position 0, so nothing may be printed before the usage.
        EXPECT_EQ(run.Out.rfind("usage: mkinstall build MANIFEST", 0), 0u) << run.Out;
    }
    Write("app.mf", "[setup]\nproduct name = X\n");
    ASSERT_EQ(Mkinstall("build app.mf -o out").Code, 0);
    // Stamp 0x1CCF73C0: 1994-06-15 14:30:00.
    std::string script = ReadFileBytes(File("out/INSTALL.INF"));
    // Lowest byte first, as the script stores it. The upper half 0x1CCF is 14 * 512 + 6 * 32 + 15,
    // so year 1980 + 14, month 6, day 15. The lower half 0x73C0 is 14 * 2048 + 30 * 32, so
    // 14:30:00.
    const unsigned char stamp[] = {0xC0, 0x73, 0xCF, 0x1C};
    // Patching a built script gives a known stamp without depending on the clock; the length stays
    // the same, so nothing after it moves.
    script.replace(4, 4, reinterpret_cast<const char*>(stamp), 4);
    WriteFileBytes(File("out/INSTALL.INF"), script);
    Outcome dump = Mkinstall("dump out/INSTALL.INF");
    EXPECT_NE(dump.Out.find("stamp 483357632 (1994-06-15 14:30:00)"), std::string::npos)
        << dump.Out;
}

// Ids, names and subfolders become paths below the output folder, and they must also be names DOS
// can create. So both climbing out with ".." and merely unusable names such as CON are refused.
TEST_F(MkinstallTest, BuildRefusesNamesThatLeaveTheOutputFolderOrAreNot83) {
    Write("src/F.TXT", "x");
    struct Case {
        const char* Disk;
        const char* Name;
        const char* Subdir;
        const char* Says;
        // The default lets most cases leave this out.
        const char* More = "";  // further keys of the [file]
    };
    const Case cases[] = {
        {"..", "F.TX_", "", "disk id '..' cannot be a folder name"},
        {"A/B", "F.TX_", "", "disk id 'A/B' cannot be a folder name"},
        {"DISK1", "../F.TX_", "", "file name '../F.TX_' is not a DOS 8.3 name"},
        {"DISK1", "F.TX_", "..\\..", "subdir '..\\..': '..' is not a DOS 8.3 name"},
        {"DISK1", "F.TX_", "/etc", "subdir '/etc': an empty part"},
        // Names the installer would cut or could not create.
        {"DISK1", "README-FIRST.TXT", "", "file name 'README-FIRST.TXT' is not a DOS 8.3 name"},
        {"DISK1", "LONGNAMEFILE.EXTENSION", "", "file name 'LONGNAMEFILE.EXTENSION' is not"},
        {"DISK1", "CON", "", "file name 'CON' is not a DOS 8.3 name"},
        {"DISK1", "LPT1.TX_", "", "file name 'LPT1.TX_' is not"},
        {"DISK1", "MY FILE.TX_", "", "file name 'MY FILE.TX_' is not"},
        {"DISK1", "F?.TX_", "", "file name 'F?.TX_' is not"},
        {"DISK1", "C:F.TX_", "", "file name 'C:F.TX_' is not"},
        {"DISK1", "F.TX_", "LONGFOLDER", "subdir 'LONGFOLDER': 'LONGFOLDER' is not"},
        {"DISK1", "F.TX_", "", "dest dir 'BIN\\NUL': 'NUL' is not", "dest dir = BIN\\NUL\n"},
        {"DISK1", "F.TX_", "", "dest dir 'A B': 'A B' is not", "dest dir = A B\n"},
        // The name it expands to holds a wildcard.
        {"DISK1", "F.TX_", "", "installed name 'F.TX*' is not", "last char = *\n"},
    };
    for (const Case& c : cases) {
        std::string mf = std::string("[disk]\nid = ") + c.Disk + "\n[file]\nname = " + c.Name +
                         "\ndisk = " + c.Disk + "\nfrom = src/F.TXT\n" +
                         (*c.Subdir ? std::string("subdir = ") + c.Subdir + "\n" : "") + c.More;
        Write("bad.mf", mf);
        Outcome run = Mkinstall("build bad.mf -o out/inner");
        EXPECT_EQ(run.Code, 1) << mf;
        EXPECT_NE(run.Out.find(std::string("bad.mf:3: ") + c.Says), std::string::npos)
            << mf << run.Out;
    }
    // Checked once after all cases: not even the parent of out/inner may have been created by any
    // of them.
    EXPECT_FALSE(fs::exists(File("out")));
    EXPECT_FALSE(fs::exists(File("F.TX_")));
}

uint32_t StampOf(const std::string& script) {
    // Answers 0 for a file shorter than 8 bytes, because the loop below then never runs.
    std::string b = ReadFileBytes(script);
    // Type id and Version come first.
    uint32_t stamp = 0;
    // Goes from byte 7 down to 4, so the highest byte is shifted in first. Bytes C0 73 CF 1C
    // become 0x1C, 0x1CCF, 0x1CCF73 and at last 0x1CCF73C0. Stopping at 4 also keeps the unsigned
    // index from passing below zero.
    for (size_t i = 7; b.size() >= 8 && i >= 4; --i) {
        stamp = stamp << 8 | static_cast<unsigned char>(b[i]);
    }
    return stamp;
}

// Builds twice from the same sources with the same epoch in two time zones. Kiritimati is 14 hours
// ahead of UTC, where this moment already falls on December 26, so any use of local time would
// change the stamp.
TEST_F(MkinstallTest, SourceDateEpochIsTheStampAndTheDateOfEveryFileWritten) {
    Write("src/SNIPVAUL.EXE", Program());
    Write("src/README.TXT", "read me\r\n");
    Write("app.mf", kManifest);
    Write("tools/setup", "#!/bin/sh\n");
    // 2026-12-25 13:14:16 UTC, the same bytes in any time zone.
    const std::string epoch = "SOURCE_DATE_EPOCH=1798204456";
    ASSERT_EQ(Mkinstall("build app.mf -o one --installer tools/setup", epoch + " TZ=UTC").Code, 0);
    ASSERT_EQ(
        Mkinstall("build app.mf -o two --installer tools/setup", epoch + " TZ=Pacific/Kiritimati")
            .Code,
        0);
    const auto one = Tree(File("one"));
    // The folders are DISK1, DOCS and EN. The files are the script and its copy on the disk,
    // install, SNIPVAUL.EX_ and README.TXT; LATER.DL_ has no source and is not there.
    EXPECT_EQ(one.size(), 8u);  // five files in three folders
    EXPECT_TRUE(one == Tree(File("two")));
    // The DOS date layout: years since 1980 from bit 9, the month from bit 5, the day below. Here
    // 46 * 512 + 384 + 25 = 23961.
    const uint32_t date = (2026 - 1980) * 512 + 12 * 32 + 25;
    // The DOS time layout: hours from bit 11, minutes from bit 5, and seconds in steps of two, so
    // 16 is stored as 8. Here 26624 + 448 + 8 = 27080.
    const uint32_t time = 13 * 2048 + 14 * 32 + 16 / 2;
    EXPECT_EQ(StampOf(File("one/INSTALL.INF")), date << 16 | time);
    for (const auto& [name, bytes] : one) {
        // stat gives the time as seconds since 1970, directly comparable with the epoch. Tree
        // lists folders too, so their dates are checked along with the files.
        struct stat st {};
        ASSERT_EQ(stat(File("one/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 1798204456) << name;
    }
}

TEST_F(MkinstallTest, AMalformedSourceDateEpochRefusesTheBuild) {
    Write("src/F.TXT", "x");
    Write("app.mf", "[disk]\nid = DISK1\n[file]\nname = F.TX_\ndisk = DISK1\nfrom = src/F.TXT\n");
    // Only a plain run of digits that fits is accepted. The last value is all digits but exceeds
    // 64 bits, so it must be refused rather than wrapped or cut.
    for (const char* value : {"abc", "-5", "12x", " 12", "1.5", "99999999999999999999"}) {
        // The single quotes keep the leading blank of " 12" as part of the value when the shell
        // reads the assignment.
        Outcome run =
            Mkinstall("build app.mf -o out", std::string("SOURCE_DATE_EPOCH='") + value + "'");
        EXPECT_EQ(run.Code, 1) << value;
        EXPECT_NE(run.Out.find(std::string("mkinstall: SOURCE_DATE_EPOCH '") + value + "'"),
                  std::string::npos)
            << run.Out;
        // The value must be refused before any output is made, so no case leaves a folder for the
        // next.
        EXPECT_FALSE(fs::exists(File("out"))) << value;
    }
    // Empty is not set: the clock's date.
    ASSERT_EQ(Mkinstall("build app.mf -o out", "SOURCE_DATE_EPOCH=").Code, 0);
    // The upper half of the stamp is the DOS date. 40 * 512 = 20480 lies just below 2020-01-01
    // (20513), so any date since then passes, while an empty value read as zero would fail.
    EXPECT_GT(StampOf(File("out/INSTALL.INF")) >> 16, (2020u - 1980u) * 512u);
}

TEST_F(MkinstallTest, CompressedBytesDoNotDependOnTheNumberOfThreads) {
    // Several of the compressor's segments, searched by one thread or many.
    std::string big;
    // Stops at 2621440 bytes, after somewhat under 100000 lines. As 7919 and 100003 are both
    // prime, no number comes twice within that many lines, so the text is varied but the same on
    // each run. The product also stays well within an int.
    for (int i = 0; big.size() < (size_t{5} << 19); ++i) {
        big += "line " + std::to_string(i * 7919 % 100003) + " of the program\r\n";
    }
    // Two folders with the same file name, so the name cannot cause a difference between the
    // compressed files.
    Write("one/X.EXE", big);
    Write("many/X.EXE", big);
    // taskset binds the program to one processor, while the second run may use all that are
    // available.
    ASSERT_EQ(Mkinstall("compress one/X.EXE", "taskset -c 0").Code, 0);
    ASSERT_EQ(Mkinstall("compress many/X.EXE").Code, 0);
    EXPECT_TRUE(ReadFileBytes(File("one/X.EX_")) == ReadFileBytes(File("many/X.EX_")));
    // Equal outputs could still be equally wrong, so msexpand confirms that the bytes expand to
    // the input.
    EXPECT_TRUE(MsExpand("many/X.EX_") == big);
}

// The parser's message has to reach the user through the program, with the manifest's name as
// given on the command line and the line of the faulty key, here the fourth.
TEST_F(MkinstallTest, BuildReportsManifestErrorsWithTheirLine) {
    Write("bad.mf", "[setup]\nproduct name = X\n[file]\ndest = nowhere\n");
    Outcome run = Mkinstall("build bad.mf");
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Out.find("bad.mf:4: dest: unknown code 'nowhere'"), std::string::npos) << run.Out;
}

}  // namespace
