/*
 * Runs the store's command line in-process, with string streams for input and output, and checks
 * the exit code, both outputs and the files left on disk. Most tests go through one helper that
 * builds argv and hands over a fixed clock and a drive map; a test that needs a broken output or a
 * terminal makes the call itself. The cases keep to one scheme: 0 for success, 1 when a
 * well-formed command cannot be carried out, 2 when the arguments or the text are refused. Many
 * tests chain several runs over one vault, so a later step relies on what an earlier one stored.
 */
#include "store/store_cli.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/files/memory_file_system.h"
#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/window/headless_message_queue.h"
#include "resources/utility_dialogs.h"
#include "store/raw_file.h"
#include "store/store_commands.h"
#include "temp_dir.h"

namespace {

// The two output streams are kept apart so that a test can require a refused command to leave Out
// empty, which matters to a script reading it.
struct Outcome {
    int Code;
    std::string Out;
    std::string Err;
};

// Each test gets a new fixture, and with it its own folder, so vault names such as "t" or "u" need
// not differ between tests. The clock stands at 3 July 1995, which makes the default Date
// 07/03/95.
class StoreCliTest : public ::testing::Test {
  protected:
    // Puts the program name in front, as argv[0], before the caller's arguments. With io left null
    // the results are looked for on the real disk; a test that passes its own file system has to
    // pass the same one to each run that should see the same files.
    Outcome Run(std::vector<std::string> args, const std::string& input = "", FileSystem* io = nullptr) {
        std::vector<const char*> argv{"snipvault"};
        // The loop variable must be a reference: argv keeps pointers into the strings of args,
        // which live until Run returns, while a copy made for each turn would leave the pointers
        // dangling.
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        std::istringstream in(input);
        std::ostringstream out, err;
        // The false says that the output is no terminal, so Subjects come out as stored. The drive
        // map is read from the fixture at each call, so a test may replace it before a run.
        int code = RunStoreCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err,
                                       clock, io, false, drives);
        return {code, out.str(), err.str()};
    }
    std::string Path(const std::string& name) const { return dir.File(name); }

    TempDir dir;
    FixedClock clock{LocalTime{1995, 7, 3}};
    // The drive map: none of this machine's, so a DOS path maps nothing
    // unless a test says otherwise.
    DosPathMapper drives = [](std::string_view) { return std::string(); };
};

