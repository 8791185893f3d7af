/*
 * Turns items into records of the data file and back: a header holding a size figure, then one
 * counted block per field. Blocks carry no field name, so Write, Read and SoundTextRecordLength
 * must keep the same field order. TextItem extends the base record by adding its Text block after
 * the four base blocks.
 */
#include "store/item_record.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

#include "store/field_copy.h"

namespace {

// Looks at no more than width - 1 bytes, so a field without a terminator is still measured within
// its bounds. "Hi" counts 3, an empty field 1.
int32_t StringSize(const char* field, size_t width) {
    return static_cast<int32_t>(strnlen(field, width - 1)) + 1;
}

}  // namespace

ItemRecord::ItemRecord() {
    TypeName[0] = Subject[0] = Source[0] = Author[0] = Date[0] = '\0';
    // Virtual calls do not reach a derived class from a constructor; the qualified name makes that
    // plain, and TextItem sets its own figure afterwards.
    RecordSize = ItemRecord::Size();
}

void ItemRecord::Clear() {
    TypeName[0] = Subject[0] = Source[0] = Author[0] = Date[0] = '\0';
}

int32_t ItemRecord::Size() const {
    return StringSize(Subject, sizeof(Subject)) + StringSize(Source, sizeof(Source)) +
           StringSize(Author, sizeof(Author)) + StringSize(Date, sizeof(Date));
}

// Size() is virtual, so for a TextItem the header already counts Text, whose block TextItem::Write
// adds after this returns. With Subject "Hi", Text "abc" and the rest empty, Size() is 3 + 1 + 1 +
// 1 + 4 = 10 and the figure is 30.
int32_t ItemRecord::Write(RawFile& file) {
    // Always the size of what follows the figure, however often this runs.
    RecordSize = Size() + kItemBlockCounts;
    TypeName[sizeof(TypeName) - 1] = '\0';
    int32_t offset = file.AppendHeader(TypeName, RecordSize);
    if (offset < 0) {
        return -1;
    }
    file.WriteStringBlock(Subject, sizeof(Subject) - 1);
    file.WriteStringBlock(Source, sizeof(Source) - 1);
    file.WriteStringBlock(Author, sizeof(Author) - 1);
    file.WriteStringBlock(Date, sizeof(Date) - 1);
    return offset;
}

bool ItemRecord::Read(RawFile& file, int32_t offset) {
    const bool sound = ReadFields(file, offset);
    RecordSize = Size() + kItemBlockCounts;
    return sound;
}

bool ItemRecord::ReadFields(RawFile& file, int32_t offset) {
    TypeName[sizeof(TypeName) - 1] = '\0';
    // Each block is read from where the one before ended, so the chain stops at the first failure.
    bool sound = file.ReadHeaderAt(TypeName, offset) != 0 &&
                 file.ReadStringBlock(Subject, sizeof(Subject)) >= 0 &&
                 file.ReadStringBlock(Source, sizeof(Source)) >= 0 &&
                 file.ReadStringBlock(Author, sizeof(Author)) >= 0 &&
                 file.ReadStringBlock(Date, sizeof(Date)) >= 0;
    if (!sound) {
        // A late failure leaves earlier fields filled; emptying them all avoids a half-read item.
        Subject[0] = Source[0] = Author[0] = Date[0] = '\0';
    }
    return sound;
}

void ItemRecord::SetType(const char* name) {
    CopyField(TypeName, sizeof(TypeName), name);
}

void ItemRecord::FillIndexEntry(IndexEntry& entry, int32_t offset) const {
    entry.SetSubject(Subject);
    entry.SetTypeName(TypeName);
    entry.Offset = offset;
}

void ItemRecord::SetBaseFields(const char* subject, const char* source, const char* author,
                               const char* date) {
    // The last argument limits how far the source is read, so a full buffer field needs no
    // terminator.
    CopyField(Subject, sizeof(Subject), subject, kSubjectWidth);
    CopyField(Source, sizeof(Source), source, kSourceWidth);
    CopyField(Author, sizeof(Author), author, kAuthorWidth);
    CopyField(Date, sizeof(Date), date, kDateWidth);
}

