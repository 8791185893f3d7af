/*
 * Sends Program Manager commands to a DesktopMenuProgman and checks the menu, directory and
 * desktop files it leaves below the XDG data and configuration directories. The fixture gives each
 * test its own temporary tree with two mapped DOS drives; Run executes a text, and Written and
 * Read look at the result. Tests build on the server's state, since AddItem goes to the group last
 * created or shown. Where they are installed, gio and pyxdg read the files as well, so the result
 * is not judged by expected text alone. The last test covers XdgBaseDirsFromEnvironment, with
 * EnvGuard putting the environment back.
 */
#include "platform/desktop/desktop_menu_progman.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Holds NUL bytes, so it must be passed with its length. That length is sizeof less one, because
// the array also counts the literal's closing NUL.
const char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

class DesktopMenuProgmanTest : public ::testing::Test {
  protected:
    // The drive directories have a blank and a double quote in their names, so every mapped path
    // that reaches an Exec line also exercises the quoting.
    DesktopMenuProgmanTest()
        : data_(tmp_.File("data")),
          config_(tmp_.File("config")),
          driveC_(tmp_.File("drive c")),
          driveD_(tmp_.File("dq\"d")),
          server_(XdgBaseDirs{data_, config_},
                  [this](std::string_view dos) { return MapDos(dos); }) {
        fs::create_directories(driveC_);
        fs::create_directories(driveD_);
        // Otherwise update-desktop-database could add its cache file, and the exact lists that
        // Written is compared with would depend on the machine.
        server_.SetUpdateDatabase(false);
    }

    // C: and D: are mapped, every other drive is not. Components are taken
    // as written; matching them without case is the drive map's business.
    std::string MapDos(std::string_view dos) const {
        // Expects a full path of at least three characters, because the drive letter is read and
        // the first three are cut off without a check.
        std::string root;
        switch (dos[0]) {
            case 'C':
            case 'c':
                root = driveC_;
                break;
            case 'D':
            case 'd':
                root = driveD_;
                break;
            default:
                // An empty result tells the server that the drive is not mapped.
                return std::string();
        }
        // C:\APP\A.EXE leaves APP\A.EXE here, which becomes APP/A.EXE below the directory of the
        // drive.
        std::string rest(dos.substr(3));
        for (char& c : rest) {
            c = c == '\\' ? '/' : c;
        }
        return root + "/" + rest;
    }

    // Creates a file on drive C: (a DOS path below C:\).
    std::string PutOnC(const std::string& dosPath, const std::string& bytes) {
        const std::string path = MapDos(dosPath);
        fs::create_directories(fs::path(path).parent_path());
        WriteFileBytes(path, bytes);
        return path;
    }

    bool Run(const std::string& text) {
        const bool ok = server_.Execute(text);
        // Holds for each text run through here: LastError is empty exactly when Execute succeeded,
        // so an error left over from an earlier call fails the test too.
        EXPECT_EQ(ok, server_.LastError().empty()) << server_.LastError();
        return ok;
    }

    // Every file under the XDG tree, relative to the temporary directory.
    std::vector<std::string> Written() const {
        std::vector<std::string> files;
        for (const auto& root : {data_, config_}) {
            // The iterator throws on a directory that does not exist, and before the first
            // successful command neither root needs to be there.
            if (!fs::exists(root)) {
                continue;
            }
            for (const auto& e : fs::recursive_directory_iterator(root)) {
                if (!e.is_directory()) {
                    files.push_back(fs::relative(e.path(), tmp_.path()).string());
                }
            }
        }
        // Directory iteration has no defined order, and the tests compare whole lists.
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const auto& f : Written()) {
            if (f.ends_with(".desktop")) {
                out.push_back(f);
            }
        }
        return out;
    }

    // desktop-file-validate's complaints about `relative` (hints excluded):
    // "" when it finds none.
    std::string Validate(const std::string& relative) const {
        // Lies beside the two XDG roots and not below them, so Written never lists it.
        const std::string out = tmp_.File("validate.txt");
        const bool ok = RunCommand("desktop-file-validate --no-hints " +
                                   Quote(tmp_.File(relative)) + " >" + Quote(out) + " 2>&1");
        std::string text = ReadFileBytes(out);
        fs::remove(out);
        // Any output counts as a failure, even when the tool exits with success, so that warnings
        // are caught as well.
        return ok && text.empty() ? std::string() : "failed: " + text;
    }

    void ExpectAllValid() const {
        for (const auto& f : Written()) {
            if (f.ends_with(".desktop") || f.ends_with(".directory")) {
                EXPECT_EQ(Validate(f), "") << f;
            }
        }
    }

    std::string Read(const std::string& relative) const {
        return ReadFileBytes(tmp_.File(relative));
    }

    // The order of these members matters: the paths are made from tmp_, and server_ is built from
    // the paths, so tmp_ must come first and server_ last.
    TempDir tmp_;
    std::string data_, config_, driveC_, driveD_;
    DesktopMenuProgman server_;
};

