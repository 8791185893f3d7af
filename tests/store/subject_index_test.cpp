/*
 * Checks a table of subjects and offsets kept in an index file: adding, finding, growth, saving,
 * and loading files that are whole, cut short or damaged. The helpers build index bytes by hand,
 * so loading is tested against the byte layout itself and not just against what Save writes. The
 * fixture pairs a SubjectIndex with a file held in memory; one test uses a real file instead. Save
 * empties the table, so a test that looks up entries after saving has to load the file first.
 */
#include "store/subject_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/files/memory_file_system.h"
#include "temp_dir.h"

namespace {

using namespace std::string_literals;

// The expected file for one entry, byte for byte. The total, 0x2a, counts what follows it: 6 bytes
// each for the count and capacity blocks, 10 for the subject, 12 for the type name and 8 for the
// offset make 42. With the 22 bytes up to the end of the total that is 64. The s suffix keeps the
// embedded NULs, which a plain literal would lose on becoming a string.
const std::string kHelloIndex =
    "\x11"s
    "SNIP VAULT INDEX\0"s
    "\x2a\0\0\0"s
    "\x02\0\0\0"s
    "\x01\0"s
    "\x02\0\0\0"s
    "\x32\0"s
    "\x06\0\0\0"s
    "Hello\0"s
    "\x08\0\0\0"s
    "CF_TEXT\0"s
    "\x04\0\0\0"s
    "\0\0\0\0"s;

IndexEntry Entry(const std::string& subject, int32_t offset = 0) {
    IndexEntry e;
    e.SetSubject(subject.c_str());
    e.SetTypeName("CF_TEXT");
    e.Offset = offset;
    return e;
}

// Low byte first. A negative value comes out in two's complement: -3 gives FD FF, which is how a
// damaged file gets its negative count.
std::string Le16(int v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}
std::string Le32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
}
// A block is its byte count in four bytes, then the bytes: Block(Le16(50)) is 02 00 00 00 32 00.
std::string Block(const std::string& bytes) {
    return Le32(static_cast<int32_t>(bytes.size())) + bytes;
}
// The closing NUL counts towards the block's size, so "a" becomes 02 00 00 00 61 00.
std::string StringBlock(const std::string& s) {
    return Block(s + '\0');
}

// An index file by hand: the header, Count and Capacity blocks, then `body`.
std::string IndexFile(int count, int capacity, const std::string& body) {
    // The total stays 12, the size of the count and capacity blocks, whatever the body holds. The
    // "sound" case expects both its entries from such a file, so loading must not depend on the
    // total covering them.
    return "\x11"s
           "SNIP VAULT INDEX\0"s +
           Le32(12) + Block(Le16(count)) + Block(Le16(capacity)) + body;
}
std::string EntryBytes(const std::string& subject, int32_t offset) {
    return StringBlock(subject) + StringBlock("CF_TEXT") + Block(Le32(offset));
}

class SubjectIndexTest : public ::testing::Test {
  protected:
    // Declared before file_, which keeps to its address: members are destroyed in reverse order,
    // so the file system outlives the file.
    MemoryFileSystem io_;
    RawFile file_{"v.NDX", &io_};
    SubjectIndex index_;

    std::string Bytes() { return io_.Contents("v.NDX"); }
    void Put(const std::string& bytes) {
        // Closed first, so that file_ is not open while its contents are replaced underneath it.
        file_.Close();
        io_.SetContents("v.NDX", bytes);
        file_.SwitchTo("v.NDX");
    }
    void Load(const std::string& bytes) {
        Put(bytes);
        index_.Load(file_);
    }
    std::vector<std::string> Subjects() const {
        std::vector<std::string> list;
        index_.FillList(&list);
        return list;
    }
    // Must hold after a load, however damaged the file. Looking up an entry's subject has to give
    // that entry's own offset, which fails if two entries share a subject but differ in offset.
    void ExpectConsistent() const {
        EXPECT_GE(index_.Count(), 0);
        EXPECT_LE(index_.Count(), index_.Capacity());
        EXPECT_EQ(index_.Entries().size(), static_cast<size_t>(index_.Count()));
        for (const IndexEntry& e : index_.Entries()) {
            EXPECT_EQ(index_.Find(e.Subject), e.Offset);
            EXPECT_GE(e.Offset, 0);
        }
    }
};

