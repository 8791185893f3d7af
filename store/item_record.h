// An item in memory: four short fields and the name of its kind
// (ItemRecord), and the text item of kind "CF_TEXT" (TextItem). A record in
// the data file is a header record named after TypeName whose value is
// RecordSize, then one string block per field in field order
// (docs/data-file.md). Every copy into a field is cut to its width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/index_entry.h"
#include "store/raw_file.h"
#include "store/store_format.h"

// The flat buffer through which dialogs hand an item's fields over; fields
// in order, no gaps. The store dialog uses a 2047-byte text.
template <size_t TextSize>
struct BasicItemFields {
    char Subject[kSubjectWidth];
    char Source[kSourceWidth];
    char Author[kAuthorWidth];
    char Date[kDateWidth];
    char Text[TextSize];
};
using ItemFields = BasicItemFields<kTextWidth>;
using StoreItemFields = BasicItemFields<kStoreTextWidth>;

class ItemRecord {
  public:
    char TypeName[kTypeNameWidth];
    char Subject[kSubjectWidth];
    char Source[kSourceWidth];
    char Author[kAuthorWidth];
    char Date[kDateWidth];
    int32_t RecordSize = 0;

    // Every field empty, RecordSize := Size().
    ItemRecord();
    virtual ~ItemRecord() = default;

    // TypeName and the four fields become "".
    virtual void Clear();
    // Appends the record at the end of `file`; returns its offset (-1 when
    // nothing could be written). RecordSize := Size() + 20 first: the figure
    // in the record is always the size of what follows it.
    virtual int32_t Write(RawFile& file);
    // Reads the record at `offset` by this item's TypeName. True when the
    // header matched and every block fit its field and was read whole; on
    // false the fields are empty (TypeName kept). Either way RecordSize :=
    // Size() + 20, and the position is after what was read, so after a true
    // result it is the end of the record.
    virtual bool Read(RawFile& file, int32_t offset);
    // Sum of length + 1 over the four fields (block counts not included).
    virtual int32_t Size() const;

    void SetType(const char* name);
    // The entry for this item: Subject, TypeName and `offset`.
    void FillIndexEntry(IndexEntry& entry, int32_t offset) const;

  protected:
    // Read without setting RecordSize: the header and the four blocks, the
    // fields emptied when that fails.
    bool ReadFields(RawFile& file, int32_t offset);
    // Copies the four fields, each cut to its width.
    void SetBaseFields(const char* subject, const char* source, const char* author,
                       const char* date);
};

class TextItem : public ItemRecord {
  public:
    char Text[kTextWidth];

    // TypeName "CF_TEXT", every string empty, RecordSize := Size().
    TextItem();

    // Strings empty, TypeName "CF_TEXT", RecordSize := Size().
    void Clear() override;
    int32_t Write(RawFile& file) override;
    bool Read(RawFile& file, int32_t offset) override;
    // The base Size plus length of Text + 1.
    int32_t Size() const override;

    // Copies the five fields from a dialog buffer (each cut to its width and
    // to the buffer's own), then RecordSize := Size().
    template <size_t TextSize>
    void SetFields(const BasicItemFields<TextSize>& fields) {
        SetFieldsFrom(fields.Subject, fields.Source, fields.Author, fields.Date, fields.Text,
                      TextSize);
    }
    // Copies Text into `out` (`capacity` bytes), cut to fit, terminated.
    void GetText(char* out, size_t capacity) const;

  private:
    void SetFieldsFrom(const char* subject, const char* source, const char* author,
                       const char* date, const char* text, size_t text_size);
};

// The most bytes a sound "CF_TEXT" record spans: its header, five block
// counts and every field full.
inline constexpr int32_t kMaxTextRecordSize = kTextHeaderSize + kItemBlockCounts + kSubjectWidth +
                                              kSourceWidth + kAuthorWidth + kDateWidth + kTextWidth;

// The whole, sound "CF_TEXT" record at the start of `bytes`, judged as
// TextItem::Read would read it from a file holding `bytes`, with its size
// figure agreeing with its blocks: answers its length and puts its Subject
// into `subject` (kSubjectWidth bytes, terminated); -1 when there is none.
// A walk over the data file reads its records this way, without copying
// each field out.
int32_t SoundTextRecordLength(std::string_view bytes, char* subject);
