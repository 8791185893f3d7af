#include "store/subject_index.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/little_endian.h"

namespace {

constexpr size_t kInitialSlots = 128;

uint32_t HashSubject(std::string_view subject) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : subject) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

std::string_view SubjectOf(const IndexEntry& entry) {
    return std::string_view(entry.Subject, strnlen(entry.Subject, sizeof(entry.Subject)));
}

// Subjects compare as C strings: what follows a NUL does not count.
std::string_view CutAtNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The most bytes one entry of the file spans: its subject's, type name's and
// offset's blocks, each with its count.
constexpr size_t kEntryMaxBytes = 4 + kSubjectWidth + 4 + kTypeNameWidth + 4 + kIndexOffsetSize;

void PutBlockCount(std::string& out, size_t count) {
    unsigned char bytes[4];
    PutLe32(bytes, static_cast<uint32_t>(count));
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

// RawFile::ReadStringBlock of `view` at `*used` into `field` (zeroed, of
// `width` bytes): false where that fails (too large, or cut short).
bool TakeStringBlock(std::string_view view, size_t* used, char* field, int32_t width) {
    if (view.size() - *used < 4) {
        return false;
    }
    const auto count =
        static_cast<int32_t>(GetLe32(reinterpret_cast<const uint8_t*>(view.data() + *used)));
    if (count < 0 || count > width || view.size() - *used - 4 < static_cast<size_t>(count)) {
        return false;
    }
    std::memcpy(field, view.data() + *used + 4, static_cast<size_t>(count));
    if (count < width) {
        field[count] = '\0';
    }
    field[width - 1] = '\0';
    *used += 4 + static_cast<size_t>(count);
    return true;
}

// The offset's block: exactly four bytes.
bool TakeOffsetBlock(std::string_view view, size_t* used, int32_t* offset) {
    const auto* p = reinterpret_cast<const uint8_t*>(view.data() + *used);
    if (view.size() - *used < 4 + kIndexOffsetSize || GetLe32(p) != kIndexOffsetSize) {
        return false;
    }
    *offset = static_cast<int32_t>(GetLe32(p + 4));
    *used += 4 + kIndexOffsetSize;
    return true;
}

}  // namespace

SubjectIndex::SubjectIndex() {
    Clear();
}

void SubjectIndex::Clear() {
    // An empty table at the first size has every slot free already.
    const bool clean = Entries_.empty() && slots_.size() == kInitialSlots;
    Entries_.clear();
    Entries_.shrink_to_fit();
    hashes_.clear();
    hashes_.shrink_to_fit();
    Modified_ = 0;
    Count_ = 0;
    Capacity_ = kIndexCapacityStep;
    if (!clean) {
        slots_.assign(kInitialSlots, -1);
    }
}

int SubjectIndex::FindPosition(std::string_view subject) const {
    subject = CutAtNul(subject);
    if (subject.size() >= sizeof(IndexEntry::Subject)) {
        return -1;
    }
    return FindPosition(subject, HashSubject(subject));
}

int SubjectIndex::FindPosition(std::string_view subject, uint32_t hash) const {
    size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        int32_t position = slots_[slot];
        if (position < 0) {
            return -1;
        }
        const auto at = static_cast<size_t>(position);
        if (hashes_[at] == hash && SubjectOf(Entries_[at]) == subject) {
            return position;
        }
    }
}

