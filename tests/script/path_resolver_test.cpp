#include "script/path_resolver.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/dos/headless_system_directories.h"

namespace {

class PathResolverTest : public ::testing::Test {
  protected:
    PathResolverTest() {
        context.Script = std::make_unique<ScriptRoot>();
        context.Script->TargetDir = "C:\\APP\\";
        context.SourceDir = "A:\\SETUP";
        context.Directories = &dirs;
    }
    HeadlessSystemDirectories dirs{"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"};
    ScriptContext context;
};

TEST_F(PathResolverTest, ResolvePathTable) {
    struct Case {
        const char* target;  // Script.TargetDir
        int16_t kind;
        ScriptString subdir;
        ScriptString name;
        uint16_t limit;
        const char* result;
    };
    const ScriptString none;
    const Case cases[] = {
        {"C:\\APP\\", 0, "DATA", "X.DAT", 79, "C:\\APP\\DATA\\X.DAT"},
        {"C:\\APP\\", 0, none, none, 79, "C:\\APP\\"},
        {"C:\\APP\\", 1, none, "WIN.INI", 79, "C:\\WINDOWS\\WIN.INI"},
        {"C:\\APP\\", 2, none, "X.DLL", 79, "C:\\WINDOWS\\SYSTEM\\X.DLL"},
        {"C:\\APP\\", 3, none, "X.DAT", 79, "C:\\X.DAT"},
        {"C:\\APP", 3, none, "X.DAT", 79, "C:\\X.DAT"},
        {"C:\\APP\\", 99, "DISK1", "A.EX_", 79, "A:\\SETUP\\DISK1\\A.EX_"},
        {"C:\\APP\\\\\\", 0, none, "X", 79, "C:\\APP\\X"},      // every trailing backslash goes
        {"C:\\APP", 0, "SUB\\", "X", 79, "C:\\APP\\SUB\\\\X"},  // subdirectory kept as it is
        {"C:\\APP", 0, none, "LONGNAME.DAT", 12, "C:\\APP\\LONGN"},  // cut at the limit
        {"C:\\APP", 0, none, "X", 3, "C:\\"},                        // base cut first
        {"C:\\APP", 7, "SUB", "X", 79, "\\SUB\\X"},                  // unknown kind: empty base
        {"C:\\APP", -1, none, none, 79, "\\"},
        {"C:\\\xC3\xA9T\xC3\xA9", 0, none, "X", 7, "C:\\\xC3\xA9T\\"},  // never splits a character
    };
    for (const Case& c : cases) {
        context.Script->TargetDir = c.target;
        EXPECT_EQ(ResolvePath(context, c.limit, c.kind, c.subdir, c.name), c.result)
            << "kind " << c.kind << " target " << c.target << " limit " << c.limit;
    }
}

TEST_F(PathResolverTest, AbsentBasesResolveEmpty) {
    context.Script->TargetDir.Reset();
    context.SourceDir.Reset();
    context.Directories = nullptr;
    for (int16_t kind : {0, 1, 2, 3, 99}) {
        EXPECT_EQ(ResolvePath(context, 79, kind, ScriptString(), "X"), "\\X") << kind;
    }
    context.Script.reset();
    EXPECT_EQ(ResolvePath(context, 79, 0, ScriptString(), "X"), "\\X");
}

TEST_F(PathResolverTest, StripTrailingRemovesEveryTrailingCopy) {
    struct Case {
        std::string text;
        const char* rest;
        int removed;
    };
    for (Case c : {Case{"C:\\A\\\\", "C:\\A", 2}, Case{"C:\\A", "C:\\A", 0}, Case{"\\\\", "", 2},
                   Case{"", "", 0}}) {
        std::string text = c.text;
        EXPECT_EQ(StripTrailing(text, '\\'), c.removed) << c.text;
        EXPECT_EQ(text, c.rest);
    }
}

TEST_F(PathResolverTest, ResolveItemPathsTable) {
    struct Case {
        int16_t commandKind;
        ScriptString commandLine;
        int16_t argumentKind;
        ScriptString argument;
        int16_t workDirKind;
        ScriptString workDir;
        int16_t iconKind;
        ScriptString iconFile;
        const char* commandOut;
        const char* argumentOut;
        const char* workDirOut;
        const char* iconOut;
    };
    const ScriptString none;
    const Case cases[] = {
        {211, "NOTEPAD.EXE", 250, "README.TXT", 310, none, 410, "APP.ICO",
         "C:\\WINDOWS\\NOTEPAD.EXE C:\\APP\\README.TXT", "C:\\APP\\README.TXT", "C:\\APP\\",
         "C:\\APP\\APP.ICO"},
        {210, "APP.EXE", 253, "/x a,b", 313, "D:\\WORK", 413, "PROGMAN.EXE",
         "C:\\APP\\APP.EXE /x a,b", "/x a,b", "D:\\WORK", "PROGMAN.EXE"},
        {213, "COMMAND.COM", 250, none, 312, "TEMP", 411, none, "COMMAND.COM", "",
         "C:\\WINDOWS\\SYSTEM\\TEMP", "C:\\WINDOWS\\"},
        {309, "SETUP.EXE", 349, "A.TXT", 409, none, 509, "I.ICO",
         "A:\\SETUP\\SETUP.EXE A:\\SETUP\\A.TXT", "A:\\SETUP\\A.TXT", "A:\\SETUP\\",
         "A:\\SETUP\\I.ICO"},
    };
    context.Script->TargetDir = "C:\\APP";
    for (const Case& c : cases) {
        ScriptProgramItem item;
        item.CommandKind = c.commandKind;
        item.CommandLine = c.commandLine;
        item.ArgumentKind = c.argumentKind;
        item.Argument = c.argument;
        item.WorkDirKind = c.workDirKind;
        item.WorkDir = c.workDir;
        item.IconKind = c.iconKind;
        item.IconFile = c.iconFile;
        ResolveItemPaths(context, item);
        EXPECT_EQ(item.CommandLine.View(), c.commandOut);
        EXPECT_EQ(item.Argument.View(), c.argumentOut);
        EXPECT_EQ(item.WorkDir.View(), c.workDirOut);
        EXPECT_EQ(item.IconFile.View(), c.iconOut);
    }
}

TEST_F(PathResolverTest, CommandLineWithArgumentIsCutAt129) {
    struct Case {
        std::string commandLine;  // passed on unchanged (kind 213)
        std::string argument;     // passed on unchanged (kind 253)
        std::string result;
    };
    const Case cases[] = {
        {std::string(100, 'C'), std::string(100, 'A'),
         std::string(100, 'C') + " " + std::string(28, 'A')},
        // A stored command line already past the limit is cut with the rest.
        {std::string(200, 'C'), "A", std::string(129, 'C')},
    };
    for (const Case& c : cases) {
        ScriptProgramItem item;
        item.CommandKind = 213;
        item.CommandLine = c.commandLine;
        item.ArgumentKind = 253;
        item.Argument = c.argument;
        ResolveItemPaths(context, item);
        EXPECT_EQ(item.CommandLine.Str(), c.result) << c.commandLine.size();
    }
}

TEST_F(PathResolverTest, SetGroupNameTable) {
    std::string forty = "Tools, " + std::string(33, 'x');
    std::string quotedLong = "\"" + std::string(28, 'q') + "\"" + "(tail)";
    struct Case {
        ScriptString name;
        ScriptString stored;
    };
    const Case cases[] = {
        {"Tools (Win)", "\"Tools (Win)\""},
        {"\"Tools (Win)\"", "\"Tools (Win)\""},
        {"Tools and Games", "Tools and Games"},
        {"A,B", "\"A,B\""},
        {"[x]", "\"[x]\""},
        {"\"", "\""},  // a lone double quote counts as quoted
        {forty, "\"" + forty.substr(0, 28) + "\""},
        {std::string(40, 'n'), std::string(30, 'n')},
        {std::string(35, 'n') + "(",
         "\"" + std::string(28, 'n') + "\""},  // looks at the whole name
        {quotedLong, quotedLong.substr(0, 30)},
        {ScriptString(), ScriptString()},
        {"", ScriptString()},
    };
    for (const Case& c : cases) {
        ScriptGroup group;
        group.Name = "old";
        SetGroupName(group, c.name);
        EXPECT_EQ(group.Name, c.stored) << c.name.Str();
        EXPECT_LE(group.Name.Length(), 30u);
    }
}

}  // namespace
