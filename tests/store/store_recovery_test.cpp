// What attaching makes of a data file and index that do not agree: items
// the index does not reach are indexed again, a damaged or wrong index is
// rebuilt from the data file, damaged records are stepped past and
// reported, and a store that fails leaves the data file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/files/memory_file_system.h"
#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/window/headless_message_queue.h"
#include "platform/text.h"
#include "resources/utility_dialogs.h"
#include "store/store_cli.h"
#include "store/store_commands.h"
#include "store/store_messages.h"

namespace {

const std::string kData = "/v/n.CDF";
const std::string kIndex = "/v/n.NDX";

using Subjects = std::vector<std::string>;
using Mode = StoreCommands::AttachMode;

class StoreRecoveryTest : public ::testing::Test {
  protected:
    // A window attached to /v/n over the in-memory files.
    std::unique_ptr<StoreCommands> Open(Mode mode = Mode::kReadWrite) {
        auto cmds =
            std::make_unique<StoreCommands>(clipboard, dialogs, fileOpen, help, queue, clock, &io);
        EXPECT_EQ(cmds->AttachDataFile("/v/n", StoreCommands::Caption::kCallerSets, mode),
                  StoreCommands::AttachResult::kAttached);
        return cmds;
    }

    static ItemFields Fields(const std::string& subject, const std::string& text) {
        ItemFields f = {};
        CopyBounded(f.Subject, sizeof f.Subject, subject);
        CopyBounded(f.Date, sizeof f.Date, "01/02/03");
        CopyBounded(f.Text, sizeof f.Text, text);
        return f;
    }
    static void Store(StoreCommands& cmds, const std::string& subject, const std::string& text) {
        ASSERT_EQ(cmds.StoreItem(Fields(subject, text)), StoreCommands::StoreResult::kStored);
    }

    static Subjects SubjectsOf(const StoreCommands& cmds) {
        Subjects out;
        for (const IndexEntry& e : cmds.Index().Entries()) {
            out.emplace_back(e.Subject);
        }
        return out;
    }
    std::vector<int> Messages() {
        std::vector<int> ids;
        while (auto m = queue.Take()) {
            if (m->Message == UM_SHOWMESSAGE) {
                ids.push_back(m->WordParam);
            }
        }
        return ids;
    }

    // The data file holds "a" and "b", indexed and saved, then "c", stored
    // but never indexed on disk (the window was killed).
    void BuildCrashedVault() {
        auto cmds = Open();
        Store(*cmds, "a", "first");
        Store(*cmds, "b", "second\r\nline");
        ASSERT_TRUE(cmds->CloseFiles());
        indexedLength = io.Contents(kData).size();
        cmds = Open();
        Store(*cmds, "c", "third");
        cmds.reset();  // no CloseFiles: the index file keeps a and b only
    }

    // Six items "s0" .. "s5" with texts "text 0" .., indexed and saved; the
    // offset of each record in `offsets`.
    void BuildVault() {
        auto cmds = Open();
        for (int i = 0; i < 6; ++i) {
            Store(*cmds, "s" + std::to_string(i), "text " + std::to_string(i));
            offsets.push_back(cmds->Index().Find("s" + std::to_string(i)));
        }
        ASSERT_TRUE(cmds->CloseFiles());
        Messages();
    }

    // The command line over the same in-memory files.
    int Cli(std::vector<std::string> args, std::string* out, std::string* err) {
        std::vector<const char*> argv{"snipvault"};
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        std::istringstream in;
        std::ostringstream o, e;
        const int code =
            RunStoreCommandLine(static_cast<int>(argv.size()), argv.data(), in, o, e, clock, &io);
        *out = o.str();
        *err = e.str();
        return code;
    }

