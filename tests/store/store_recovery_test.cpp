// Items in the data file that the index does not reach (the index was not
// saved after they were stored) are indexed again when the file is attached.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/dialogs/headless_dialog_host.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/window/headless_message_queue.h"
#include "platform/files/memory_raw_io.h"
#include "platform/text.h"
#include "resources/utility_dialogs.h"
#include "store/store_commands.h"

namespace {

const std::string kData = "/v/n.CDF";
const std::string kIndex = "/v/n.NDX";

class StoreRecoveryTest : public ::testing::Test {
  protected:
    // A window attached to /v/n over the in-memory files.
    std::unique_ptr<StoreCommands> Open() {
        auto cmds =
            std::make_unique<StoreCommands>(clipboard, dialogs, fileOpen, help, queue, clock, &io);
        EXPECT_EQ(cmds->AttachDataFile("/v/n"), StoreCommands::AttachResult::kAttached);
        return cmds;
    }

    static void Store(StoreCommands& cmds, const std::string& subject, const std::string& text) {
        ItemFields f = {};
        CopyBounded(f.Subject, sizeof f.Subject, subject);
        CopyBounded(f.Date, sizeof f.Date, "01/02/03");
        CopyBounded(f.Text, sizeof f.Text, text);
        ASSERT_EQ(cmds.StoreItem(f), StoreCommands::StoreResult::kStored);
    }

    static std::vector<std::string> Subjects(const StoreCommands& cmds) {
        std::vector<std::string> out;
        for (const IndexEntry& e : cmds.Index.Entries()) {
            out.emplace_back(e.Subject);
        }
        return out;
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

    MemoryRawIo io;
    HeadlessClipboard clipboard;
    HeadlessDialogHost dialogs{UtilityDialogs()};
    HeadlessFileOpenDialog fileOpen;
    HeadlessHelpEngine help;
    HeadlessMessageQueue queue;
    FixedClock clock{LocalTime{2001, 2, 3}};
    size_t indexedLength = 0;
};

TEST_F(StoreRecoveryTest, ItemsStoredAfterTheLastSaveAreIndexedAgain) {
    BuildCrashedVault();
    const std::string indexBefore = io.Contents(kIndex);
    auto cmds = Open();
    EXPECT_EQ(Subjects(*cmds), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cmds->Index.Find("c"), static_cast<int32_t>(indexedLength));
    EXPECT_TRUE(cmds->Index.Modified());
    ASSERT_TRUE(cmds->CloseFiles());
    EXPECT_NE(io.Contents(kIndex), indexBefore);

    cmds = Open();  // the saved index now reaches everything
    EXPECT_EQ(Subjects(*cmds), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(cmds->Index.Modified());
}

TEST_F(StoreRecoveryTest, ADroppedOrForeignIndexIsRebuiltFromTheStart) {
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
        EXPECT_EQ(Subjects(*cmds), (std::vector<std::string>{"x", "y", "z"}));
        EXPECT_EQ(cmds->Index.Find("x"), 0);
        ASSERT_TRUE(cmds->CloseFiles());
        EXPECT_EQ(io.Contents(kData), data);
    }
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
        EXPECT_EQ(cmds->Index.Count(), whole ? 3 : 2);
        // The torn tail stays; a new item goes after it and is reachable.
        Store(*cmds, "new", "n");
        EXPECT_EQ(cmds->Index.Find("new"), static_cast<int32_t>(cut));
        ASSERT_TRUE(cmds->CloseFiles());
        EXPECT_EQ(io.Contents(kData).substr(0, cut), full.substr(0, cut));
        cmds = Open();
        EXPECT_EQ(cmds->Index.Count(), whole ? 4 : 3);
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
        EXPECT_EQ(cmds->Index.Count(), expected) << "cut at " << cut;
    }
}

TEST_F(StoreRecoveryTest, OnlySoundRecordsWithNewSubjectsAreAdded) {
    BuildCrashedVault();
    const std::string crashed = io.Contents(kData);
    const std::string index = io.Contents(kIndex);

    // A record whose Subject is indexed already is passed over, and the scan
    // goes on after it.
    {
        auto cmds = Open();
        cmds->CloseFiles();
    }
    const std::string saved = io.Contents(kIndex);
    std::string tail = crashed.substr(indexedLength);  // the record of "c"
    io.SetContents(kData, crashed + tail);
    io.SetContents(kIndex, index);
    {
        auto cmds = Open();
        EXPECT_EQ(Subjects(*cmds), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(cmds->Index.Find("c"), static_cast<int32_t>(indexedLength));
    }

    // Bytes that are not a sound record stop the scan: a size figure that
    // disagrees with the blocks, a wrong type name.
    std::string badSize = tail;
    badSize[9] = static_cast<char>(badSize[9] + 1);
    std::string badType = tail;
    badType[1] = 'X';
    for (const std::string& bad : {badSize, badType}) {
        io.SetContents(kData, crashed.substr(0, indexedLength) + bad + tail);
        io.SetContents(kIndex, index);
        auto cmds = Open();
        EXPECT_EQ(cmds->Index.Count(), 2);
    }

    // An index that points past the data file's end is not extended.
    io.SetContents(kData, crashed.substr(0, 10));
    io.SetContents(kIndex, saved);
    auto cmds = Open();
    EXPECT_EQ(cmds->Index.Count(), 3);
    EXPECT_FALSE(cmds->Index.Modified());
}

TEST_F(StoreRecoveryTest, AnItemNotPutOnDiskIsNotIndexedUntilFoundWhole) {
    auto cmds = Open();
    Store(*cmds, "kept", "k");
    io.FailSync = true;
    ItemFields f = {};
    CopyBounded(f.Subject, sizeof f.Subject, "unsure");
    EXPECT_EQ(cmds->StoreItem(f), StoreCommands::StoreResult::kWriteFailed);
    EXPECT_EQ(cmds->Index.Find("unsure"), -1);
    io.FailSync = false;
    ASSERT_TRUE(cmds->CloseFiles());
    // The bytes did reach the file whole: the next attach indexes them.
    cmds = Open();
    EXPECT_EQ(Subjects(*cmds), (std::vector<std::string>{"kept", "unsure"}));
}

TEST_F(StoreRecoveryTest, AFullIndexRefusesTheItemBeforeWritingIt) {
    {
        // An index of the most entries a table holds, all at offset 0.
        RawFile index(kIndex.c_str(), &io);
        SubjectIndex full;
        IndexEntry e;
        e.SetTypeName("CF_TEXT");
        for (int i = 0; i < kIndexMaxEntries; ++i) {
            e.SetSubject(std::to_string(i).c_str());
            ASSERT_EQ(full.Add(e), 1);
        }
        ASSERT_TRUE(full.Save(index));
    }
    auto cmds = Open();
    ASSERT_EQ(cmds->Index.Count(), kIndexMaxEntries);
    const std::string data = io.Contents(kData);
    ItemFields f = {};
    CopyBounded(f.Subject, sizeof f.Subject, "one more");
    EXPECT_EQ(cmds->StoreItem(f), StoreCommands::StoreResult::kIndexFull);
    cmds.reset();
    EXPECT_EQ(io.Contents(kData), data);
}

}  // namespace