TEST_F(SubjectIndexTest, SingleEntryIndexIsSixtyFourBytes) {
    index_.Add(Entry("Hello", 0));
    EXPECT_TRUE(index_.Save(file_));
    EXPECT_EQ(Bytes(), kHelloIndex);
    EXPECT_EQ(kHelloIndex.size(), 64u);
    EXPECT_EQ(index_.Count(), 0);  // Save empties the table
    EXPECT_FALSE(index_.Modified());
}

TEST_F(SubjectIndexTest, LoadGivesBackTheSavedTable) {
    Load(kHelloIndex);
    EXPECT_EQ(index_.Count(), 1);
    EXPECT_EQ(index_.Capacity(), 50);
    EXPECT_FALSE(index_.Modified());
    EXPECT_STREQ(index_.Entries()[0].Subject, "Hello");
    EXPECT_STREQ(index_.Entries()[0].TypeName, "CF_TEXT");
    EXPECT_EQ(index_.Find("Hello"), 0);
}

TEST_F(SubjectIndexTest, EmptyOrForeignFileLoadsAnEmptyTable) {
    for (const std::string& bytes : {""s,
                                     "\x11"s
                                     "SNIP VAULT INDEY\0"s +
                                         Le32(12),
                                     "junk"s}) {
        // Fills and marks the table first, so the checks below show that a load which finds
        // nothing still clears the old entry and the modified flag.
        index_.Add(Entry("x"));
        Load(bytes);
        EXPECT_EQ(index_.Count(), 0);
        EXPECT_EQ(index_.Capacity(), 50);
        EXPECT_FALSE(index_.Modified());
    }
}

TEST_F(SubjectIndexTest, AddAppendsAndMarksModified) {
    EXPECT_EQ(index_.Add(Entry("one", 0)), 1);
    EXPECT_EQ(index_.Count(), 1);
    EXPECT_TRUE(index_.Modified());
    EXPECT_EQ(index_.Add(Entry("two", 54)), 1);
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(SubjectIndexTest, CapacityGrowsInStepsOfFifty) {
    for (int i = 0; i < 50; ++i) {
        index_.Add(Entry("s" + std::to_string(i), i));
    }
    EXPECT_EQ(index_.Capacity(), 50);
    // The 51st entry does not fit in 50 slots and brings 50 more. The loop after it checks that
    // the earlier entries kept their order and offsets through the growth.
    index_.Add(Entry("s50", 50));
    EXPECT_EQ(index_.Capacity(), 100);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(std::string(index_.Entries()[i].Subject), "s" + std::to_string(i));
        EXPECT_EQ(index_.Find("s" + std::to_string(i)), i);
    }
    for (int i = 51; i <= 100; ++i) {
        index_.Add(Entry("s" + std::to_string(i), i));
    }
    EXPECT_EQ(index_.Count(), 101);
    EXPECT_EQ(index_.Capacity(), 150);
}

TEST_F(SubjectIndexTest, SubjectsAreUniqueExactlyAndCaseSensitively) {
    index_.Add(Entry("Hello", 0));
    // A refused duplicate returns 0 and leaves the first offset in place, 0 and not 99.
    EXPECT_EQ(index_.Add(Entry("Hello", 99)), 0);
    EXPECT_EQ(index_.Count(), 1);
    EXPECT_EQ(index_.Find("Hello"), 0);
    EXPECT_EQ(index_.Add(Entry("hello", 54)), 1);
    EXPECT_EQ(index_.Add(Entry("Hello ", 108)), 1);
    EXPECT_EQ(index_.Find("hello"), 54);
    EXPECT_EQ(index_.Find("Hello "), 108);
}

// Offset 0 is a valid result, so a missing subject needs a value outside the range of offsets.
TEST_F(SubjectIndexTest, FindOfAMissingSubjectIsMinusOne) {
    EXPECT_EQ(index_.Find("Hello"), -1);
    EXPECT_EQ(index_.Find(""), -1);
    index_.Add(Entry("Hello", 7));
    EXPECT_EQ(index_.Find("Hell"), -1);
    EXPECT_EQ(index_.Find("Hello!"), -1);
    EXPECT_EQ(index_.Find(std::string(100, 'H')), -1);
}

TEST_F(SubjectIndexTest, SaveOfAnUnmodifiedTableLeavesTheFileAlone) {
    Load(kHelloIndex);
    // With nothing to write, Save still reports success and still empties the table.
    EXPECT_TRUE(index_.Save(file_));
    EXPECT_EQ(Bytes(), kHelloIndex);
    EXPECT_EQ(io_.FileCount(), 1);
    EXPECT_EQ(index_.Count(), 0);
}

