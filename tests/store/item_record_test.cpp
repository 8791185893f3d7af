/*
 * Checks how a text item is laid out as bytes in the data file and read back. A record is a
 * 13-byte header and five blocks, each a four-byte count with its data; the header's figure covers
 * the blocks alone. Tests write an item through a RawFile over an in-memory file system, then
 * compare the bytes or read them into a second item. Damaged bytes are put in the file from
 * outside. SoundTextRecordLength, which works on bytes in memory, is held to the verdicts of
 * TextItem::Read.
 */
#include "store/item_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/files/memory_file_system.h"

namespace {

using namespace std::string_literals;

// The blocks take (4+6)+(4+1)+(4+1)+(4+9)+(4+4) = 41 bytes, the 0x29 in the header; with the
// header's 13 that makes 54. The s suffix keeps the embedded NULs. The pieces stay apart because a
// hex escape takes in every hex digit after it: \x08 would swallow the C and F of the type name.
const std::string kHelloRecord =
    "\x08"s
    "CF_TEXT\0"s
    "\x29\0\0\0"s
    "\x06\0\0\0"s
    "Hello\0"s
    "\x01\0\0\0\0"s
    "\x01\0\0\0\0"s
    "\x09\0\0\0"s
    "12/24/93\0"s
    "\x04\0\0\0"s
    "abc\0"s;

// strcpy checks no widths, so each argument must fit its field together with the NUL.
ItemFields Fields(const char* subject, const char* source, const char* author, const char* date,
                  const char* text) {
    ItemFields f{};
    std::strcpy(f.Subject, subject);
    std::strcpy(f.Source, source);
    std::strcpy(f.Author, author);
    std::strcpy(f.Date, date);
    std::strcpy(f.Text, text);
    return f;
}

class ItemRecordTest : public ::testing::Test {
  protected:
    MemoryFileSystem io_;
    RawFile file_{"data.CDF", &io_};
    // Flushes first, so that bytes still waiting in file_ are part of what is compared.
    std::string Bytes() {
        file_.Flush();
        return io_.Contents("data.CDF");
    }
    // The contents change behind the RawFile's back, so it is closed before and opened anew after,
    // and nothing read earlier can answer for the new bytes. Close also empties the name, so
    // SwitchTo has to give it again.
    void Put(const std::string& bytes) {
        file_.Close();
        io_.SetContents("data.CDF", bytes);
        file_.SwitchTo("data.CDF");
    }
};

TEST_F(ItemRecordTest, HelloRecordIsFiftyFourBytes) {
    TextItem item;
    item.SetFields(Fields("Hello", "", "", "12/24/93", "abc"));
    // Size counts the strings with their NULs, 6+1+1+9+4 = 21; after a write RecordSize also has
    // the five four-byte counts, 41.
    EXPECT_EQ(item.Size(), 21);
    EXPECT_EQ(item.Write(file_), 0);
    EXPECT_EQ(item.RecordSize, 41);
    EXPECT_EQ(Bytes(), kHelloRecord);
    EXPECT_EQ(kHelloRecord.size(), 54u);
}

TEST_F(ItemRecordTest, RecordsAreAppendedBackToBack) {
    TextItem item;
    item.SetFields(Fields("Hello", "", "", "12/24/93", "abc"));
    EXPECT_EQ(item.Write(file_), 0);
    item.SetFields(Fields("Second", "src", "me", "01/02/94", ""));
    EXPECT_EQ(item.Write(file_), 54);
    // An empty text is a 5-byte block at the very end.
    EXPECT_EQ(Bytes().substr(Bytes().size() - 5), "\x01\0\0\0\0"s);
}

// The figure in the record is the size of what follows it, also when an item
// is written again without being refilled.
TEST_F(ItemRecordTest, RewrittenItemKeepsItsRecordSize) {
    TextItem item;
    item.SetFields(Fields("Hello", "", "", "12/24/93", "abc"));
    item.Write(file_);
    // Adding the 20 bytes of counts to the figure left by the first write would store 61 here.
    EXPECT_EQ(item.Write(file_), 54);
    EXPECT_EQ(item.RecordSize, 41);
    EXPECT_EQ(Bytes(), kHelloRecord + kHelloRecord);
    TextItem back;
    ASSERT_TRUE(back.Read(file_, 0));
    EXPECT_EQ(back.Write(file_), 108);
    EXPECT_EQ(Bytes(), kHelloRecord + kHelloRecord + kHelloRecord);
}

TEST_F(ItemRecordTest, ReadGivesBackEveryField) {
    TextItem item;
    item.SetFields(Fields("First", "a", "b", "c", "one"));
    item.Write(file_);
    item.SetFields(Fields("Subject", "Source", "Author", "12/24/93", "line 1\r\nline 2"));
    // The record before this one takes 13+20+16 = 49 bytes, so the read has to honour an offset
    // other than 0.
    int32_t offset = item.Write(file_);

    TextItem back;
    ASSERT_TRUE(back.Read(file_, offset));
    EXPECT_STREQ(back.Subject, "Subject");
    EXPECT_STREQ(back.Source, "Source");
    EXPECT_STREQ(back.Author, "Author");
    EXPECT_STREQ(back.Date, "12/24/93");
    EXPECT_STREQ(back.Text, "line 1\r\nline 2");
    EXPECT_EQ(back.RecordSize, item.RecordSize);
    EXPECT_EQ(file_.Position(), file_.Length());
    char text[kTextWidth];
    back.GetText(text, sizeof(text));
    EXPECT_STREQ(text, "line 1\r\nline 2");
}

TEST_F(ItemRecordTest, ClearedItemIsEmptyText) {
    TextItem item;
    item.SetFields(Fields("s", "o", "a", "d", "t"));
    item.SetType("OTHER");
    item.Clear();
    for (const char* field : {item.Subject, item.Source, item.Author, item.Date, item.Text}) {
        EXPECT_STREQ(field, "");
    }
    EXPECT_STREQ(item.TypeName, "CF_TEXT");
    EXPECT_EQ(item.RecordSize, 5);
    EXPECT_EQ(TextItem().RecordSize, 5);
}

TEST_F(ItemRecordTest, SetFieldsCutsEveryFieldToItsWidth) {
    ItemFields f;
    std::memset(&f, 'x', sizeof(f));  // nothing terminated
    TextItem item;
    item.SetFields(f);
    EXPECT_EQ(std::strlen(item.Subject), 24u);
    EXPECT_EQ(std::strlen(item.Source), 24u);
    EXPECT_EQ(std::strlen(item.Author), 24u);
    EXPECT_EQ(std::strlen(item.Date), 8u);
    EXPECT_EQ(std::strlen(item.Text), 2047u);
    EXPECT_EQ(item.Size(), 25 * 3 + 9 + 2048);

    StoreItemFields store;
    std::memset(&store, 'y', sizeof(store));
    item.SetFields(store);
    EXPECT_EQ(std::strlen(item.Text), 2047u);
}

TEST_F(ItemRecordTest, FillIndexEntryTakesSubjectTypeAndOffset) {
    TextItem item;
    item.SetFields(Fields("Hello", "", "", "", ""));
    IndexEntry entry;
    item.FillIndexEntry(entry, 54);
    EXPECT_STREQ(entry.Subject, "Hello");
    EXPECT_STREQ(entry.TypeName, "CF_TEXT");
    EXPECT_EQ(entry.Offset, 54);
}

TEST_F(ItemRecordTest, DamagedRecordsReadAsUnsoundAndEmpty) {
    std::string oversize = kHelloRecord;
    oversize[13] = '\x30';  // Subject block of 48 bytes for a 25-byte field
    // The first 46 bytes end just before the text block's count, which becomes 65535. Enough bytes
    // follow it, so the refusal comes from the field's width and not from a cut.
    std::string hugeText =
        kHelloRecord.substr(0, 46) + "\xff\xff\x00\x00"s + std::string(70000, 'z');
    std::string wrongType = kHelloRecord;
    wrongType[3] = 'X';
    const struct {
        const char* What;
        std::string Bytes;
        int32_t Offset;
    } cases[] = {
        {"wrong type name", wrongType, 0},           {"block larger than its field", oversize, 0},
        {"text larger than its field", hugeText, 0}, {"negative offset", kHelloRecord, -1},
        {"offset past the end", kHelloRecord, 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Put(c.Bytes);
        TextItem item;
        item.SetFields(Fields("stale", "stale", "stale", "stale", "stale"));
        EXPECT_FALSE(item.Read(file_, c.Offset));
        for (const char* field : {item.Subject, item.Source, item.Author, item.Date, item.Text}) {
            EXPECT_STREQ(field, "");
        }
        EXPECT_STREQ(item.TypeName, "CF_TEXT");
        // Five NULs and five counts, 5+20, where Clear alone leaves 5.
        EXPECT_EQ(item.RecordSize, 25);
    }
}

// The walk's reading in place must take exactly the records that
// TextItem::Read takes with the size figure and the end agreeing, the same
// Subject with them: held to it over every byte of a few records changed,
// and every cut.
TEST_F(ItemRecordTest, ReadingInPlaceAgreesWithReadOverEveryDamage) {
    // The yardstick: a record is sound when the header's figure, the size worked out from the
    // fields and the bytes consumed all agree. Hello stores 41, so its length is 13+41 = 54; an
    // unsound record gives -1.
    auto byRead = [&](const std::string& bytes, std::string* subject) -> int32_t {
        Put(bytes);
        const int32_t stored = file_.ReadHeaderAt(kTextTypeName, 0);
        TextItem item;
        if (stored <= 0 || !item.Read(file_, 0) || item.RecordSize != stored ||
            file_.Position() != kTextHeaderSize + static_cast<int64_t>(stored)) {
            return -1;
        }
        *subject = item.Subject;
        return kTextHeaderSize + stored;
    };
    // Only the two low bytes of the count are filled, so the data must stay below 65536 bytes.
    auto block = [](const std::string& bytes) {
        const auto n = static_cast<uint32_t>(bytes.size());
        return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), '\0', '\0'} +
               bytes;
    };
    auto record = [&](const std::string& blocks) {
        const auto n = static_cast<uint32_t>(blocks.size());
        return "\x08"s + "CF_TEXT\0"s +
               std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), '\0', '\0'} +
               blocks;
    };
    TextItem full;
    full.SetFields(Fields("abcdefghijklmnopqrstuvwx", "s", "a", "12/24/93", ""));
    std::memset(full.Text, 't', kTextWidth - 1);
    full.Text[kTextWidth - 1] = '\0';
    Put("");
    full.Write(file_);
    // The last record in the list stores 3+0+3+1+2 = 9 data bytes and its fields keep 3+1+2+1+2 =
    // 9, so the figure of 29 holds either way and both readers must take it.
    const std::string records[] = {
        kHelloRecord,
        Bytes(),
        // A block as wide as its field keeps one byte less.
        record(block("abcdefghijklmnopqrstuvwxy") + block(""s + '\0') + block(""s + '\0') +
               block(""s + '\0') + block(""s + '\0')),
        // An empty block (one byte short of what its field keeps) and one
        // with a byte after its NUL (one byte long): the sums agree.
        record(block("ab\0"s) + block("") + block("c\0d"s) + block(""s + '\0') + block("x\0"s)),
    };
    for (const std::string& sound : records) {
        std::string soundSubject;
        ASSERT_EQ(byRead(sound, &soundSubject), static_cast<int32_t>(sound.size()));
        std::vector<std::string> damaged;
        for (size_t cut = 0; cut <= sound.size(); ++cut) {
            damaged.push_back(sound.substr(0, cut));
        }
        // The start of a further header behind the record must not matter to either reader.
        damaged.push_back(sound + "\x08"s + "CF_TEXT"s);
        // This thins out the 2119-byte record alone: positions 200 to 2078 are skipped, the first
        // 200 and the last 40 are tried. For the shorter records ends[0] is their size and nothing
        // is skipped.
        const size_t ends[] = {std::min<size_t>(sound.size(), 200), sound.size()};
        for (size_t at = 0; at < sound.size(); ++at) {
            if (at >= ends[0] && at + 40 < ends[1]) {
                continue;  // the middle of a long text: all alike
            }
            // In the top byte of a count 0xff makes the number negative and 0x7f makes it huge;
            // inside a string a 0 ends it early.
            for (const char value : {'\0', '\x01', '\x7f', '\xff', 't'}) {
                std::string bytes = sound;
                bytes[at] = value;
                damaged.push_back(bytes);
                bytes[at] = static_cast<char>(sound[at] + 1);
                damaged.push_back(bytes);
            }
        }
        for (const std::string& bytes : damaged) {
            std::string expected;
            const int32_t want = byRead(bytes, &expected);
            char subject[kSubjectWidth];
            const int32_t got = SoundTextRecordLength(bytes, subject);
            ASSERT_EQ(got, want) << testing::PrintToString(bytes.substr(0, 80));
            if (got >= 0) {
                ASSERT_EQ(std::string(subject), expected);
            }
        }
    }
}

TEST_F(ItemRecordTest, EveryCutOfARecordIsUnsound) {
    // The longest cut, 53 bytes, lacks only the text's final NUL: the count still says 4 with 3
    // bytes left.
    for (size_t cut = 0; cut < kHelloRecord.size(); ++cut) {
        SCOPED_TRACE(cut);
        Put(kHelloRecord.substr(0, cut));
        TextItem item;
        EXPECT_FALSE(item.Read(file_, 0));
    }
    Put(kHelloRecord);
    TextItem item;
    EXPECT_TRUE(item.Read(file_, 0));
}

}  // namespace
