/*
 * Pins the sorted list that holds script records, through its disk and INI entry variants. Insert
 * uses the place found by key to keep order, drops or admits equal keys depending on the
 * duplicates flag, and grows the limit by delta when the list is full. The later tests read lists
 * from hand-made bytes, where different rules hold: the stored order is kept, the limit is
 * adjusted and a bad count or item type is refused.
 */
#include "script/sorted_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/disk_list.h"
#include "script/ini_entry_list.h"
#include "script_test_support.h"

namespace {

std::unique_ptr<ScriptDisk> Disk(const char* id, const char* prompt = "p") {
    return std::make_unique<ScriptDisk>(id, prompt);
}

// Tests give each disk its own prompt, so the prompts show both the order and which of several
// equal keys was kept.
std::vector<std::string> Prompts(const DiskList& list) {
    std::vector<std::string> out;
    list.ForEach([&](const ScriptDisk& d) { out.push_back(d.DiskPrompt.Str()); });
    return out;
}

TEST(SortedListTest, InsertKeepsKeyOrderIgnoringCaseOfAToZ) {
    DiskList list;
    for (const char* id : {"disk3", "DISK1", "Disk2", "A", "DISK10"}) {
        EXPECT_TRUE(list.Insert(Disk(id, id)));
    }
    // Keys compare character by character, not as numbers: DISK10 comes before Disk2 because 1
    // sorts before 2.
    EXPECT_EQ(Prompts(list), (std::vector<std::string>{"A", "DISK1", "DISK10", "Disk2", "disk3"}));
}

TEST(SortedListTest, EqualKeyIsDroppedWithoutDuplicates) {
    DiskList list;
    EXPECT_TRUE(list.Insert(Disk("DISK1", "first")));
    // Insert returns false and the list keeps the item it already had; the new one is not swapped
    // in.
    EXPECT_FALSE(list.Insert(Disk("disk1", "second")));
    EXPECT_EQ(Prompts(list), (std::vector<std::string>{"first"}));
}

TEST(SortedListTest, WithDuplicatesTheNewItemGoesBeforeTheEqualOnes) {
    DiskList list(10, 5, /*duplicates=*/true);
    EXPECT_TRUE(list.Insert(Disk("B", "b")));
    EXPECT_TRUE(list.Insert(Disk("DISK1", "first")));
    EXPECT_TRUE(list.Insert(Disk("A", "a")));
    EXPECT_TRUE(list.Insert(Disk("disk1", "second")));
    EXPECT_TRUE(list.Insert(Disk("Disk1", "third")));
    EXPECT_EQ(Prompts(list), (std::vector<std::string>{"a", "b", "third", "second", "first"}));
}

TEST(SortedListTest, SearchAnswersFoundAndThePlaceOfTheKey) {
    DiskList list;
    for (const char* id : {"B", "D", "F"}) {
        list.Insert(Disk(id));
    }
    struct Case {
        const char* Key;
        bool Found;
        int Index;
    };
    for (Case c : {Case{"A", false, 0}, Case{"b", true, 0}, Case{"C", false, 1}, Case{"D", true, 1},
                   Case{"f", true, 2}, Case{"G", false, 3}}) {
        // When the key is missing, the index is where it would have to be inserted, so G past the
        // end gives 3, the count. Starting from -1 shows that the index is also set for a key that
        // is not found.
        int index = -1;
        EXPECT_EQ(list.Search(c.Key, &index), c.Found) << c.Key;
        EXPECT_EQ(index, c.Index) << c.Key;
    }
}

TEST(SortedListTest, IniEntriesCompareFileThenSectionThenKey) {
    auto entry = [](const char* file, const char* section, const char* key, const char* value) {
        auto e = std::make_unique<ScriptIniEntry>();
        e->IniFile = file;
        e->Section = section;
        e->Key = key;
        e->Value = value;
        return e;
    };
    IniEntryList list;
    EXPECT_TRUE(list.Insert(entry("WIN.INI", "B", "K", "1")));
    EXPECT_TRUE(list.Insert(entry("WIN.INI", "A", "Z", "2")));
    EXPECT_TRUE(list.Insert(entry("APP.INI", "Z", "Z", "3")));
    EXPECT_TRUE(list.Insert(entry("WIN.INI", "A", "Y", "4")));
    // Same file, section and key apart from case, so it counts as equal. The value is no part of
    // the key, and 5 never enters the list.
    EXPECT_FALSE(list.Insert(entry("win.ini", "b", "k", "5")));
    std::vector<std::string> values;
    list.ForEach([&](const ScriptIniEntry& e) { values.push_back(e.Value.Str()); });
    EXPECT_EQ(values, (std::vector<std::string>{"3", "4", "2", "1"}));
}

TEST(SortedListTest, FullListGrowsByDeltaUpToTheMaximum) {
    // Starts at limit 2. The third insert raises it to 5 and the sixth to 8.
    DiskList list(2, 3, false);
    for (int i = 0; i < 6; ++i) {
        list.Insert(Disk(std::to_string(i).c_str()));
    }
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Limit(), 8);
    // With a delta of 0 a list that has reached its limit can never grow.
    DiskList fixed(1, 0, false);
    fixed.Insert(Disk("A"));
    EXPECT_FALSE(fixed.CanGrow());
}

