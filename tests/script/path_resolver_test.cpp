/*
 * Pins how a path kind, a subdirectory and a name become a full DOS path, how the fields of a
 * program item are resolved, and how group names are quoted and cut. The fixture supplies one
 * context with a target, a source and two system directories, and tests change it in place before
 * they call the resolver. The checks are mostly table rows using EXPECT, so one bad row does not
 * hide the later ones. The expected item paths have the same shape as the ResolvePath results.
 */
#include "script/path_resolver.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/dos/headless_system_directories.h"

namespace {

class PathResolverTest : public ::testing::Test {
  protected:
    PathResolverTest() {
        context_.Script = std::make_unique<ScriptRoot>();
        context_.Script->TargetDir = "C:\\APP\\";
        context_.SourceDir = "A:\\SETUP";
        context_.Directories = &dirs_;
    }
    // Declared before context_, so it is destroyed after it and the pointer in
    // context_.Directories stays good for as long as the context lives.
    HeadlessSystemDirectories dirs_{"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"};
    ScriptContext context_;
};

TEST_F(PathResolverTest, ResolvePathTable) {
    struct Case {
        const char* Target;  // Script.TargetDir
        // 0 picks the target directory, 1 the Windows directory, 2 the system directory, 3 the
        // drive of the target and 99 the source directory.
        int16_t Kind;
        ScriptString Subdir;
        ScriptString Name;
        // Counted in bytes over the whole result. With 12, "C:\APP\" takes 7 and leaves 5 for the
        // name, giving LONGN. With 7, the second two-byte character would end at byte 8, so it is
        // dropped whole and the backslash takes the seventh byte.
        uint16_t Limit;
        const char* Result;
    };
    // A default-made string is absent. An absent subdirectory adds no backslash of its own, but
    // the one after the base stays even when the name is absent too.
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
        context_.Script->TargetDir = c.Target;
        EXPECT_EQ(ResolvePath(context_, c.Limit, c.Kind, c.Subdir, c.Name), c.Result)
            << "kind " << c.Kind << " target " << c.Target << " limit " << c.Limit;
    }
}

// A base that is missing counts as empty text, so the result is just the backslash and the name.
// This holds for an absent string, a null Directories pointer and, for kind 0, a context with no
// script at all.
TEST_F(PathResolverTest, AbsentBasesResolveEmpty) {
    context_.Script->TargetDir.Reset();
    context_.SourceDir.Reset();
    context_.Directories = nullptr;
    for (int16_t kind : {0, 1, 2, 3, 99}) {
        EXPECT_EQ(ResolvePath(context_, 79, kind, ScriptString(), "X"), "\\X") << kind;
    }
    context_.Script.reset();
    EXPECT_EQ(ResolvePath(context_, 79, 0, ScriptString(), "X"), "\\X");
}

TEST_F(PathResolverTest, StripTrailingRemovesEveryTrailingCopy) {
    struct Case {
        std::string Text;
        const char* Rest;
        int Removed;
    };
    for (Case c : {Case{"C:\\A\\\\", "C:\\A", 2}, Case{"C:\\A", "C:\\A", 0}, Case{"\\\\", "", 2},
                   Case{"", "", 0}}) {
        // StripTrailing shortens its argument in place and returns how many characters it took
        // off, so it works on a copy and c.Text stays whole for the failure message.
        std::string text = c.Text;
        EXPECT_EQ(StripTrailing(text, '\\'), c.Removed) << c.Text;
        EXPECT_EQ(text, c.Rest);
    }
}

// The rows fit a base number plus a ResolvePath kind: 210 for the command, 250 for the argument,
// 310 for the work directory and 410 for the icon. So 211 is 210 + 1, the Windows directory, and
// 349 is 250 + 99, the source. An offset of 3 differs from ResolvePath: the text passes through
// unchanged.
TEST_F(PathResolverTest, ResolveItemPathsTable) {
    struct Case {
        int16_t CommandKind;
        ScriptString CommandLine;
        int16_t ArgumentKind;
        ScriptString Argument;
        int16_t WorkDirKind;
        ScriptString WorkDir;
        int16_t IconKind;
        ScriptString IconFile;
        const char* CommandOut;
        const char* ArgumentOut;
        const char* WorkDirOut;
        const char* IconOut;
    };
    // An absent argument stays absent and adds no space to the command line, while an absent work
    // directory or icon file still resolves to its bare base directory.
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
    context_.Script->TargetDir = "C:\\APP";
    for (const Case& c : cases) {
        ScriptProgramItem item;
        item.CommandKind = c.CommandKind;
        item.CommandLine = c.CommandLine;
        item.ArgumentKind = c.ArgumentKind;
        item.Argument = c.Argument;
        item.WorkDirKind = c.WorkDirKind;
        item.WorkDir = c.WorkDir;
        item.IconKind = c.IconKind;
        item.IconFile = c.IconFile;
        // Rewrites the item in place. The command line receives the argument in its resolved form,
        // which is why the full README.TXT path shows up in both.
        ResolveItemPaths(context_, item);
        EXPECT_EQ(item.CommandLine.View(), c.CommandOut);
        EXPECT_EQ(item.Argument.View(), c.ArgumentOut);
        EXPECT_EQ(item.WorkDir.View(), c.WorkDirOut);
        EXPECT_EQ(item.IconFile.View(), c.IconOut);
    }
}

TEST_F(PathResolverTest, CommandLineWithArgumentIsCutAt129) {
    struct Case {
        std::string CommandLine;  // passed on unchanged (kind 213)
        std::string Argument;     // passed on unchanged (kind 253)
        std::string Result;
    };
    // In the first row 100 command bytes and one space leave 28 of the 129 for the argument.
    const Case cases[] = {
        {std::string(100, 'C'), std::string(100, 'A'),
         std::string(100, 'C') + " " + std::string(28, 'A')},
        // A stored command line already past the limit is cut with the rest.
        {std::string(200, 'C'), "A", std::string(129, 'C')},
    };
    for (const Case& c : cases) {
        ScriptProgramItem item;
        item.CommandKind = 213;
        item.CommandLine = c.CommandLine;
        item.ArgumentKind = 253;
        item.Argument = c.Argument;
        ResolveItemPaths(context_, item);
        EXPECT_EQ(item.CommandLine.Str(), c.Result) << c.CommandLine.size();
    }
}

TEST_F(PathResolverTest, SetGroupNameTable) {
    // 7 + 33 = 40 bytes with a comma. Quoting keeps the first 28, so that both quotes fit into the
    // 30 bytes of a stored name.
    std::string forty = "Tools, " + std::string(33, 'x');
    // Already opens with a quote, so no second pair is added. Its 36 bytes are cut at 30, right
    // after the closing quote.
    std::string quotedLong = "\"" + std::string(28, 'q') + "\"" + "(tail)";
    struct Case {
        ScriptString Name;
        ScriptString Stored;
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
        // Starts from a set name, so the rows with an absent or empty name prove that the old one
        // is cleared.
        group.Name = "old";
        SetGroupName(group, c.Name);
        EXPECT_EQ(group.Name, c.Stored) << c.Name.Str();
        EXPECT_LE(group.Name.Length(), 30u);
    }
}

}  // namespace