// An argument that begins with a dash selects the command line even when it is unknown, so
// "--bogus" gets an error message and not a window. A file whose name begins with a dash can still
// be opened as "./-x".
TEST(IsStoreCommandLineTest, OnlyOptionsLeaveTheWindow) {
    struct Case {
        std::vector<const char*> Argv;
        bool Cli;
    };
    const Case cases[] = {
        {{"snipvault"}, false},
        {{"snipvault", "notes.CDF"}, false},
        {{"snipvault", "-x"}, true},
        {{"snipvault", "-h"}, true},
        {{"snipvault", "./-x"}, false},
        {{"snipvault", "--list", "f"}, true},
        {{"snipvault", "--version"}, true},
        {{"snipvault", "--bogus"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsStoreCommandLine(static_cast<int>(c.Argv.size()), c.Argv.data()), c.Cli)
            << c.Argv.size();
    }
}

// Follows two items from standard input to disk and back. The vault is named once as notes.txt and
// once as notes.CDF, and both must reach the same pair of files, since the extension given is
// replaced.
TEST_F(StoreCliTest, StoreListAndReadRoundTrip) {
    const std::string f = Path("notes.txt");
    Outcome r = Run({"--store", f, "--subject", "first", "--source", "src", "--author", "me"},
                    "line one\nline two\n");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    r = Run({"--store", f, "--subject", "Second", "--date", "12/31/99"}, "x");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_TRUE(std::filesystem::exists(Path("notes.CDF")));
    EXPECT_TRUE(std::filesystem::exists(Path("notes.NDX")));

    r = Run({"--list", f});
    EXPECT_EQ(r.Code, 0);
    // Plain byte order would put "Second" first, because a capital S sorts below a small f.
    EXPECT_EQ(r.Out, "first\nSecond\n");  // index order
    r = Run({"--read", Path("notes.CDF"), "first"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, "line one\nline two\n");

    // Subjects are matched with their letter case, so "First" does not find "first". The error
    // goes to Err and names the Subject asked for.
    r = Run({"--read", f, "First"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("First"), std::string::npos);

    // The Date defaults to today; the other fields are as given.
    RawFile data(Path("notes.CDF").c_str());
    TextItem item;
    ASSERT_TRUE(item.Read(data, 0));
    EXPECT_STREQ(item.Source, "src");
    EXPECT_STREQ(item.Author, "me");
    EXPECT_STREQ(item.Date, "07/03/95");
    // The input had bare LF line ends; the record holds CR LF, and --read turned them back into LF
    // above.
    EXPECT_STREQ(item.Text, "line one\r\nline two\r\n");
}

// Stores one text by both routes and compares the files byte for byte, so a change to the record
// or index format on one side alone shows up here.
TEST_F(StoreCliTest, AnItemStoredHereIsByteIdenticalToOneStoredFromTheClipboard) {
    // The first line equals the Subject given on the command line, because the store dialog
    // suggests the first line as its Subject. The tab and the two-byte character check that
    // neither route alters them.
    const std::string text = "Meeting notes\n\tpoint \xc3\xa9\n";
    ASSERT_EQ(Run({"--store", Path("cli"), "--subject", "Meeting notes"}, text).Code, 0);

    HeadlessClipboard clipboard;
    HeadlessDialogHost dialogs(UtilityDialogs());
    HeadlessFileOpenDialog fileOpen;
    HeadlessHelpEngine help;
    HeadlessMessageQueue queue;
    StoreCommands cmds(clipboard, dialogs, fileOpen, help, queue, clock);
    ASSERT_EQ(cmds.AttachDataFile(Path("gui").c_str()), StoreCommands::AttachResult::kAttached);
    clipboard.PutOutsideText(text);
    // Clicks OK without typing, so the item is stored with the fields as the dialog suggested
    // them. The Date agrees because both routes use the fixture's clock.
    dialogs.QueueAnswer([](HeadlessDialog& d) { d.Click(1); });
    cmds.StoreClipboard();
    // Closing saves the index; compared before this, gui.NDX would not yet hold the item.
    ASSERT_TRUE(cmds.CloseFiles());

    EXPECT_EQ(ReadFileBytes(Path("cli.CDF")), ReadFileBytes(Path("gui.CDF")));
    EXPECT_EQ(ReadFileBytes(Path("cli.NDX")), ReadFileBytes(Path("gui.NDX")));
}

TEST_F(StoreCliTest, UsageErrorsExit2AndTouchNothing) {
    const std::string f = Path("u");
    // One case for each way to get the arguments wrong: an unknown option, a missing or surplus
    // operand, an option without its value, an option given twice, and an empty file name.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--list"},
        {"--list", f, "extra"},
        {"--read", f},
        {"--store", f},
        {"--store", f, "--source", "s"},
        {"--store", f, "--subject"},
        {"--store", f, "--subject", "a", "--subject", "b"},
        {"--store", f, "--subject", "a", "--colour", "b"},
        {"--help", "x"},
        {"--list", ""},
    };
    for (const auto& args : cases) {
        Outcome r = Run(args);
        EXPECT_EQ(r.Code, 2) << args[0] << " " << args.size();
        EXPECT_NE(r.Err.find("snipvault"), std::string::npos);
        EXPECT_EQ(r.Out, "");
    }
    // Checked once after all the cases, so a file made by any one of them fails the test, whatever
    // its name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(Run({}).Code, 2);
}

// The limits are in bytes: 24 for Subject, Source and Author, 8 for the Date and 2047 for the
// text, counted after LF has become CR LF.
TEST_F(StoreCliTest, TooLongFieldsAndTextsAreRefusedWithNothingWritten) {
    const std::string f = Path("t");
    const std::string s25(25, 's');
    struct Case {
        std::vector<std::string> Args;
        std::string Input;
        int Code;
    };
    // 1024 line feeds grow to 2048 bytes and are one too many, while 1023 and an "x" make 2046 + 1
    // = 2047 and just fit. The text with a null is built with its length, 10, or it would end at
    // the null. A Date needs two digits in each part and must exist: 02/29/96 passes and 02/29/95
    // does not. 02/29/00 passes, as it would in 2000 but not in 1900.
    const Case cases[] = {
        {{"--subject", s25}, "x", 2},
        {{"--subject", "s", "--source", s25}, "x", 2},
        {{"--subject", "s", "--author", s25}, "x", 2},
        {{"--subject", "s", "--date", "123456789"}, "x", 2},
        {{"--subject", ""}, "x", 2},
        {{"--subject", "s", "--date", "12345678"}, "x", 2},
        {{"--subject", "s", "--date", "13/01/95"}, "x", 2},
        {{"--subject", "s", "--date", "07/32/95"}, "x", 2},
        {{"--subject", "s", "--date", "7/3/95"}, "x", 2},
        {{"--subject", "s", "--date", "02/30/95"}, "x", 2},
        {{"--subject", "s", "--date", "02/31/99"}, "x", 2},
        {{"--subject", "s", "--date", "02/29/95"}, "x", 2},
        {{"--subject", "s", "--date", "04/31/95"}, "x", 2},
        {{"--subject", "two\nlines"}, "x", 2},
        {{"--subject", "s", "--source", "tab\there"}, "x", 2},
        {{"--subject", "s", "--author", "esc\x1b[2J"}, "x", 2},
        {{"--subject", "s"}, std::string(2048, 'x'), 2},
        {{"--subject", "s"}, std::string(1024, '\n'), 2},  // 2048 bytes as CR LF
        {{"--subject", "s"}, std::string("nul\0inside", 10), 2},
        // At the limits.
        {{"--subject", std::string(24, 's'), "--date", "12/31/99"}, std::string(2047, 'x'), 0},
        {{"--subject", "lf"}, std::string(1023, '\n') + "x", 0},
        {{"--subject", "leap", "--date", "02/29/96"}, "x", 0},
        {{"--subject", "leap", "--date", "02/29/00"}, "x", 0},
        {{"--subject", "leap", "--date", "04/30/95"}, "x", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--store", f};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        Outcome r = Run(args, c.Input);
        // Args[1] is the Subject in every case; it is cut to 10 bytes to keep the failure text
        // short.
        EXPECT_EQ(r.Code, c.Code) << c.Args[1].substr(0, 10) << " " << c.Input.size();
        // The check for a missing data file works because the accepted cases delete theirs.
        // Without that deletion the repeated Subject "leap" would also be refused as a duplicate.
        if (c.Code != 0) {
            EXPECT_FALSE(std::filesystem::exists(Path("t.CDF")));
        } else {
            EXPECT_EQ(r.Err, "");
            std::filesystem::remove(Path("t.CDF"));
            std::filesystem::remove(Path("t.NDX"));
        }
    }
}

TEST_F(StoreCliTest, ADuplicateSubjectExits1WithMessage4) {
    const std::string f = Path("d");
    ASSERT_EQ(Run({"--store", f, "--subject", "same"}, "one").Code, 0);
    const std::string data = ReadFileBytes(Path("d.CDF"));
    Outcome r = Run({"--store", f, "--subject", "same"}, "two");
    // 1 and not 2, since the command line itself is in order and it is the vault's content that
    // refuses the item.
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("Sorry, that Subject has already been used.  Please try again with a "
                         "different Subject line."),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(Path("d.CDF")), data);
}

// A store needs the lock on the vault, while a list or read does without it and must leave both
// files as they are.
TEST_F(StoreCliTest, AFileAttachedElsewhereRefusesAStoreButNotAListOrRead) {
    const std::string f = Path("busy");
    ASSERT_EQ(Run({"--store", f, "--subject", "a"}, "text").Code, 0);
    const std::string data = ReadFileBytes(Path("busy.CDF"));
    const std::string index = ReadFileBytes(Path("busy.NDX"));
    // The window holds both files and has stored "b" since its last save.
    RawFile other(Path("busy.CDF").c_str());
    RawFile otherIndex(Path("busy.NDX").c_str());
    ASSERT_TRUE(other.HoldsLock());
    ASSERT_TRUE(otherIndex.HoldsLock());
    TextItem b;
    ItemFields fields = {};
    strcpy(fields.Subject, "b");
    strcpy(fields.Text, "from the window");
    b.SetFields(fields);
    ASSERT_GE(b.Write(other), 0);
    // The item has to be flushed to the file, or the runs below, which open the file anew, could
    // miss it.
    ASSERT_TRUE(other.Flush());
    const std::string held = ReadFileBytes(Path("busy.CDF"));

    Outcome r = Run({"--store", f, "--subject", "c"}, "more");
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("in use"), std::string::npos) << r.Err;
    r = Run({"--list", f});
    EXPECT_EQ(r.Code, 0) << r.Err;
    // The saved index knows only "a"; "b" is found in the data file itself. The index file
    // compared at the end is unchanged, so this catching up stays in memory.
    EXPECT_EQ(r.Out, "a\nb\n");
    EXPECT_EQ(r.Err, "");
    r = Run({"--read", f, "b"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "from the window");
    EXPECT_EQ(ReadFileBytes(Path("busy.CDF")), held);
    EXPECT_EQ(ReadFileBytes(Path("busy.NDX")), index);
}

TEST_F(StoreCliTest, ListAndReadWorkOnAVaultTheUserMayOnlyRead) {
    const std::string f = Path("ro");
    ASSERT_EQ(Run({"--store", f, "--subject", "a"}, "text").Code, 0);
    std::filesystem::permissions(Path("ro.CDF"), std::filesystem::perms::owner_read);
    std::filesystem::permissions(Path("ro.NDX"), std::filesystem::perms::owner_read);
    // Without write permission on the folder no new file can be made in it either, so a reader
    // that needed a temporary file or a new index would fail here.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Outcome list = Run({"--list", f});
    Outcome read = Run({"--read", f, "a"});
    Outcome store = Run({"--store", f, "--subject", "b"}, "x");
    // Given back before the results are checked, because files cannot be removed from a folder
    // that lacks write permission.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(list.Code, 0) << list.Err;
    EXPECT_EQ(list.Out, "a\n");
    EXPECT_EQ(read.Code, 0) << read.Err;
    EXPECT_EQ(read.Out, "text");
    if (geteuid() != 0) {  // root writes whatever the permissions say
        EXPECT_EQ(store.Code, 1);
        EXPECT_NE(store.Err.find("cannot open"), std::string::npos) << store.Err;
    }
}

TEST_F(StoreCliTest, PathsThatCannotNameADataFileAreRefusedAndNothingIsMade) {
    std::filesystem::create_directory(Path("folder"));
    WriteFileBytes(Path("plain"), "");  // a file where a folder must be
    // One name of 300 bytes goes over the usual limit of 255 for a single name. The path below has
    // short names but 45 times 101 bytes, 4545 in all, which goes over the Linux limit of 4096 for
    // a whole path.
    const std::string tooLong = Path(std::string(300, 'n'));
    const std::string longPath = dir.path().string() + "/" + [] {
        std::string p;
        for (int i = 0; i < 45; ++i) {
            p += std::string(100, 'd') + "/";
        }
        return p;
    }() + "f";
    struct Case {
        std::vector<std::string> Args;
        const char* Says;
    };
    const Case cases[] = {
        {{"--store", Path("folder"), "--subject", "s"}, "folder is a directory; name a data file"},
        {{"--store", Path("folder") + "/", "--subject", "s"}, "is a directory"},
        {{"--list", Path("folder")}, "is a directory"},
        {{"--store", tooLong, "--subject", "s"}, "too long"},
        {{"--store", longPath, "--subject", "s"}, "too long"},
        {{"--list", longPath}, "too long"},
        {{"--store", Path("no/such/dir/f"), "--subject", "s"}, "folder does not exist"},
        {{"--store", Path("plain/f"), "--subject", "s"}, "folder does not exist"},
        {{"--list", Path("plain/f")}, "folder does not exist"},
        {{"--list", Path("missing")}, "no data file"},
        {{"--read", Path("missing"), "s"}, "no data file"},
    };
    for (const Case& c : cases) {
        Outcome r = Run(c.Args, "x");
        EXPECT_EQ(r.Code, 1) << c.Args[1].substr(0, 60);
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
        // A path that cannot be opened must not be reported as a vault held by another program,
        // which would send the user looking for the wrong cause.
        EXPECT_EQ(r.Err.find("in use"), std::string::npos) << r.Err;
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        left.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder", "plain"}));
}

// A vault is a pair of files, so when the index cannot be opened a data file made in the same run
// must not stay behind alone. The error names the index, not the path the user typed.
TEST_F(StoreCliTest, AnIndexThatCannotBeOpenedIsNamedAndLeavesNoDataFileBehind) {
    std::filesystem::create_directory(Path("m.NDX"));
    std::filesystem::create_symlink(Path("nowhere/t.NDX"), Path("t.NDX"));
    struct Case {
        const char* Name;
        std::string Says;
    };
    const Case cases[] = {
        {"m", Path("m.NDX") + " is a directory"},
        {"t", "cannot open " + Path("t.NDX") +
                  ": it is a symbolic link to a file that does "
                  "not exist"},
    };
    for (const Case& c : cases) {
        Outcome r = Run({"--store", Path(c.Name), "--subject", "s"}, "x");
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
        EXPECT_FALSE(std::filesystem::exists(Path(std::string(c.Name) + ".CDF"))) << c.Name;
    }
    // A data file that was there stays, untouched.
    WriteFileBytes(Path("m.CDF"), "kept");
    EXPECT_EQ(Run({"--store", Path("m"), "--subject", "s"}, "x").Code, 1);
    EXPECT_EQ(ReadFileBytes(Path("m.CDF")), "kept");
}

TEST_F(StoreCliTest, ADosPathIsTheDriveMapsFileOrRefusedWhenItsDriveIsNotMapped) {
    std::filesystem::create_directories(Path("drive_c/VAULTS"));
    drives = [this](std::string_view dos) {
        return dos == "C:\\VAULTS\\NOTES" ? Path("drive_c/VAULTS/NOTES") : std::string();
    };
    Outcome r = Run({"--store", "C:\\VAULTS\\NOTES", "--subject", "s"}, "text");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_TRUE(std::filesystem::exists(Path("drive_c/VAULTS/NOTES.CDF")));
    EXPECT_EQ(Run({"--read", "C:\\VAULTS\\NOTES", "s"}).Out, "text");

    const std::string before = std::filesystem::current_path();
    // Working inside the test folder makes a mistake visible: if an unmapped DOS path were taken
    // for a relative name, the file would appear here and fail the listing at the end.
    std::filesystem::current_path(dir.path());
    // A drive letter and a colon are enough to make a DOS path; neither a capital letter nor a
    // backslash is needed.
    for (const char* unmapped : {"Q:\\NONE.CDF", "q:none"}) {
        r = Run({"--store", unmapped, "--subject", "s"}, "x");
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find("is not mapped"), std::string::npos) << r.Err;
        EXPECT_EQ(Run({"--list", unmapped}).Code, 1);
    }
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(before);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(e.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"drive_c"});
}

// The item counts as stored once it is in the data file, because the index can be caught up from
// there. That is why a failed index save gives a warning and exit code 0, where an error could
// make a script store the item twice.
TEST_F(StoreCliTest, AnIndexThatCannotBeSavedIsAWarningAfterTheItemIsStored) {
    MemoryFileSystem io;
    ASSERT_EQ(Run({"--store", "/v/w", "--subject", "a"}, "one", &io).Code, 0);
    io.FailRename = true;  // the new index cannot replace the old
    Outcome r = Run({"--store", "/v/w", "--subject", "b"}, "two", &io);
    EXPECT_EQ(r.Code, 0);
    EXPECT_NE(r.Err.find("warning"), std::string::npos) << r.Err;
    io.FailRename = false;
    r = Run({"--list", "/v/w"}, "", &io);
    EXPECT_EQ(r.Out, "a\nb\n");
    EXPECT_EQ(r.Err, "");  // a stale index is caught up without a word
}

TEST_F(StoreCliTest, OutputThatCannotBeWrittenExits1) {
    const std::string f = Path("o");
    ASSERT_EQ(Run({"--store", f, "--subject", "a"}, "one").Code, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list", f}, {"--read", f, "a"}, {"--help"}}) {
        std::vector<const char*> argv{"snipvault"};
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        std::istringstream in;
        std::ostringstream out, err;
        // The helper makes its own good stream, so this test calls the command line directly with
        // one that has already failed.
        out.setstate(std::ios::badbit);  // as std::cout on a full disk
        EXPECT_EQ(
            RunStoreCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, clock), 1)
            << args[0];
        EXPECT_NE(err.str().find("output could not be written"), std::string::npos);
    }
}