TextItem::TextItem() {
    CopyField(TypeName, sizeof(TypeName), kTextTypeName);
    Text[0] = '\0';
    RecordSize = TextItem::Size();
}

void TextItem::Clear() {
    ItemRecord::Clear();
    Text[0] = '\0';
    // The base Clear empties TypeName, which Read needs to match the header.
    CopyField(TypeName, sizeof(TypeName), kTextTypeName);
    RecordSize = Size();
}

int32_t TextItem::Size() const {
    return ItemRecord::Size() + StringSize(Text, sizeof(Text));
}

int32_t TextItem::Write(RawFile& file) {
    int32_t offset = ItemRecord::Write(file);
    if (offset < 0) {
        return -1;
    }
    file.WriteStringBlock(Text, sizeof(Text) - 1);
    return offset;
}

bool TextItem::Read(RawFile& file, int32_t offset) {
    // The size is set once, from the text read here.
    bool sound = ReadFields(file, offset) && file.ReadStringBlock(Text, sizeof(Text)) >= 0;
    if (!sound) {
        // Text may fail after the four base fields were read well, so all five are emptied here.
        Subject[0] = Source[0] = Author[0] = Date[0] = Text[0] = '\0';
    }
    RecordSize = Size() + kItemBlockCounts;
    return sound;
}

void TextItem::GetText(char* out, size_t capacity) const {
    CopyField(out, capacity, Text);
}

void TextItem::SetFieldsFrom(const char* subject, const char* source, const char* author,
                             const char* date, const char* text, size_t text_size) {
    SetBaseFields(subject, source, author, date);
    // The source buffer may be shorter than Text; text_size keeps the read inside it.
    CopyField(Text, sizeof(Text), text, text_size);
    RecordSize = Size();
}

// `subject` is written before the later fields are checked, so its content counts only when the
// result is not -1.
int32_t SoundTextRecordLength(std::string_view bytes, char* subject) {
    // The length byte is not read; the name must be "CF_TEXT" and its NUL.
    constexpr std::string_view kName(kTextTypeName, sizeof kTextTypeName);
    if (bytes.size() < static_cast<size_t>(kTextHeaderSize) ||
        bytes.substr(1, kName.size()) != kName) {
        return -1;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto stored = static_cast<int32_t>(GetLe32(p + 1 + kName.size()));
    if (stored <= 0) {
        return -1;
    }
    // Each field keeps at most width - 1 bytes up to its first NUL; the
    // figure counts what the fields keep, the blocks what they hold.
    static constexpr int32_t kWidths[5] = {kSubjectWidth, kSourceWidth, kAuthorWidth, kDateWidth,
                                           kTextWidth};
    size_t at = kTextHeaderSize;
    int32_t kept = kItemBlockCounts;
    for (int field = 0; field < 5; ++field) {
        // `at` never passes bytes.size(), so this unsigned subtraction cannot wrap.
        if (bytes.size() - at < 4) {
            return -1;
        }
        const auto count = static_cast<int32_t>(GetLe32(p + at));
        at += 4;
        if (count < 0 || count > kWidths[field] || bytes.size() - at < static_cast<size_t>(count)) {
            return -1;
        }
        // A block as long as its field's full width keeps one byte less, leaving room for the
        // terminator.
        const size_t keep = strnlen(bytes.data() + at, std::min(count, kWidths[field] - 1));
        if (field == 0) {
            std::memcpy(subject, bytes.data() + at, keep);
            subject[keep] = '\0';
        }
        kept += static_cast<int32_t>(keep) + 1;
        at += static_cast<size_t>(count);
    }
    // The figure must match both sums. With the other blocks exact, a 5-byte block holding "Hi", a
    // NUL and two more bytes keeps 3 but spans 5, so no figure fits both and the record is
    // refused.
    const auto length = static_cast<int64_t>(at);
    return kept == stored && length == kTextHeaderSize + static_cast<int64_t>(stored)
               ? static_cast<int32_t>(length)
               : -1;
}