    MemoryFileSystem io;
    HeadlessClipboard clipboard;
    HeadlessDialogHost dialogs{UtilityDialogs()};
    HeadlessFileOpenDialog fileOpen;
    HeadlessHelpEngine help;
    HeadlessMessageQueue queue;
    FixedClock clock{LocalTime{2001, 2, 3}};
    size_t indexedLength = 0;
    std::vector<int32_t> offsets;
};

TEST_F(StoreRecoveryTest, ItemsStoredAfterTheLastSaveAreIndexedAgainWithoutAWord) {
    BuildCrashedVault();
    const std::string indexBefore = io.Contents(kIndex);
    auto cmds = Open();
    EXPECT_EQ(SubjectsOf(*cmds), (Subjects{"a", "b", "c"}));
    EXPECT_EQ(cmds->Index().Find("c"), static_cast<int32_t>(indexedLength));
    EXPECT_TRUE(cmds->Index().Modified());
    EXPECT_FALSE(cmds->LastReport().Any());
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(cmds->CloseFiles());
    EXPECT_NE(io.Contents(kIndex), indexBefore);

    cmds = Open();  // the saved index now reaches everything
    EXPECT_EQ(SubjectsOf(*cmds), (Subjects{"a", "b", "c"}));
    EXPECT_FALSE(cmds->Index().Modified());
}

TEST_F(StoreRecoveryTest, ADroppedOrForeignIndexIsRebuiltFromTheStartAndAForeignOneSaidSoOnce) {
    {
        auto cmds = Open();
        Store(*cmds, "x", "1");
        Store(*cmds, "y", "2");
        Store(*cmds, "z", "3");
        ASSERT_TRUE(cmds->CloseFiles());
    }
    const std::string data = io.Contents(kData);
    for (const std::string& index : {std::string(), std::string("not an index at all")}) {
        if (index.empty()) {
            io.Remove(kIndex);
        } else {
            io.SetContents(kIndex, index);
        }
        auto cmds = Open();
        EXPECT_EQ(SubjectsOf(*cmds), (Subjects{"x", "y", "z"}));
        EXPECT_EQ(cmds->Index().Find("x"), 0);
        // A missing index is what a first session leaves when it is killed.
        EXPECT_EQ(cmds->LastReport().IndexRebuilt, !index.empty());
        EXPECT_FALSE(cmds->LastReport().Damaged());
        EXPECT_EQ(Messages(),
                  index.empty() ? std::vector<int>{} : std::vector<int>{IDS_INDEXREBUILT});
        ASSERT_TRUE(cmds->CloseFiles());
        EXPECT_EQ(io.Contents(kData), data);
        // Saved whole: the next attach has nothing to say.
        cmds = Open();
        EXPECT_FALSE(cmds->LastReport().Any());
        EXPECT_TRUE(Messages().empty());
    }
    // A new, empty vault is no damage.
    io.Remove(kData);
    io.Remove(kIndex);
    auto cmds = Open();
    EXPECT_FALSE(cmds->LastReport().Any());
}

TEST_F(StoreRecoveryTest, ACutAtAnyByteKeepsEverythingBeforeTheTornRecord) {
    BuildCrashedVault();
    const std::string full = io.Contents(kData);
    const std::string index = io.Contents(kIndex);
    ASSERT_GT(full.size(), indexedLength);
    for (size_t cut = indexedLength; cut <= full.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        io.SetContents(kData, full.substr(0, cut));
        io.SetContents(kIndex, index);
        auto cmds = Open();
        const bool whole = cut == full.size();
        EXPECT_EQ(cmds->Index().Count(), whole ? 3 : 2);
        // What an interrupted store leaves is no damage to speak of.
        EXPECT_FALSE(cmds->LastReport().Any());
        // The torn tail stays; a new item goes after it and is reachable.
        Store(*cmds, "new", "n");
        EXPECT_EQ(cmds->Index().Find("new"), static_cast<int32_t>(cut));
        ASSERT_TRUE(cmds->CloseFiles());
        EXPECT_EQ(io.Contents(kData).substr(0, cut), full.substr(0, cut));
        cmds = Open();
        EXPECT_EQ(cmds->Index().Count(), whole ? 4 : 3);
        EXPECT_FALSE(cmds->LastReport().Any());
    }
}

TEST_F(StoreRecoveryTest, WithoutAnIndexACutFileKeepsItsWholeRecords) {
    {
        auto cmds = Open();
        Store(*cmds, "p", "one");
        Store(*cmds, "q", "two");
    }
    const std::string full = io.Contents(kData);
    const size_t first = full.size() / 2;  // both records are the same size
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        io.SetContents(kData, full.substr(0, cut));
        io.Remove(kIndex);
        auto cmds = Open();
        const int expected = cut == full.size() ? 2 : cut >= first ? 1 : 0;
        EXPECT_EQ(cmds->Index().Count(), expected) << "cut at " << cut;
    }
}

