#include "tools/mkinstall/script_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "script/file_list.h"
#include "script/script_io.h"

namespace {

const LocalTime kWritten{1994, 6, 15, 14, 30, 0};

// Writes the script of a manifest through the script writer.
std::string ScriptOf(const std::string& manifest) {
    Manifest m;
    Status status = ParseManifest(manifest, "m", &m);
    EXPECT_TRUE(status) << status.ToString();
    std::vector<const ManifestFile*> files;
    status = AssembleScript(&m, "m", &files);
    EXPECT_TRUE(status) << status.ToString();
    FixedClock clock(kWritten);
    std::string bytes;
    const Status written = WriteScriptBytes(*m.Root, m.SourceDir, clock, &bytes, MkinstallTypes());
    EXPECT_TRUE(written) << written.ToString();
    return bytes;
}

std::string Dump(const std::string& script) {
    ScriptReadResult r = ReadScriptBytes(script, MkinstallTypes());
    EXPECT_TRUE(r.Ok()) << DescribeStreamStatus(r.Status, r.Info);
    return r.Ok() ? FormatManifest(*r.Script, r.SourceDir) : "";
}

// Every record type, codes outside the tables, texts that need quoting,
// lists kept out of key order and lists with duplicates.
const char kEverything[] = R"([setup]
banner title = Snipvault 1.02
message caption = Snipvault Setup
product name = Snipvault
banner footer = "  (c) 1994  "
readme = "Welcome.\r\n\r\n\"Snipvault\" files clipboard text.\xE9"
target dir = C:\SNIPVAUL
source dir = A:\
header byte = 7
optional groups = 2
optional text 1 = Help file
optional text 3 = Third
finish = 113
finish program = SNIPVAUL.EXE
finish program base = source
finish argument = README.TXT
finish argument base = 999
ask group name = 2
disk list = limit 3, delta 0, duplicates no, order as listed
file list = limit 20, delta 7, duplicates yes
ini list = duplicates 76
group list = limit 4, delta -2

[disk]
id = DISK2
prompt = Second
[disk]
id = DISK1

[file]
name = b.ex_
disk = DISK1
size = 100
extra = 4294967295
condition = optional 1
dest = windows
[file]
name = A.EX_
description = First
disk = disk2
subdir = SUB\DIR
size = -5
condition = 214
dest = 399
dest dir = DATA
[file]
name = a.ex_
size = 7

[group]
name = Zeta
file = Z.GRP
show = 205
condition = optional 3
item list = limit 1, delta 1, duplicates yes, order as listed
[item]
name = z
title = Zed
command = NOTEPAD.EXE
command base = windows
argument = README.TXT
argument base = target
work dir = ""
work dir base = as is
icon = PROGMAN.EXE
icon base = 4
icon index = 255
x = -3
y = 32767
hot key = 0xFFFF
minimized = yes
condition = optional 2
[item]
name = a
[group]
name = Alpha

[ini]
file = WIN.INI
file base = windows
section = Snipvault
key = Path
value base = target
[ini]
file = win.ini
section = snipvault
key = path
value = again
)";

TEST(ScriptBuilderTest, DumpThenBuildGivesBackTheSameScript) {
    std::string first = ScriptOf(kEverything);
    std::string dumped = Dump(first);
    std::string second = ScriptOf(dumped);
    EXPECT_TRUE(first == second) << dumped;
    EXPECT_EQ(Dump(second), dumped);
}

TEST(ScriptBuilderTest, SortedListsFollowKeysAndKeepEqualKeysInOrder) {
    std::string script = ScriptOf(kEverything);
    ScriptReadResult r = ReadScriptBytes(script, MkinstallTypes());
    ASSERT_TRUE(r.Ok());
    const ScriptRoot& root = *r.Script;
    // Files sorted without regard to a-z case; A.EX_ before a.ex_ as listed.
    ASSERT_EQ(root.Files.Count(), 3);
    EXPECT_EQ(root.Files.At(0).SourceName.View(), "A.EX_");
    EXPECT_EQ(root.Files.At(1).SourceName.View(), "a.ex_");
    EXPECT_EQ(root.Files.At(2).SourceName.View(), "b.ex_");
    EXPECT_EQ(root.Files.Limit(), 20);
    // Disks and a group's items kept as listed; groups sorted.
    EXPECT_EQ(root.Disks.At(0).DiskId.View(), "DISK2");
    EXPECT_EQ(root.Groups.At(0).Name.View(), "Alpha");
    EXPECT_EQ(root.Groups.At(1).Items.At(0).Name.View(), "z");
    // Sizes recomputed from the files' groups: 214 counts nowhere.
    EXPECT_EQ(root.RequiredSize, 7);
    EXPECT_EQ(root.OptionalSize[0], 100);
}

// The writer's insert puts a new item before its equals; build keeps the
// manifest's order instead, so a dump (stored order) builds back unchanged.
TEST(ScriptBuilderTest, EqualKeysKeepTheirStoredOrderThroughDumpAndBuild) {
    ScriptRoot root;
    root.Files = FileList(10, 5, /*duplicates=*/true);
    for (const char* name : {"B.EX_", "A.EX_", "a.ex_", "b.ex_", "A.ex_"}) {
        auto f = std::make_unique<ScriptFile>();
        f->SourceName.Set(name);
        root.Files.Insert(std::move(f));
    }
    std::string written;
    FixedClock clock(kWritten);
    const Status wrote = WriteScriptBytes(root, ScriptString(), clock, &written, MkinstallTypes());
    ASSERT_TRUE(wrote) << wrote.ToString();
    std::string dumped = Dump(written);
    EXPECT_NE(dumped.find("file list = limit 10, delta 5, duplicates yes, order sorted"),
              std::string::npos)
        << dumped;
    EXPECT_TRUE(ScriptOf(dumped) == written) << dumped;

    ScriptReadResult r = ReadScriptBytes(ScriptOf(dumped), MkinstallTypes());
    ASSERT_TRUE(r.Ok());
    std::vector<std::string> names;
    r.Script->Files.ForEach([&](const ScriptFile& f) { names.push_back(f.SourceName.Str()); });
    EXPECT_EQ(names, (std::vector<std::string>{"A.ex_", "a.ex_", "A.EX_", "b.ex_", "B.EX_"}));
}

TEST(ScriptBuilderTest, ByteOrderMarkIsSkipped) {
    std::string crlf;
    for (char c : std::string(kEverything)) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_TRUE(ScriptOf("\xEF\xBB\xBF" + crlf) == ScriptOf(kEverything));
}

TEST(ScriptBuilderTest, EmptyManifestGivesAnEmptyScript) {
    std::string script = ScriptOf("");
    std::string again = ScriptOf(Dump(script));
    EXPECT_TRUE(script == again);
}

}  // namespace