TEST_F(SubjectIndexTest, StoredCapacityIsKept) {
    for (int i = 0; i < 60; ++i) {
        index_.Add(Entry("s" + std::to_string(i), i * 54));
    }
    // Loading must take this 100 from the file and not fall back to the 50 of an empty table.
    EXPECT_EQ(index_.Capacity(), 100);
    index_.Save(file_);
    index_.Load(file_);
    EXPECT_EQ(index_.Count(), 60);
    EXPECT_EQ(index_.Capacity(), 100);
    EXPECT_EQ(index_.Find("s59"), 59 * 54);
    ExpectConsistent();
}

// 32767 is the largest value a signed two-byte count can hold. Steps of 50 reach 32750, and one
// more would give 32800, so the last step stops at 32767 instead.
TEST_F(SubjectIndexTest, AddRefusesPastTheLargestTable) {
    for (int i = 0; i < kIndexMaxEntries; ++i) {
        ASSERT_EQ(index_.Add(Entry(std::to_string(i), i)), 1);
    }
    EXPECT_EQ(index_.Count(), 32767);
    EXPECT_EQ(index_.Capacity(), 32767);
    EXPECT_EQ(index_.Add(Entry("one more", 1)), 0);
    EXPECT_EQ(index_.Count(), 32767);
    EXPECT_EQ(index_.Find("one more"), -1);

    EXPECT_TRUE(index_.Save(file_));
    index_.Load(file_);
    EXPECT_EQ(index_.Count(), 32767);
    EXPECT_EQ(index_.Capacity(), 32767);
    EXPECT_EQ(index_.Find("32766"), 32766);
}

// Runs on a real file. No ".new" file may remain, and the lock must cover the file now under that
// name: a second RawFile on the path finds it taken.
TEST_F(SubjectIndexTest, SaveReplacesTheFileAtomicallyAndKeepsItLocked) {
    TempDir dir;
    std::string path = dir.File("vault.NDX");
    RawFile file(path.c_str());
    index_.Add(Entry("Hello", 0));
    ASSERT_TRUE(index_.Save(file));
    EXPECT_EQ(ReadFileBytes(path), kHelloIndex);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    EXPECT_TRUE(file.HoldsLock());
    EXPECT_STREQ(file.FileName(), path.c_str());
    RawFile other(path.c_str());
    EXPECT_TRUE(other.LockedByOther());
    // The file is open on the new content: a second save works the same way.
    index_.Load(file);
    // The first save emptied the table, so without the load before this the second file would hold
    // "World" alone.
    index_.Add(Entry("World", 54));
    ASSERT_TRUE(index_.Save(file));
    index_.Load(file);
    EXPECT_EQ(index_.Find("World"), 54);
}

TEST_F(SubjectIndexTest, FailedSaveLeavesTheOldIndex) {
    Load(kHelloIndex);
    index_.Add(Entry("World", 54));
    // The new content cannot be moved into place. The old file must stay whole, with no second
    // file left behind and the lock kept, yet the table is emptied all the same, so "World" is
    // gone from memory too.
    io_.FailRename = true;
    EXPECT_FALSE(index_.Save(file_));
    EXPECT_EQ(Bytes(), kHelloIndex);
    EXPECT_EQ(io_.FileCount(), 1);
    EXPECT_EQ(index_.Count(), 0);
    EXPECT_TRUE(file_.HoldsLock());
}

TEST_F(SubjectIndexTest, SaveWithoutRoomForATemporaryRewritesInPlace) {
    Load(kHelloIndex);
    index_.Add(Entry("World", 54));
    // With no temporary to be had, Save writes into the open file itself. "World" adds blocks of
    // 10, 12 and 8 bytes, 30 in all, so the total goes from 42 to 72, or 0x48.
    io_.FailCreate = true;
    EXPECT_TRUE(index_.Save(file_));
    EXPECT_EQ(Bytes().substr(0, 22),
              "\x11"s
              "SNIP VAULT INDEX\0"s
              "\x48\0\0\0"s);  // Total 42 + 30
    EXPECT_EQ(io_.FileCount(), 1);
    index_.Load(file_);
    EXPECT_EQ(index_.Find("Hello"), 0);
    EXPECT_EQ(index_.Find("World"), 54);
}