TEST_F(StoreRecoveryTest, ARecordWithAnIndexedSubjectIsPassedOver) {
    BuildCrashedVault();
    const std::string crashed = io.Contents(kData);
    const std::string index = io.Contents(kIndex);
    const std::string tail = crashed.substr(indexedLength);  // the record of "c"
    io.SetContents(kData, crashed + tail);
    io.SetContents(kIndex, index);
    auto cmds = Open();
    EXPECT_EQ(SubjectsOf(*cmds), (Subjects{"a", "b", "c"}));
    EXPECT_EQ(cmds->Index().Find("c"), static_cast<int32_t>(indexedLength));
    EXPECT_FALSE(cmds->LastReport().Any());
}

// Each case damages the six-item vault; every item that is still whole
// must be listed and read back, and the damage reported once.
struct Damage {
    const char* Name;
    // Changes the data file and the index file.
    std::function<void(std::string& data, std::string& index, const std::vector<int32_t>& at)>
        Apply;
    Subjects Listed;
    bool Rebuilt;
    bool Damaged;
};

// A six-item vault's subjects without the one at `skip` (-1: none).
Subjects AllBut(int skip) {
    Subjects s;
    for (int i = 0; i < 6; ++i) {
        if (i != skip) {
            s.push_back("s" + std::to_string(i));
        }
    }
    return s;
}

// The index bytes: entry i's Offset block starts after the 34-byte head
// and i entries of 4 + 3 (subject "sN") + 4 + 8 ("CF_TEXT") + 8 bytes.
size_t OffsetAt(int i) {
    return 34 + static_cast<size_t>(i) * 27 + 7 + 12 + 4;
}

const Damage kDamages[] = {
    {"torn record of a failed store, then a later item",
     [](std::string& data, std::string&, const std::vector<int32_t>&) {
         // What a full disk left before it was mended: half a record, then
         // an item stored after it that the index never got.
         std::string torn = data.substr(0, 30);
         std::string later = data.substr(0, 54);
         later[18] = 'L';  // subject "sL" instead of "s0": a new item
         data += torn + later;
     },
     [] {
         Subjects s = AllBut(-1);
         s.push_back("sL");
         return s;
     }(),
     false, true},
    {"a bad header byte in the middle, no index",
     [](std::string& data, std::string& index, const std::vector<int32_t>& at) {
         data[static_cast<size_t>(at[3]) + 2] = 'X';
         index.clear();
     },
     AllBut(3), false, true},
    {"a bad block count in the middle, index kept",
     [](std::string& data, std::string&, const std::vector<int32_t>& at) {
         data[static_cast<size_t>(at[2]) + 13] = '\x7f';
     },
     AllBut(2), true, true},
    {"the last record damaged, index kept",
     [](std::string& data, std::string&, const std::vector<int32_t>& at) {
         data[static_cast<size_t>(at[5]) + 5] = '?';
     },
     AllBut(5), true, true},
    {"five flipped bits in the index",
     [](std::string&, std::string& index, const std::vector<int32_t>&) {
         for (size_t at : {size_t(20), size_t(40), size_t(70), size_t(120), size_t(160)}) {
             index[at] = static_cast<char>(index[at] ^ 0x04);
         }
     },
     AllBut(-1), true, false},
    {"an offset into another record",
     [](std::string&, std::string& index, const std::vector<int32_t>& at) {
         index[OffsetAt(1)] = static_cast<char>(at[4]);
     },
     AllBut(-1), true, false},
    {"an offset into the middle of a record",
     [](std::string&, std::string& index, const std::vector<int32_t>&) { index[OffsetAt(0)] = 7; },
     AllBut(-1), true, false},
    {"a count one short",
     [](std::string&, std::string& index, const std::vector<int32_t>&) { index[26] = 5; },
     AllBut(-1), true, false},
};