// On a terminal the control bytes of a Subject could move the cursor or change colours, so they
// are shown as \x and two hex digits. The vault here has a data file and no index, and is listed
// all the same.
TEST_F(StoreCliTest, ATerminalSeesControlCharactersInSubjectsEscaped) {
    const std::string f = Path("esc");
    {
        // Written by another program: the store itself takes no control
        // characters in a Subject.
        RawFile data((f + ".CDF").c_str());
        ItemFields fields = {};
        // The literal is split after \x9b because the digit 2 would otherwise be read as part of
        // the hex escape. The bytes c2 9b are a control character in UTF-8, the lone e9 is not
        // valid UTF-8, and c3 a9 is a printable letter.
        strcpy(fields.Subject,
               "red\x1b[31m \\ \xc2\x9b"
               "2J \xe9t\xc3\xa9");
        TextItem item;
        item.SetFields(fields);
        ASSERT_EQ(item.Write(data), 0);
        ASSERT_TRUE(data.Flush());
    }
    std::vector<const char*> argv{"snipvault", "--list", f.c_str()};
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(RunStoreCommandLine(3, argv.data(), in, out, err, clock, nullptr, true), 0);
    // The backslash is doubled so that it cannot be mistaken for the start of an escape. The valid
    // two-byte letter passes through unchanged.
    EXPECT_EQ(out.str(), "red\\x1b[31m \\\\ \\xc2\\x9b2J \\xe9t\xc3\xa9\n");
    // A pipe gets the bytes as stored.
    EXPECT_EQ(Run({"--list", f}).Out,
              "red\x1b[31m \\ \xc2\x9b"
              "2J \xe9t\xc3\xa9\n");
}

TEST_F(StoreCliTest, HelpAndVersion) {
    Outcome r = Run({"--help"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_NE(r.Out.find("--store FILE --subject S"), std::string::npos);
    EXPECT_EQ(Run({"-h"}).Out, r.Out);
    // "-x" is taken as a command line and not as a file to open, and then refused as a usage
    // error.
    EXPECT_EQ(Run({"-x"}).Code, 2);
    r = Run({"--version"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, "snipvault 1.02\n");
}

}  // namespace
