// The subject index: a growable table of IndexEntry values in the order the
// items were stored, loaded from and saved to the index file
// (docs/index-file.md). Subjects are unique, compared whole, exactly and
// case-sensitively. A hash of the subjects beside the table makes Add and
// Find constant time; it never changes an observable result.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/index_entry.h"
#include "store/raw_file.h"
#include "store/store_format.h"

class SubjectIndex {
  public:
    // Empty: Count 0, Capacity 50, not modified.
    SubjectIndex();

    // Entries in use, 0 to 32 767.
    int16_t Count() const { return Count_; }
    // Slots as the file format records them: 50 when empty, as stored in a
    // loaded file, grown in steps of 50 (never past 32 767).
    int16_t Capacity() const { return Capacity_; }
    // True once an entry was added since the last Load, Save or Clear.
    bool Modified() const { return Modified_ != 0; }
    // The entries in use, in table order.
    std::span<const IndexEntry> Entries() const { return {Entries_.data(), Entries_.size()}; }

    // Adds the entry (Subject and TypeName cut to their widths) at the end.
    // Returns 1, or 0 with nothing changed when the subject is already
    // present or the table already holds 32 767 entries.
    int Add(IndexEntry entry);
    // Room for `count` entries in all, so that adding up to that many makes
    // no growth steps; nothing else changes.
    void Reserve(size_t count);
    // The Offset of the entry with that subject, or -1.
    int32_t Find(std::string_view subject) const;
    // Appends every Subject, in table order, to `list`.
    void FillList(std::vector<std::string>* list) const;

    // If modified, writes the whole table to `index_file` (open and holding
    // its lock) by atomic replacement: the new content goes to a temporary
    // beside it, is put on disk and renamed over the old, so the file holds
    // the old index or the new one, never a broken one. Afterwards
    // `index_file` is open on the file by its old name, locked, positioned at
    // the end. When no temporary can be created beside it, the file is
    // rewritten in place (Recreate) instead. Then the table is cleared,
    // whether or not anything was written. Returns false when a modified
    // table could not be written; a failed replacement leaves the old file
    // unchanged. A file LockedByOther() is never written.
    bool Save(RawFile& index_file);
    // Replaces the table with the index in `index_file` (open). An empty or
    // foreign file gives an empty table of capacity 50. A damaged file loads
    // the entries before the first one that is cut short or does not fit its
    // fields; entries with a negative offset or a subject seen before are
    // skipped. The result keeps 0 <= Count <= Capacity and unique subjects,
    // and is not modified. True when the file is an index read whole: every
    // entry kept, Total and the file's length as the entries give them, and
    // Count <= Capacity; false for an empty, foreign or damaged file.
    bool Load(RawFile& index_file);
    // Empty, capacity 50, not modified.
    void Clear();
    // Modified without a new entry: the next Save writes the table even so
    // (what replaces a damaged index file by a sound one).
    void MarkModified() { Modified_ = 1; }

  private:
    int16_t Count_ = 0;
    int16_t Capacity_ = kIndexCapacityStep;
    int16_t Modified_ = 0;
    std::vector<IndexEntry> Entries_;
    // Open addressing over Entries_ positions; -1 is a free slot. Size is a
    // power of two, at least twice Count_.
    std::vector<int32_t> slots_;
    // The hash of each entry's subject, by position: a probe compares
    // subjects only where the hashes agree.
    std::vector<uint32_t> hashes_;

    // The position of `subject` (cut at a NUL), or -1.
    int FindPosition(std::string_view subject) const;
    // The same for a subject without a NUL, hashed as `hash`.
    int FindPosition(std::string_view subject, uint32_t hash) const;
    // Entries_[position] has just been appended, its subject hashed as `hash`.
    void Insert(int position, uint32_t hash);
    void Rehash(size_t slot_count);
};