TEST_F(StoreRecoveryTest, DamagedVaultsListEveryItemThatIsWholeAndSaySo) {
    BuildVault();
    const std::string data = io.Contents(kData);
    const std::string index = io.Contents(kIndex);
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.Name);
        std::string broken = data;
        std::string brokenIndex = index;
        d.Apply(broken, brokenIndex, offsets);
        auto reset = [&] {
            io.SetContents(kData, broken);
            io.SetContents(kIndex, brokenIndex);
        };

        // The command line only reads: the same on every run, nothing written.
        reset();
        std::string out, err;
        EXPECT_EQ(Cli({"--list", "/v/n"}, &out, &err), 0);
        std::string listed;
        for (const std::string& s : d.Listed) {
            listed += s + "\n";
        }
        EXPECT_EQ(out, listed);
        EXPECT_EQ(err.find("rebuilt") != std::string::npos, d.Rebuilt) << err;
        EXPECT_EQ(err.find("damaged and cannot be read") != std::string::npos, d.Damaged) << err;
        for (const std::string& s : d.Listed) {
            ASSERT_EQ(Cli({"--read", "/v/n", s}, &out, &err), 0) << s << err;
            EXPECT_EQ(out, s == "sL" ? "text 0" : "text " + s.substr(1));
        }
        EXPECT_EQ(io.Contents(kData), broken);
        EXPECT_EQ(io.Contents(kIndex), brokenIndex);

        // The window: one message, a sound index saved, then silence.
        auto cmds = Open();
        EXPECT_EQ(SubjectsOf(*cmds), d.Listed);
        const int expected = d.Damaged ? IDS_DAMAGEDFILE : IDS_INDEXREBUILT;
        EXPECT_EQ(Messages(), (std::vector<int>{expected}));
        for (const std::string& s : d.Listed) {
            ASSERT_EQ(cmds->ReadIndexed(s), StoreCommands::ReadResult::kRead) << s;
            EXPECT_EQ(std::string(cmds->CurrentItem().Subject), s);
        }
        ASSERT_TRUE(cmds->CloseFiles());
        EXPECT_EQ(io.Contents(kData), broken);
        cmds = Open();
        EXPECT_EQ(SubjectsOf(*cmds), d.Listed);
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(cmds->LastReport().Any());
        cmds.reset();
        Messages();
    }
}

TEST_F(StoreRecoveryTest, AReadThatFindsAnotherRecordRebuildsTheIndex) {
    BuildVault();
    auto cmds = Open(Mode::kReadOnly);
    // An entry that leads to another item's record, however it got there.
    IndexEntry wrong;
    wrong.SetSubject("s1");
    wrong.SetTypeName(kTextTypeName);
    wrong.Offset = offsets[4];
    cmds->Index().Clear();
    ASSERT_EQ(cmds->Index().Add(wrong), 1);
    EXPECT_EQ(cmds->ReadIndexed("s1"), StoreCommands::ReadResult::kRead);
    EXPECT_STREQ(cmds->CurrentItem().Text, "text 1");
    EXPECT_TRUE(cmds->LastReport().IndexRebuilt);
    EXPECT_EQ(SubjectsOf(*cmds), AllBut(-1));
    EXPECT_EQ(cmds->ReadIndexed("s2"), StoreCommands::ReadResult::kRead);
    EXPECT_FALSE(cmds->LastReport().Any());

    // An entry whose item is nowhere to be found.
    wrong.SetSubject("gone");
    ASSERT_EQ(cmds->Index().Add(wrong), 1);
    EXPECT_EQ(cmds->ReadIndexed("gone"), StoreCommands::ReadResult::kUnreadable);
    EXPECT_STREQ(cmds->CurrentItem().Text, "");
    EXPECT_EQ(cmds->ReadIndexed("nothing"), StoreCommands::ReadResult::kNoSuchSubject);
    cmds->CloseFiles();
    EXPECT_TRUE(Messages().empty());  // reading only: told by the caller
}

