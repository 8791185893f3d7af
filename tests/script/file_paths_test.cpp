// A script file's source and destination, at the 79-byte limit and past it.
#include "script/path_resolver.h"

#include <gtest/gtest.h>

#include <string>

#include "script/script_format.h"

namespace {

// Builds destination paths around the limit from a target directory, an optional subdirectory and
// a file name, and compares the two forms of the result: Full, the whole path, and Dos, which
// holds at most 79 bytes. A last check joins a source path.
TEST(FilePathsTest, APathIsWholeUpTo79BytesAndCutPastThem) {
    struct Case {
        const char* what;
        std::string target;  // TargetDir
        const char* subdir;  // DestSubdir, or null
        bool cut;
    };
    // "C:\" + 63 bytes + "\" + "SNIPVAUL.EXE" is 79 bytes.
    const Case cases[] = {
        {"79 bytes", "C:\\" + std::string(63, 'T') + "\\", nullptr, false},
        {"80 bytes", "C:\\" + std::string(64, 'T') + "\\", nullptr, true},
        {"79 with a subdir", "C:\\" + std::string(59, 'T') + "\\", "BIN", false},
        {"the base's trailing backslashes go", "C:\\" + std::string(63, 'T') + "\\\\\\", nullptr,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptContext context;
        context.Script = std::make_unique<ScriptRoot>();
        context.Script->TargetDir = c.target;
        ScriptFile file;
        file.SourceName = "SNIPVAUL.EX_";
        file.DestKind = kDestKindBase + kLocationTarget;
        if (c.subdir != nullptr) {
            file.DestSubdir = c.subdir;
        }
        const FilePath path = DestinationPathOf(context, file, "SNIPVAUL.EXE");
        EXPECT_EQ(path.Cut(), c.cut) << path.Full;
        EXPECT_LE(path.Dos.size(), 79u);
        if (!c.cut) {
            EXPECT_EQ(path.Dos.size(), 79u);
            EXPECT_EQ(path.Dos, path.Full);
        } else {
            // A cut path is the beginning of the full one, with nothing rewritten.
            EXPECT_EQ(path.Full.substr(0, path.Dos.size()), path.Dos);
        }
    }

    ScriptContext context;
    context.SourceDir = "A:\\DISKS\\";
    ScriptFile file;
    file.SourceName = "README.TX_";
    file.SourceSubdir = "DOC";
    // The backslash ending SourceDir is not doubled, and one is put between the subdirectory and
    // the name.
    EXPECT_EQ(SourcePathOf(context, file).Dos, "A:\\DISKS\\DOC\\README.TX_");
}

}  // namespace