TEST_F(DesktopMenuProgmanTest, GroupAndItemAreWrittenAsTheDesktopWantsThem) {
    // The file needs real PNG content, since an icon that is not an image is replaced by a default
    // one.
    PutOnC("C:\\APP\\APP.PNG", std::string(kPng, sizeof kPng - 1));
    ASSERT_TRUE(Run("[CreateGroup(Tools,TOOLS.GRP)]"));
    ASSERT_TRUE(Run("[ShowGroup(Tools,1)]"));
    ASSERT_TRUE(
        Run("[AddItem(C:\\APP\\APP.EXE C:\\APP\\README.TXT,My App,C:\\APP\\APP.PNG,0,,,"
            "C:\\APP)]"));

    // A group makes two files, the menu and the directory entry, and an item makes one. Tools is
    // usable once in lower case, while the blank in My App cannot stand in a file name, so that
    // part gets a suffix to keep it distinct.
    EXPECT_EQ(Written(), (std::vector<std::string>{
                             "config/menus/applications-merged/progman-tools.menu",
                             "data/applications/progman-tools_my-app-aaadca38.desktop",
                             "data/desktop-directories/progman-tools.directory",
                         }));
    EXPECT_EQ(Read("data/desktop-directories/progman-tools.directory"),
              "[Desktop Entry]\nType=Directory\nVersion=1.0\nName=Tools\nIcon=folder\n");
    EXPECT_EQ(Read("config/menus/applications-merged/progman-tools.menu"),
              "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
              "<Menu>\n"
              "  <Name>Applications</Name>\n"
              "  <Menu>\n"
              "    <Name>progman-tools</Name>\n"
              "    <Directory>progman-tools.directory</Directory>\n"
              "    <Include>\n"
              "      <Category>X-progman-tools</Category>\n"
              "    </Include>\n"
              "  </Menu>\n"
              "</Menu>\n");
    // Both words of the command line are mapped to the drive's directory and quoted because of its
    // blank. Path and Icon are plain string values, so the same blank stays unquoted there.
    const std::string c = driveC_;
    EXPECT_EQ(Read("data/applications/progman-tools_my-app-aaadca38.desktop"),
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=My App\n"
              "Exec=\"" +
                  c + "/APP/APP.EXE\" \"" + c +
                  "/APP/README.TXT\"\n"
                  "Path=" +
                  c +
                  "/APP\n"
                  "Icon=" +
                  c +
                  "/APP/APP.PNG\n"
                  "Terminal=false\nCategories=X-progman-tools;\nNoDisplay=false\n");
    ExpectAllValid();
    // Passes when xmllint accepts the menu, or when xmllint is not installed; only a rejection by
    // a tool that is there fails.
    EXPECT_TRUE(RunCommand("xmllint --noout " +
                           Quote(tmp_.File("config/menus/applications-merged/progman-tools.menu")) +
                           " 2>/dev/null") ||
                !RunCommand("command -v xmllint >/dev/null"));
}