TEST_F(StoreRecoveryTest, AFailedStoreLeavesTheDataFileAsItWas) {
    // Each fault hits the one store; the vault then takes the next store
    // at its old end, and nothing torn or doubled is ever found.
    struct Fault {
        const char* Name;
        std::function<void(MemoryFileSystem&)> Set;
    };
    const Fault faults[] = {
        {"disk full part-way", [](MemoryFileSystem& m) { m.WriteBudget = 20; }},
        {"disk full at once", [](MemoryFileSystem& m) { m.WriteBudget = 0; }},
        {"not put on disk", [](MemoryFileSystem& m) { m.FailSync = true; }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.Name);
        io = MemoryFileSystem();
        auto cmds = Open();
        Store(*cmds, "kept", "k");
        const std::string before = io.Contents(kData);
        f.Set(io);
        EXPECT_EQ(cmds->StoreItem(Fields("precious", std::string(300, 'p'))),
                  StoreCommands::StoreResult::kWriteFailed);
        EXPECT_EQ(io.Contents(kData), before);
        EXPECT_EQ(cmds->Index().Find("precious"), -1);
        io.WriteBudget = -1;
        io.FailSync = false;

        Store(*cmds, "precious", "again");
        EXPECT_EQ(cmds->Index().Find("precious"), static_cast<int32_t>(before.size()));
        cmds.reset();  // killed before the index was saved
        cmds = Open();
        EXPECT_EQ(SubjectsOf(*cmds), (Subjects{"kept", "precious"}));
        EXPECT_FALSE(cmds->LastReport().Damaged());
        cmds.reset();
        Messages();
    }
}

TEST_F(StoreRecoveryTest, TheWindowSaysWhenAStoreFails) {
    auto cmds = Open();
    io.WriteBudget = 10;
    clipboard.PutOutsideText("lost on a full disk\n");
    dialogs.QueueAnswer([](HeadlessDialog& d) { d.Click(1); });
    cmds->StoreClipboard();
    dialogs.QueueAnswer([](HeadlessDialog& d) {
        d.Type(101, "typed");
        d.Click(1);
    });
    cmds->EnterText();
    EXPECT_EQ(Messages(), (std::vector<int>{IDS_NOTSTORED, IDS_NOTSTORED}));
    EXPECT_EQ(io.Contents(kData), "");
}

TEST_F(StoreRecoveryTest, AFullIndexRefusesTheItemBeforeWritingItAndSaysSo) {
    {
        // The most items an index holds, stored and indexed.
        auto cmds = Open();
        for (int i = 0; i < kIndexMaxEntries; ++i) {
            Store(*cmds, std::to_string(i), "");
        }
        ASSERT_TRUE(cmds->CloseFiles());
    }
    auto cmds = Open();
    ASSERT_EQ(cmds->Index().Count(), kIndexMaxEntries);
    EXPECT_FALSE(cmds->LastReport().Any());
    const std::string data = io.Contents(kData);
    EXPECT_EQ(cmds->StoreItem(Fields("one more", "")), StoreCommands::StoreResult::kIndexFull);
    dialogs.QueueAnswer([](HeadlessDialog& d) {
        d.Type(101, "typed");
        d.Click(1);
    });
    Messages();
    cmds->EnterText();
    EXPECT_EQ(Messages(), (std::vector<int>{IDS_INDEXFULL}));
    cmds.reset();
    EXPECT_EQ(io.Contents(kData), data);
}

}  // namespace