TEST_F(SubjectIndexTest, SaveToAFileInUseWritesNothing) {
    Put(kHelloIndex);
    // Put left file_ holding the lock, so this second handle on the same name must be refused.
    RawFile other("v.NDX", &io_);
    ASSERT_TRUE(other.LockedByOther());
    index_.Add(Entry("World", 54));
    EXPECT_FALSE(index_.Save(other));
    EXPECT_EQ(Bytes(), kHelloIndex);
    EXPECT_EQ(io_.FileCount(), 1);
}

TEST_F(SubjectIndexTest, DamagedIndexLoadsTheSoundEntries) {
    const std::string ab = EntryBytes("a", 0) + EntryBytes("b", 54);
    // A block whose size does not suit its field ends the load, so "b" after the 30-character
    // subject is not read. A duplicate subject or a negative offset costs just that entry, and
    // later ones still load. A capacity that is negative or below the count gives way to 50, while
    // 0 with no entries is kept.
    const struct {
        const char* What;
        std::string Bytes;
        std::vector<std::string> Subjects;
        int Capacity;
    } cases[] = {
        {"sound", IndexFile(2, 50, ab), {"a", "b"}, 50},
        {"negative count", IndexFile(-3, 50, ab), {}, 50},
        {"count above capacity", IndexFile(2, 1, ab), {"a", "b"}, 50},
        {"count above the entries", IndexFile(9, 50, ab), {"a", "b"}, 50},
        {"negative capacity", IndexFile(2, -50, ab), {"a", "b"}, 50},
        {"capacity 0", IndexFile(0, 0, ""), {}, 0},
        {"count block too large",
         "\x11"s
         "SNIP VAULT INDEX\0"s +
             Le32(12) + Block("\x02\0\0\0"s) + Block(Le16(50)) + ab,
         {},
         50},
        {"subject larger than its field",
         IndexFile(3, 50,
                   EntryBytes("a", 0) + EntryBytes(std::string(30, 's'), 1) + EntryBytes("b", 54)),
         {"a"},
         50},
        {"type name larger than its field",
         IndexFile(2, 50,
                   EntryBytes("a", 0) + StringBlock("b") + StringBlock(std::string(20, 't')) +
                       Block(Le32(5))),
         {"a"},
         50},
        {"offset block of two bytes",
         IndexFile(2, 50,
                   EntryBytes("a", 0) + StringBlock("b") + StringBlock("CF_TEXT") + Block(Le16(5))),
         {"a"},
         50},
        {"duplicate subject",
         IndexFile(3, 50, EntryBytes("a", 0) + EntryBytes("a", 54) + EntryBytes("b", 108)),
         {"a", "b"},
         50},
        {"negative offset",
         IndexFile(2, 50, EntryBytes("a", -54) + EntryBytes("b", 54)),
         {"b"},
         50},
        {"huge block count",
         IndexFile(1, 50,
                   "\xff\xff\xff\x7f"s
                   "abc"s),
         {},
         50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Load(c.Bytes);
        EXPECT_EQ(Subjects(), c.Subjects);
        EXPECT_EQ(index_.Capacity(), c.Capacity);
        EXPECT_FALSE(index_.Modified());
        ExpectConsistent();
        // Entries()[0] is there to look at only when something was expected to load.
        if (c.Subjects.size() >= 1) {
            EXPECT_EQ(index_.Find(c.Subjects[0]), index_.Entries()[0].Offset);
        }
    }
}

TEST_F(SubjectIndexTest, EveryCutOfAnIndexLoadsAPrefix) {
    const std::vector<std::string> all = {"first", "second", "", "fourth item here", "fifth"};
    for (size_t i = 0; i < all.size(); ++i) {
        index_.Add(Entry(all[i], static_cast<int32_t>(i) * 100));
    }
    index_.Save(file_);
    const std::string whole = Bytes();
    // The file is 191 bytes: 34 up to the end of the capacity block, then 25 plus the subject's
    // length for each of five entries. The <= makes the last round load it whole.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        Load(whole.substr(0, cut));
        ExpectConsistent();
        std::vector<std::string> got = Subjects();
        // Has to stop the round on failure, because std::equal reads as many items from all as got
        // holds.
        ASSERT_LE(got.size(), all.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin()));
        if (cut == whole.size()) {
            EXPECT_EQ(got, all);
        }
        // After a cut the table still takes new subjects as usual.
        EXPECT_EQ(index_.Add(Entry("new", 1)), 1);
    }
}

}  // namespace