TEST_F(DesktopMenuProgmanTest, SeveralCommandsInOneExecuteAndInstallingTwiceLeavesOneOfEach) {
    const std::string execute =
        "[CreateGroup(Games)]\r\n[ShowGroup(Games,2)]"
        "[AddItem(C:\\GAMES\\CHESS.EXE,Chess)][AddItem(C:\\GAMES\\GO.EXE)]";
    ASSERT_TRUE(Run(execute));
    const std::vector<std::string> once = Written();
    // Two files for the group and one for each of the two items.
    ASSERT_EQ(once.size(), 4u);
    ASSERT_TRUE(Run(execute));
    EXPECT_EQ(Written(), once);

    // The group is found again by name without regard to case; an item of
    // the same name is replaced by the new one.
    ASSERT_TRUE(Run("[CreateGroup(GAMES)][AddItem(C:\\NEW\\CHESS.EXE,CHESS)]"));
    // The same list of files shows that nothing was added under another spelling. The program path
    // checked next shows that the entry was really rewritten.
    EXPECT_EQ(Written(), once);
    const std::string chess = "data/applications/progman-games_chess.desktop";
    EXPECT_NE(Read(chess).find("/NEW/CHESS.EXE"), std::string::npos) << Read(chess);
    // Without a name the program's name is the item's.
    EXPECT_NE(Read("data/applications/progman-games_go.desktop").find("\nName=GO\n"),
              std::string::npos);
    ExpectAllValid();
}