TEST(SortedListDeathTest, ProgrammingErrorsEndTheProgram) {
    // The threadsafe style runs each death check in a fresh process that starts the test again, so
    // the list in this process still holds just A at each check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DiskList list(1, 0, false);
    list.Insert(Disk("A"));
    EXPECT_DEATH(list.At(1), "index out of range");
    EXPECT_DEATH(list.At(-1), "index out of range");
    EXPECT_DEATH(list.Insert(Disk("B")), "cannot grow");
}

TEST(SortedListTest, ListWithCountZeroConsumesItsDuplicatesByte) {
    // An empty list with duplicates 1, then a word that must still be read.
    std::string bytes = Bytes().W(103).List(0, 4, 2).B(1).W(0xBEEF).str();
    MemorySource source(bytes);
    ObjectStream s(source, ScriptTypes());
    auto list = s.ReadObjectOf<DiskList>(RecordKind::DiskList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(list->Duplicates());
    EXPECT_EQ(list->Limit(), 4);
    EXPECT_EQ(list->Delta(), 2);
    // Were the duplicates byte left unread, this word would begin one byte early and come out as
    // 0xEF01.
    EXPECT_EQ(s.ReadWord(), 0xBEEF);
    EXPECT_EQ(s.StreamState(), kStreamOk);
}

// The reader does not sort. A limit of 1 below a count of 2 is raised to 2, and a limit of 32000
// is lowered to kMaxListItems.
TEST(SortedListTest, ReaderKeepsTheStoredOrderAndClampsTheLimit) {
    // Out of key order, limit below count: kept as stored, limit raised.
    Bytes b;
    b.W(103).List(2, 1, 5);
    b.W(101).S("Z").S("");
    b.W(101).S("A").S("");
    b.B(0);
    MemorySource source(b.str());
    ObjectStream s(source, ScriptTypes());
    auto list = s.ReadObjectOf<DiskList>(RecordKind::DiskList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->At(0).DiskId.View(), "Z");
    EXPECT_EQ(list->At(1).DiskId.View(), "A");
    EXPECT_EQ(list->Limit(), 2);

    std::string big = Bytes().W(103).List(0, 32000, 5).B(0).str();
    MemorySource bigSource(big);
    ObjectStream bs(bigSource, ScriptTypes());
    auto bigList = bs.ReadObjectOf<DiskList>(RecordKind::DiskList);
    ASSERT_NE(bigList, nullptr);
    EXPECT_EQ(bigList->Limit(), kMaxListItems);
}

TEST(SortedListTest, CountOutOfRangeOrWrongItemTypeIsDamaged) {
    struct Case {
        const char* What;
        std::string Bytes;
        int16_t Info;
    };
    // A bad count reports the list's own type, 103, while a bad item reports the type word found
    // in its place. The bytes of the third case end right after the word 102, so the item must be
    // refused by its type before any of its body is read.
    std::vector<Case> cases = {
        {"negative count", Bytes().W(103).List(-1, 0, 0).B(0).str(), 103},
        {"count above the maximum", Bytes().W(103).List(16381, 16381, 0).B(0).str(), 103},
        {"file in a disk list", Bytes().W(103).List(1, 1, 0).W(102).str(), 102},
        {"no object as an item", Bytes().W(103).List(1, 1, 0).W(0).B(0).str(), 0},
    };
    for (const Case& c : cases) {
        MemorySource source(c.Bytes);
        ObjectStream s(source, ScriptTypes());
        s.ReadObject(RecordKind::DiskList);
        EXPECT_EQ(s.StreamState(), kStreamUnknownType) << c.What;
        EXPECT_EQ(s.ErrorInfo(), c.Info) << c.What;
    }
}

}  // namespace