void SubjectIndex::Rehash(size_t slot_count) {
    slots_.assign(slot_count, -1);
    size_t mask = slot_count - 1;
    for (size_t position = 0; position < Entries_.size(); ++position) {
        size_t slot = hashes_[position] & mask;
        while (slots_[slot] >= 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = static_cast<int32_t>(position);
    }
}

void SubjectIndex::Insert(int position, uint32_t hash) {
    hashes_.push_back(hash);
    if (Entries_.size() * 2 > slots_.size()) {
        Rehash(slots_.size() * 2);
        return;
    }
    size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    while (slots_[slot] >= 0) {
        slot = (slot + 1) & mask;
    }
    slots_[slot] = position;
}

int SubjectIndex::Add(IndexEntry entry) {
    entry.Subject[sizeof(entry.Subject) - 1] = '\0';
    entry.TypeName[sizeof(entry.TypeName) - 1] = '\0';
    const std::string_view subject = SubjectOf(entry);
    const uint32_t hash = HashSubject(subject);
    if (FindPosition(subject, hash) >= 0 || Count_ >= kIndexMaxEntries) {
        return 0;
    }
    if (Count_ >= Capacity_) {
        Capacity_ =
            static_cast<int16_t>(std::min(Capacity_ + kIndexCapacityStep, kIndexMaxEntries));
    }
    Entries_.push_back(entry);
    Insert(Count_, hash);
    ++Count_;
    Modified_ = 1;
    return 1;
}

void SubjectIndex::Reserve(size_t count) {
    count = std::min<size_t>(count, kIndexMaxEntries);
    Entries_.reserve(count);
    hashes_.reserve(count);
}

int32_t SubjectIndex::Find(std::string_view subject) const {
    int position = FindPosition(subject);
    return position < 0 ? -1 : Entries_[static_cast<size_t>(position)].Offset;
}

void SubjectIndex::FillList(std::vector<std::string>* list) const {
    for (const IndexEntry& entry : Entries_) {
        list->emplace_back(SubjectOf(entry));
    }
}

bool SubjectIndex::Save(RawFile& index_file) {
    if (!Modified_) {
        Clear();
        return true;
    }
    int32_t total = kIndexFixedTotal;
    for (const IndexEntry& entry : Entries_) {
        total += static_cast<int32_t>(SubjectOf(entry).size() + 1 +
                                      strnlen(entry.TypeName, sizeof(entry.TypeName) - 1) + 1) +
                 kIndexEntryOverhead;
    }
    // The blocks after the header, as WriteBlock and WriteStringBlock lay
    // them out, go in one write.
    std::string body;
    body.reserve(static_cast<size_t>(total));
    for (const uint16_t value : {static_cast<uint16_t>(Count_), static_cast<uint16_t>(Capacity_)}) {
        unsigned char bytes[2];
        PutLe16(bytes, value);
        PutBlockCount(body, kIndexShortSize);
        body.append(reinterpret_cast<const char*>(bytes), kIndexShortSize);
    }
    for (const IndexEntry& entry : Entries_) {
        for (const std::string_view text :
             {SubjectOf(entry),
              std::string_view(entry.TypeName,
                               strnlen(entry.TypeName, sizeof(entry.TypeName) - 1))}) {
            PutBlockCount(body, text.size() + 1);
            body += text;
            body += '\0';
        }
        unsigned char offset[4];
        PutLe32(offset, static_cast<uint32_t>(entry.Offset));
        PutBlockCount(body, kIndexOffsetSize);
        body.append(reinterpret_cast<const char*>(offset), kIndexOffsetSize);
    }
    auto write = [&](RawFile& out) {
        out.AppendHeader(kIndexName, total);
        out.WriteBytes(body);
    };
    bool ok = false;
    RawFile replacement;
    if (index_file.BeginReplacement(&replacement)) {
        write(replacement);
        ok = index_file.CommitReplacement(&replacement);
    } else if (index_file.HoldsLock()) {
        // No temporary can be made beside it (a directory we may not write,
        // say): rewriting in place still beats losing the table.
        index_file.Recreate();
        write(index_file);
        ok = index_file.Flush();
    }
    Clear();
    return ok;
}

bool SubjectIndex::Load(RawFile& index_file) {
    Clear();
    const int32_t total = index_file.ReadHeaderAt(kIndexName, 0);
    if (total == 0) {
        return false;
    }
    unsigned char bytes[4];
    if (index_file.ReadBlock(bytes, kIndexShortSize) != kIndexShortSize) {
        return false;
    }
    int16_t stored_count = static_cast<int16_t>(GetLe16(bytes));
    if (index_file.ReadBlock(bytes, kIndexShortSize) != kIndexShortSize) {
        return false;
    }
    int16_t stored_capacity = static_cast<int16_t>(GetLe16(bytes));

    bool whole = stored_count >= 0;
    int64_t computed = kIndexFixedTotal;
    // The table and its hash are made at their final size at once, for the
    // entries the file can hold (each is three blocks, every block at least
    // its 4-byte count), not for whatever count it claims.
    const int64_t room = std::max<int64_t>(index_file.Length() - index_file.Position(), 0) / 12;
    const auto expected = static_cast<size_t>(
        std::min<int64_t>(std::max<int16_t>(stored_count, 0), room));
    // Room for the items a store or two adds after the load.
    Entries_.reserve(expected + kIndexCapacityStep);
    hashes_.reserve(expected + kIndexCapacityStep);
    size_t slot_count = kInitialSlots;
    while (slot_count < expected * 2) {
        slot_count *= 2;
    }
    if (slot_count > slots_.size()) {
        slots_.assign(slot_count, -1);
    }
    // Each entry is read in place from the file's read cache.
    int64_t at = index_file.Position();
    for (int i = 0; i < stored_count; ++i) {
        const std::string_view view = index_file.BytesAt(at, kEntryMaxBytes);
        IndexEntry entry;
        size_t used = 0;
        if (!TakeStringBlock(view, &used, entry.Subject, sizeof(entry.Subject)) ||
            !TakeStringBlock(view, &used, entry.TypeName, sizeof(entry.TypeName)) ||
            !TakeOffsetBlock(view, &used, &entry.Offset)) {
            whole = false;
            break;  // the framing is lost: nothing after this can be trusted
        }
        at += static_cast<int64_t>(used);
        const std::string_view subject = SubjectOf(entry);
        computed += static_cast<int64_t>(subject.size() + 1 +
                                         strnlen(entry.TypeName, sizeof(entry.TypeName)) + 1) +
                    kIndexEntryOverhead;
        const uint32_t hash = HashSubject(subject);
        if (entry.Offset < 0 || FindPosition(subject, hash) >= 0) {
            whole = false;
            continue;  // unreachable or a second claim on a subject
        }
        Entries_.push_back(entry);
        Insert(static_cast<int>(Entries_.size() - 1), hash);
    }
    index_file.Seek(at);
    Count_ = static_cast<int16_t>(Entries_.size());
    if (stored_capacity >= Count_) {
        Capacity_ = stored_capacity;
    } else {
        whole = false;
        int rounded = (std::max<int>(Count_, 1) + kIndexCapacityStep - 1) / kIndexCapacityStep *
                      kIndexCapacityStep;
        Capacity_ = static_cast<int16_t>(std::min(rounded, kIndexMaxEntries));
    }
    Modified_ = 0;
    // The header's Total and the file's end must be where the entries say:
    // a flipped bit anywhere in the counts or strings shows here.
    const int64_t header = 1 + static_cast<int64_t>(sizeof(kIndexName)) + 4;
    return whole && computed == total && index_file.Position() == header + total &&
           index_file.Length() == header + total;
}