TEST_F(DesktopMenuProgmanTest, NamesNeverReachAPathAsWritten) {
    struct Case {
        const char* Group;  // as it travels in the command
        const char* Item;
        const char* GroupName;  // as the menu shows them
        const char* ItemName;
    };
    // Quotes around a whole argument are removed, while quotes inside an unquoted one stay part of
    // the name. Blanks at the ends of an unquoted argument are dropped, but double blanks within
    // it are kept.
    const Case cases[] = {
        {"../../evil", "../../.bashrc", "../../evil", "../../.bashrc"},
        {"a/b", "/etc/passwd", "a/b", "/etc/passwd"},
        {"\"Tools (Win)\"", "\"100% (fun), really\"", "Tools (Win)", "100% (fun), really"},
        {"..", "100% \"fun\"", "..", "100% \"fun\""},
        {"Caf\xC3\xA9 Cr\xC3\xA8me", "\xE6\x97\xA5\xE6\x9C\xAC", "Caf\xC3\xA9 Cr\xC3\xA8me",
         "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"My  Spaced Group ", " lead and trail ", "My  Spaced Group", "lead and trail"},
        {"Back\\slash", "x;y=z[w]", "Back\\slash", "x;y=z[w]"},
    };
    // The underscore stands only between the group part and the item part. Neither part may
    // contain one, so two different pairs cannot run together into the same file name.
    const std::regex safe("progman-[a-z0-9-]+(_[a-z0-9-]+)?\\.(desktop|directory|menu)");
    for (const auto& c : cases) {
        const std::string execute =
            std::string("[CreateGroup(") + c.Group + ")][AddItem(C:\\APP\\APP.EXE," + c.Item + ")]";
        ASSERT_TRUE(Run(execute)) << execute;
    }
    const std::vector<std::string> files = Written();
    // Each case makes a menu, a directory entry and a desktop entry. Two names sharing a file
    // would lower the count, as the second would overwrite the first.
    EXPECT_EQ(files.size(), 3 * std::size(cases));
    for (const auto& f : files) {
        const fs::path p(f);
        EXPECT_TRUE(std::regex_match(p.filename().string(), safe)) << f;
        const std::string dir = p.parent_path().string();
        EXPECT_TRUE(dir == "data/applications" || dir == "data/desktop-directories" ||
                    dir == "config/menus/applications-merged")
            << f;
    }
    ExpectAllValid();

    // The names read back as given (a backslash escaped as a string value).
    std::string all;
    for (const auto& f : files) {
        all += Read(f);
    }
    for (const auto& c : cases) {
        for (std::string name : {c.GroupName, c.ItemName}) {
            // The pattern matches one backslash and the replacement is two, so Back\slash is
            // looked for as Back\\slash.
            name = std::regex_replace(name, std::regex("\\\\"), "\\\\");
            EXPECT_NE(all.find("\nName=" + name + "\n"), std::string::npos) << name;
        }
    }
    // Spells out the expected line by hand, so the check does not rest on the regex replacement
    // above alone.
    EXPECT_NE(all.find("\nName=Back\\\\slash\n"), std::string::npos);
}

TEST_F(DesktopMenuProgmanTest, MalformedAndUnknownCommandsAreAnsweredNegativelyAndDoNothing) {
    // The whole text is checked before its first command is carried out. That is why the cases
    // starting with a valid CreateGroup(A) must leave no file behind either.
    const char* cases[] = {
        "",
        "CreateGroup(A)",
        "[CreateGroup(A)",
        "[CreateGroup()]",
        "[CreateGroup(\"  \")]",
        "[CreateGroup(A,B,C)]",
        "[CreateGroup(A)][DeleteGroup(A)]",  // nothing is done when one is unknown
        "[ExitProgman(1)]",
        "[ShowGroup(A,one)]",
        "[ShowGroup(A,1,2)]",
        "[CreateGroup(A)][AddItem()]",
        "[CreateGroup(A)][AddItem(,Name)]",
        "[CreateGroup(A)][AddItem(X.EXE,X,,zero)]",
        "[CreateGroup(A)][AddItem(X.EXE,X,,,,,,,,1,2)]",
        "[CreateGroup(A)][AddItem(X.EXE,X,,,,,,F1)]",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(Run(text)) << text;
        EXPECT_FALSE(server_.LastError().empty()) << text;
    }
    EXPECT_EQ(Written(), std::vector<std::string>{});

    // Commands that cannot be carried out: what came before stays done.
    EXPECT_FALSE(Run("[ShowGroup(Nowhere,1)]"));
    EXPECT_FALSE(Run("[AddItem(C:\\APP\\APP.EXE)]"));  // no group yet
    EXPECT_EQ(Written(), std::vector<std::string>{});
    // The equals sign in the program's path makes the second command fail, and the third is then
    // not tried. The two files counted below are those of group A.
    EXPECT_FALSE(Run("[CreateGroup(A)][AddItem(C:\\A=B.EXE)][AddItem(C:\\OK.EXE)]"));
    EXPECT_EQ(Written().size(), 2u);
    // The group made before the failure is still known, and is found in the other case.
    EXPECT_TRUE(Run("[ShowGroup(a)]"));
}

TEST_F(DesktopMenuProgmanTest, WithoutUserFoldersEveryCommandIsRefusedAndNothingWritten) {
    // As XdgBaseDirsFromEnvironment leaves them without a home: empty, or
    // one of the two only.
    for (const XdgBaseDirs& dirs :
         {XdgBaseDirs{}, XdgBaseDirs{data_, ""}, XdgBaseDirs{"", config_}}) {
        // The drive map is never the reason for the refusal: CreateGroup has no path to map, and
        // it must fail already.
        DesktopMenuProgman server(dirs, [](std::string_view) { return std::string(); });
        EXPECT_FALSE(server.Execute("[CreateGroup(A)]"));
        EXPECT_NE(server.LastError().find("no XDG"), std::string::npos) << server.LastError();
        EXPECT_FALSE(server.Execute("[ShowGroup(A)][AddItem(C:\\APP\\APP.EXE)]"));
    }
    // Matters for the two cases where one directory is given: nothing may be written there before
    // the lack of the other is noticed.
    EXPECT_TRUE(Written().empty());
}

TEST_F(DesktopMenuProgmanTest, DirectoriesThatCannotBeWrittenAreAnsweredNegatively) {
    // A file where a directory must be: not writable, even for root.
    fs::create_directories(config_);
    WriteFileBytes(config_ + "/menus", "");
    EXPECT_FALSE(Run("[CreateGroup(B)]"));
    EXPECT_NE(server_.LastError().find("menus"), std::string::npos) << server_.LastError();
    // A group whose files could not be written must not be remembered, so showing it fails as
    // well.
    EXPECT_FALSE(Run("[ShowGroup(B)]"));
    // Clears the way for the second half, where the group must succeed and only the item fail.
    fs::remove(config_ + "/menus");

    fs::create_directories(data_);
    WriteFileBytes(data_ + "/applications", "");
    // A group writes nothing below applications, so the plain file standing there stops only
    // AddItem.
    EXPECT_TRUE(Run("[CreateGroup(A)]"));
    EXPECT_FALSE(Run("[AddItem(C:\\APP\\APP.EXE)]"));
    EXPECT_NE(server_.LastError().find("applications"), std::string::npos);

    // Root ignores permission bits, so this part would fail for it. Mode 0500 still lets the
    // directory be read and entered but not written to; the write permission is given back
    // afterwards.
    if (::geteuid() != 0) {
        fs::remove(data_ + "/applications");
        fs::create_directories(data_ + "/applications");
        ::chmod((data_ + "/applications").c_str(), 0500);
        EXPECT_FALSE(Run("[ShowGroup(A)][AddItem(C:\\APP\\APP.EXE)]"));
        ::chmod((data_ + "/applications").c_str(), 0700);
    }
}

TEST_F(DesktopMenuProgmanTest, ExecQuotingIsWhatALauncherUndoes) {
    // The gio launcher is an independent reader of Exec, Path and field codes.
    if (!RunCommand("command -v gio >/dev/null 2>&1")) {
        GTEST_SKIP() << "gio is not installed";
    }
    const std::string out = tmp_.File("argv.txt");
    // The script writes its working directory and then each argument in brackets. It writes to a
    // temporary name and renames it, so that the loop waiting for the output never sees a
    // half-written file.
    PutOnC("C:\\BIN\\ARGS.SH",
           "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } >" +
               Quote(out + ".tmp") + "\nmv " + Quote(out + ".tmp") + " " + Quote(out) + "\n");
    ::chmod(MapDos("C:\\BIN\\ARGS.SH").c_str(), 0755);
    // Mixes mapped and unmapped paths with characters special to the shell or to Exec. The quotes
    // are passed through to the command line, because the argument does not begin with one.
    ASSERT_TRUE(
        Run("[CreateGroup(Test)][AddItem(C:\\BIN\\ARGS.SH \"C:\\MY DOCS\\A.TXT\" "
            "D:\\Q.TXT E:\\NOT\\MAPPED.TXT 100% %f $HOME `id` it's a\\b \"x;y\" ~ "
            "\"\",Args)]"));
    const std::vector<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Validate(entries[0]), "");
    ASSERT_TRUE(RunCommand("gio launch " + Quote(tmp_.File(entries[0])) + " >/dev/null 2>&1"));
    // The launcher may return before the script is done, so the output is waited for, up to 100
    // times 50 ms or about five seconds.
    for (int i = 0; i < 100 && !fs::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // No working directory was given, so the program's own folder is expected. The path on the
    // unmapped drive E: arrives as written, and the closing pair of quotes as an empty argument.
    EXPECT_EQ(ReadFileBytes(out), driveC_ +
                                      "/BIN\n"
                                      "[" +
                                      driveC_ +
                                      "/MY DOCS/A.TXT]\n"
                                      "[" +
                                      driveD_ +
                                      "/Q.TXT]\n"
                                      "[E:\\NOT\\MAPPED.TXT]\n"
                                      "[100%]\n"
                                      "[%f]\n"
                                      "[$HOME]\n"
                                      "[`id`]\n"
                                      "[it's]\n"
                                      "[a\\b]\n"
                                      "[x;y]\n"
                                      "[~]\n"
                                      "[]\n");
}

TEST_F(DesktopMenuProgmanTest, AMenuReaderShowsEachGroupWithItsOwnItems) {
    // pyxdg's menu parser is an independent reader of the merged menus.
    if (!RunCommand("/usr/bin/python3 -c 'import xdg.Menu' >/dev/null 2>&1")) {
        GTEST_SKIP() << "python3-xdg is not installed";
    }
    ASSERT_TRUE(
        Run("[CreateGroup(\"Tools (Win)\")][AddItem(C:\\A.EXE,Alpha)]"
            "[AddItem(C:\\B.EXE,Beta)][CreateGroup(Games)][AddItem(C:\\C.EXE,Chess)]"));
    // A system menu with a catch-all for entries no other menu holds.
    const std::string etc = tmp_.File("etc");
    fs::create_directories(etc + "/menus");
    // An item whose category matched no group would land in Other and show up in the output, so
    // this menu reveals entries that their own group fails to claim.
    WriteFileBytes(etc + "/menus/applications.menu",
                   "<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/>"
                   "<DefaultMergeDirs/><Menu><Name>Other</Name><OnlyUnallocated/>"
                   "<Include><All/></Include></Menu></Menu>\n");
    // Prints one name per line, indented by one blank for each menu level, so the nesting can be
    // compared as text.
    WriteFileBytes(tmp_.File("show.py"),
                   "import xdg.Menu\n"
                   "def show(menu, depth):\n"
                   "    for e in menu.getEntries():\n"
                   "        if isinstance(e, xdg.Menu.Menu):\n"
                   "            print(' ' * depth + e.getName())\n"
                   "            show(e, depth + 1)\n"
                   "        elif isinstance(e, xdg.Menu.MenuEntry):\n"
                   "            print(' ' * depth + e.DesktopEntry.getName())\n"
                   "show(xdg.Menu.parse(), 0)\n");
    const std::string out = tmp_.File("menu.txt");
    // The configuration directories are replaced and the data directories point to a path that is
    // not there, which keeps the machine's own menus and programs out of the output.
    ASSERT_TRUE(RunCommand("XDG_CONFIG_HOME=" + Quote(config_) + " XDG_CONFIG_DIRS=" + Quote(etc) +
                           " XDG_DATA_HOME=" + Quote(data_) +
                           " XDG_DATA_DIRS=" + Quote(tmp_.File("none")) + " /usr/bin/python3 " +
                           Quote(tmp_.File("show.py")) + " >" + Quote(out) + " 2>&1"))
        << ReadFileBytes(out);
    // Menus sort by name; the catch-all stays empty and is not shown.
    EXPECT_EQ(ReadFileBytes(out), "Games\n Chess\nTools (Win)\n Alpha\n Beta\n");
}

TEST_F(DesktopMenuProgmanTest, IconsAndWorkingDirectories) {
    PutOnC("C:\\APP\\APP.EXE", "MZ\x90\0");
    PutOnC("C:\\APP\\APP.XPM", "/* XPM */\nstatic char* x[] = {};\n");
    // The length is given because the content begins with a NUL; as a plain C string it would be
    // empty.
    PutOnC("C:\\APP\\APP.ICO", std::string("\0\0\1\0\1\0", 6) + "rest");
    PutOnC("C:\\APP\\APP.SVG",
           "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    PutOnC("C:\\APP\\FAKE.PNG", "not a png");
    struct Case {
        const char* Args;  // after the command line C:\APP\APP.EXE
        std::string Icon;
        std::string Path;  // "" when no Path key
    };
    const std::string app = driveC_ + "/APP";
    // An icon is used only when its path is absolute, mapped and leads to an image; otherwise the
    // default icon stands in and the command still succeeds. Path is the given working directory,
    // or the program's folder when none is given. A working directory on an unmapped drive leaves
    // the key out, without falling back to that folder.
    const Case cases[] = {
        {"", "application-x-executable", app},  // the program is no image
        {",C:\\APP\\APP.XPM", app + "/APP.XPM", app},
        {",C:\\APP\\APP.ICO,2", app + "/APP.ICO", app},
        {",C:\\APP\\APP.SVG", app + "/APP.SVG", app},
        {",C:\\APP\\FAKE.PNG", "application-x-executable", app},
        {",C:\\APP\\MISSING.PNG", "application-x-executable", app},
        {",E:\\APP.PNG,,,,E:\\WORK", "application-x-executable", ""},  // unmapped
        {",APP.XPM,,,,C:\\DATA", "application-x-executable", driveC_ + "/DATA"},
        {",,,10,-20,,112,1", "application-x-executable", app},
    };
    ASSERT_TRUE(Run("[CreateGroup(Icons)]"));
    int n = 0;
    for (const auto& c : cases) {
        // The counter is already one ahead after this line, so the file name below uses n - 1: the
        // first round adds Item0 and reads the entry ending in item0.
        const std::string name = "Item" + std::to_string(n++);
        ASSERT_TRUE(Run("[AddItem(C:\\APP\\APP.EXE," + name + c.Args + ")]")) << c.Args;
        const std::string text = Read("data/applications/progman-icons_" + std::string("item") +
                                      std::to_string(n - 1) + ".desktop");
        // The line breaks on both sides make this match the whole line, so a longer value with the
        // same start does not pass.
        EXPECT_NE(text.find("\nIcon=" + c.Icon + "\n"), std::string::npos) << c.Args << text;
        if (c.Path.empty()) {
            EXPECT_EQ(text.find("\nPath="), std::string::npos) << c.Args << text;
        } else {
            EXPECT_NE(text.find("\nPath=" + c.Path + "\n"), std::string::npos) << c.Args << text;
        }
    }
    ExpectAllValid();
}

TEST_F(DesktopMenuProgmanTest, TheDesktopDatabaseIsUpdatedWhenTheToolIsThere) {
    const std::string cache = data_ + "/applications/mimeinfo.cache";
    ASSERT_TRUE(Run("[CreateGroup(A)][AddItem(C:\\APP\\APP.EXE)]"));
    EXPECT_FALSE(fs::exists(cache));  // turned off by the fixture

    server_.SetUpdateDatabase(true);
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    ::setenv("PATH", tmp_.File("no-tools").c_str(), 1);
    // With PATH leading to a directory without tools the updater cannot be found, and the item
    // must still be added successfully.
    EXPECT_TRUE(Run("[ShowGroup(A)][AddItem(C:\\APP\\APP.EXE)]"));
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(fs::exists(cache));

    if (RunCommand("command -v update-desktop-database >/dev/null 2>&1")) {
        EXPECT_TRUE(Run("[ShowGroup(A)][AddItem(C:\\APP\\APP.EXE)]"));
        EXPECT_TRUE(fs::exists(cache));
    }
}

// Keeps the value an environment variable had and puts it back at the end of the scope, also when
// an ASSERT leaves the test early. The environment belongs to the whole process, so a changed HOME
// would otherwise reach later tests.
class EnvGuard {
  public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = getenv(name)) {
            old_ = v;
        }
    }
    ~EnvGuard() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A null pointer unsets the variable, which is a different case from setting it to an empty
    // string.
    void Set(const char* value) {
        if (value != nullptr) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    // Without a value when the variable was not set, so that the destructor unsets it again and
    // does not leave it empty.
    std::optional<std::string> old_;
};

TEST(XdgBaseDirsTest, FromTheEnvironmentWithDefaultsUnderHome) {
    struct Case {
        const char *Home, *Data, *Config;
        bool Ok;
        const char *WantData, *WantConfig;
    };
    // An empty or relative XDG value counts as not set and gives way to the default below HOME.
    // HOME may be missing when both XDG values are usable, but not when a default is needed, and a
    // relative HOME is refused. A slash at its end is not doubled: / gives /.config.
    const Case cases[] = {
        {"/home/u", nullptr, nullptr, true, "/home/u/.local/share", "/home/u/.config"},
        {"/home/u/", "/x/data", "/x/conf", true, "/x/data", "/x/conf"},
        {"/home/u", "", "relative/conf", true, "/home/u/.local/share", "/home/u/.config"},
        {"/", nullptr, nullptr, true, "/.local/share", "/.config"},
        {nullptr, "/x/data", "/x/conf", true, "/x/data", "/x/conf"},
        {nullptr, "/x/data", nullptr, false, nullptr, nullptr},
        {"home", nullptr, nullptr, false, nullptr, nullptr},
    };
    EnvGuard home("HOME"), data("XDG_DATA_HOME"), config("XDG_CONFIG_HOME");
    for (const auto& c : cases) {
        home.Set(c.Home);
        data.Set(c.Data);
        config.Set(c.Config);
        // New for each case, so a directory left from the case before cannot make this one pass.
        XdgBaseDirs dirs;
        const Status status = XdgBaseDirsFromEnvironment(&dirs);
        ASSERT_EQ(status.IsOk(), c.Ok) << (c.Home ? c.Home : "-");
        if (c.Ok) {
            EXPECT_EQ(dirs.DataHome, c.WantData);
            EXPECT_EQ(dirs.ConfigHome, c.WantConfig);
        } else {
            EXPECT_FALSE(status.Message().empty());
        }
    }
}

}  // namespace
