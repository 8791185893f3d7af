#include "store/item_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace {

// The end of the whole, sound "CF_TEXT" record at `offset` of `file`, its
// Subject into `subject`; -1 when there is none (the file ends inside it, or
// the bytes are not such a record, or its size figure disagrees with its
// blocks).
int64_t RecordEnd(RawFile& file, char* subject, int64_t offset) {
    if (offset < 0 || offset > std::numeric_limits<int32_t>::max()) {
        return -1;
    }
    const int32_t length = SoundTextRecordLength(file.BytesAt(offset, kMaxTextRecordSize), subject);
    return length < 0 ? -1 : offset + length;
}

// How every item record begins: its length byte, type name and NUL.
constexpr char kRecordStartBytes[] = {'\x08', 'C', 'F', '_', 'T', 'E', 'X', 'T', '\0'};
constexpr std::string_view kRecordStart(kRecordStartBytes, sizeof kRecordStartBytes);

struct SoundRecord {
    int64_t Offset;
    int64_t End;
    IndexEntry Entry;
};

struct DataWalk {
    std::vector<SoundRecord> Records;  // in file order
    // [start, end) of what lies between sound records and is none; a
    // stretch after the last sound record is Tail.
    std::vector<std::pair<int64_t, int64_t>> Gaps;
    int64_t TailStart = -1;  // -1: the file ends with a sound record
    int64_t Length = 0;
    bool ReadFailed = false;
};

// Walks the whole data file from its start: a sound record is taken and
// stepped over; anything else is passed by to the next place where a
// record begins that reads sound.
DataWalk WalkDataFile(RawFile& file, size_t expectedRecords) {
    DataWalk walk;
    walk.Length = file.Length();
    // No more records than the file has room for, each at least its header
    // and block counts.
    const auto room = static_cast<size_t>(walk.Length / (kTextHeaderSize + kItemBlockCounts)) + 1;
    walk.Records.reserve(std::min(expectedRecords, room));
    char subject[kSubjectWidth];
    int64_t pos = 0;
    int64_t damaged = -1;  // start of the stretch being passed by
    while (pos < walk.Length) {
        const int64_t end = RecordEnd(file, subject, pos);
        if (end >= 0) {
            if (damaged >= 0) {
                walk.Gaps.emplace_back(damaged, pos);
                damaged = -1;
            }
            SoundRecord& r = walk.Records.emplace_back(SoundRecord{pos, end, IndexEntry()});
            r.Entry.SetSubject(subject);
            r.Entry.SetTypeName(kTextTypeName);
            r.Entry.Offset = static_cast<int32_t>(pos);
            pos = end;
            continue;
        }
        if (damaged < 0) {
            damaged = pos;
        }
        const int64_t next = file.FindBytes(kRecordStart, pos + 1);
        if (next < 0) {
            break;
        }
        pos = next;
    }
    walk.TailStart = damaged;
    walk.ReadFailed = file.ReadFailed();
    return walk;
}

// True when a single-line field holds a byte that is no part of one line
// of text: a C0 control character (line breaks among them) or DEL.
bool HasControl(const char* field) {
    for (const char* c = field; *c != '\0'; ++c) {
        const auto b = static_cast<unsigned char>(*c);
        if (b < 0x20 || b == 0x7F) {
            return true;
        }
    }
    return false;
}

// "X:" first: a path of the drive map, not a Linux one.
bool IsDosPath(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A path the store can make a data file of: the name with the extension
// CDF, the index's with NDX and its temporary's with ".new" must all fit
// the system's limits, uncut.
bool PathFits(std::string_view path) {
    if (path.size() + 8 >= static_cast<size_t>(kLinuxPathMax)) {
        return false;
    }
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.size() < static_cast<size_t>(kNameMax);
}

}  // namespace

ItemStore::ItemStore(FileSystem* io)
    : dataFile_("", io), indexFile_("", io), io_(io != nullptr ? io : FileSystem::Default()) {}

void ItemStore::SetDataPath(std::string_view path) {
    CopyBounded(dataPath_, sizeof dataPath_, path.size() < sizeof dataPath_ ? path : "");
}

bool ItemStore::ResolveDataPath(std::string_view given, std::string* out) const {
    out->clear();
    if (given.empty()) {
        return true;
    }
    if (IsDosPath(given)) {
        // Never the literal name in the current folder: that is another file.
        if (mapDosPath_) {
            *out = mapDosPath_(given);
        }
        return !out->empty();
    }
    *out = io_->AbsolutePath(std::string(given));
    return true;
}

ItemStore::AttachResult ItemStore::Attach(const char* path, AttachMode mode,
                                          const std::function<void()>& onNamed) {
    openStatus_ = Status::Ok();
    refusedIndex_ = false;
    report_ = AttachReport();
    failedPath_ = path != nullptr ? path : "";
    std::string resolved;
    if (!ResolveDataPath(failedPath_, &resolved)) {
        return Refuse(AttachResult::kNoDrive);
    }
    const std::string_view given(resolved);
    path = resolved.c_str();
    // Refused before anything is touched: a cut path could name another
    // file, and a folder's name would make a stray file beside it.
    if (!given.empty() && !PathFits(given)) {
        return Refuse(AttachResult::kPathTooLong);
    }
    if (!given.empty() && (given.back() == '/' || io_->IsDirectory(std::string(given)))) {
        return Refuse(AttachResult::kIsDirectory);
    }
    dataPathParts_.Assign(path);
    if (dataPathParts_.IsEmpty()) {
        return AttachResult::kNoPath;
    }
    mode_ = mode;
    dataPathParts_.GetBaseName(fileTitle_, sizeof fileTitle_);
    if (onNamed) {
        onNamed();
    }
    dataPathParts_.SetExtension("CDF");
    indexPathParts_.Assign(dataPathParts_.FullPath);
    indexPathParts_.SetExtension("NDX");

    if (mode == AttachMode::kReadOnly) {
        dataFile_.OpenForReading(dataPathParts_.FullPath);
        if (!dataFile_.CanRead()) {
            // A missing name is no data file; a file where a folder must be is no folder.
            const bool missing = dataFile_.OpenStatus().GetKind() == Status::Kind::kNotFound &&
                                 !UnderANonFolder(dataPathParts_.FullPath);
            const AttachResult why = missing ? AttachResult::kNoSuchFile : OpenFailure(dataFile_);
            openStatus_ = dataFile_.OpenStatus();
            failedPath_ = dataPathParts_.FullPath;
            dataFile_.Close();
            return Refuse(why);
        }
        // An index that cannot be read is one more to rebuild in memory.
        indexFile_.OpenForReading(indexPathParts_.FullPath);
    } else {
        dataFile_.SwitchTo(dataPathParts_.FullPath);
        dataFile_.Open();
        if (!dataFile_.HoldsLock()) {
            const AttachResult why = OpenFailure(dataFile_);
            openStatus_ = dataFile_.OpenStatus();
            failedPath_ = dataPathParts_.FullPath;
            dataFile_.Close();
            return Refuse(why);
        }
        indexFile_.SwitchTo(indexPathParts_.FullPath);
        indexFile_.Open();
        if (!indexFile_.HoldsLock()) {
            const AttachResult why = OpenFailure(indexFile_);
            openStatus_ = indexFile_.OpenStatus();
            failedPath_ = indexPathParts_.FullPath;
            indexFile_.Close();
            // A pair that cannot be opened leaves nothing made behind.
            if (dataFile_.Created() && dataFile_.Length() == 0) {
                dataFile_.RemoveNamed();
            }
            dataFile_.Close();
            return Refuse(why, true);
        }
        if (indexFile_.Created()) {
            // Whoever may read the items, and only they, may read the subjects.
            indexFile_.CopyAttributesFrom(dataFile_);
        }
    }
    const bool indexSound = index_.Load(indexFile_);
    if (!Reconcile(indexSound, false)) {
        openStatus_ = Status::FromErrno(EIO, dataPathParts_.FullPath);
        indexFile_.Close();
        dataFile_.Close();
        return Refuse(AttachResult::kCannotOpen);
    }
    CopyBounded(dataPath_, sizeof dataPath_, dataPathParts_.FullPath);
    failedPath_.clear();
    return AttachResult::kAttached;
}

ItemStore::AttachResult ItemStore::OpenFailure(const RawFile& file) const {
    if (file.LockedByOther()) {
        return AttachResult::kInUse;
    }
    switch (file.OpenStatus().GetKind()) {
        case Status::Kind::kNotFound:
            return AttachResult::kNoFolder;
        case Status::Kind::kNotRegular:
            // Of what is no regular file, only a folder has its own refusal.
            return io_->IsDirectory(file.FileName()) ? AttachResult::kIsDirectory
                                                     : AttachResult::kCannotOpen;
        case Status::Kind::kTooLong:
            return AttachResult::kPathTooLong;
        default:
            return AttachResult::kCannotOpen;
    }
}

bool ItemStore::UnderANonFolder(const std::string& path) const {
    // The nearest folder above that is there decides: every one above it
    // resolved as a folder.
    for (size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        FileFacts facts;
        if (io_->Stat(path.substr(0, slash), &facts)) {
            return !facts.Directory;
        }
    }
    return false;
}

ItemStore::AttachResult ItemStore::Refuse(AttachResult why, bool index) {
    Detach();
    refusedIndex_ = index;
    return why;
}

void ItemStore::Detach() {
    dataPathParts_.Assign("");
    indexPathParts_.Assign("");
    fileTitle_[0] = '\0';
    index_.Clear();
}

bool ItemStore::Reconcile(bool indexSound, bool forceRebuild) {
    // The index says how many records to expect (a few more may follow).
    const DataWalk walk =
        WalkDataFile(dataFile_, static_cast<size_t>(index_.Count()) + kIndexCapacityStep);
    if (walk.ReadFailed) {
        return false;
    }
    // Does every entry lead to a sound record with its own Subject?
    bool agrees = indexSound && !forceRebuild;
    int64_t knownEnd = 0;  // the end of the last indexed record
    // Entries mostly follow the records' order: the record after the last
    // one matched is tried before a search.
    auto next = walk.Records.begin();
    for (const IndexEntry& e : index_.Entries()) {
        if (!agrees) {
            break;
        }
        const auto r =
            next != walk.Records.end() && next->Offset == e.Offset
                ? next
                : std::lower_bound(
                      walk.Records.begin(), walk.Records.end(), static_cast<int64_t>(e.Offset),
                      [](const SoundRecord& rec, int64_t offset) { return rec.Offset < offset; });
        next = r == walk.Records.end() ? r : r + 1;
        agrees = r != walk.Records.end() && r->Offset == e.Offset &&
                 std::strcmp(r->Entry.Subject, e.Subject) == 0 &&
                 std::strcmp(e.TypeName, kTextTypeName) == 0;
        if (agrees) {
            knownEnd = std::max(knownEnd, r->End);
        }
    }
    // An index that is missing or empty is no damage: the window makes it
    // empty and writes it when it closes.
    const bool hadIndex = indexFile_.Length() > 0;
    if (!agrees) {
        // Rebuilt from the records themselves, in the order they were stored.
        index_.Clear();
        knownEnd = 0;
        report_.IndexRebuilt = forceRebuild || hadIndex;
        if (report_.IndexRebuilt) {
            index_.MarkModified();  // a damaged file is replaced even by an empty table
        }
    }
    int64_t lastAdded = -1;
    // Room for every record that may be added, in one step.
    const auto fresh =
        std::partition_point(walk.Records.begin(), walk.Records.end(),
                             [&](const SoundRecord& r) { return r.Offset < knownEnd; });
    index_.Reserve(static_cast<size_t>(index_.Count()) +
                   static_cast<size_t>(walk.Records.end() - fresh));
    for (const SoundRecord& r : walk.Records) {
        if (r.Offset >= knownEnd && index_.Count() < kIndexMaxEntries &&
            index_.Add(r.Entry) == 1) {  // refused when the Subject is indexed already
            lastAdded = r.Offset;
        }
    }
    // Damage the index already stepped past was told when it was found;
    // what lies before an item added now is new.
    const int64_t toldUpTo = agrees ? lastAdded : walk.Length;
    for (const auto& [from, to] : walk.Gaps) {
        if (from >= knownEnd && to <= toldUpTo) {
            ++report_.DamagedStretches;
            report_.DamagedBytes += to - from;
        }
    }
    // A tail cut short is what an interrupted store leaves; it counts as
    // damage only where an index promised more than the records hold.
    if (walk.TailStart >= 0 && !agrees && hadIndex) {
        ++report_.DamagedStretches;
        report_.DamagedBytes += walk.Length - walk.TailStart;
    }
    return true;
}

ItemStore::ReadResult ItemStore::ReadIndexed(std::string_view subject) {
    report_ = AttachReport();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int32_t offset = index_.Find(subject);
        if (offset == -1) {
            break;
        }
        if (currentItem_.Read(dataFile_, offset) &&
            std::string_view(currentItem_.Subject) == subject) {
            return ReadResult::kRead;
        }
        if (attempt == 0 && !Reconcile(false, true)) {
            break;
        }
    }
    const bool known = !report_.Any();  // nothing was rebuilt: the Subject was never there
    currentItem_.Clear();
    return known ? ReadResult::kNoSuchSubject : ReadResult::kUnreadable;
}

bool ItemStore::StillAtTheirPaths() {
    return dataFile_.StillNamed() && indexFile_.StillNamed();
}

ItemStore::StoreResult ItemStore::WriteCurrentItem() {
    for (const char* field :
         {currentItem_.Subject, currentItem_.Source, currentItem_.Author, currentItem_.Date}) {
        if (HasControl(field)) {
            return StoreResult::kNotOneLine;
        }
    }
    if (!StillAtTheirPaths()) {
        // What went into the old file would be lost with it: store nothing,
        // and leave it to the caller to attach what the path names now.
        dataFile_.Close();
        indexFile_.Close();
        index_.Clear();
        Detach();
        return StoreResult::kReplaced;
    }
    if (index_.Find(currentItem_.Subject) != -1) {
        return StoreResult::kSubjectUsed;
    }
    if (index_.Count() >= kIndexMaxEntries) {
        return StoreResult::kIndexFull;
    }
    const int64_t end = dataFile_.Length();
    const int32_t offset = currentItem_.Write(dataFile_);
    if (offset < 0 || !dataFile_.Flush()) {
        // No torn record stays behind to hide the items stored after it.
        if (offset >= 0) {
            dataFile_.CutTo(end);
        }
        return StoreResult::kWriteFailed;
    }
    IndexEntry entry;
    currentItem_.FillIndexEntry(entry, offset);
    index_.Add(entry);
    return StoreResult::kStored;
}

void ItemStore::ReleaseIndex() {
    if (!indexFile_.IsOpen()) {
        return;
    }
    if (StillAtTheirPaths()) {  // else the index of the file now there would be overwritten
        index_.Save(indexFile_);
    }
    indexFile_.Close();
    index_.Clear();
}

bool ItemStore::Close() {
    if (dataPathParts_.IsEmpty()) {
        return true;
    }
    const bool moved = mode_ == AttachMode::kReadWrite && dataFile_.HoldsLock() &&
                       indexFile_.HoldsLock() && !StillAtTheirPaths();
    dataFile_.Close();
    bool saved = true;
    if (mode_ == AttachMode::kReadOnly) {
        index_.Clear();  // what a walk found stays in memory: nothing is written
    } else if (moved) {
        // The paths name other files now: saving would put this index over
        // theirs.
        index_.Clear();
    } else {
        saved = index_.Save(indexFile_);
    }
    indexFile_.Close();
    // Nothing is attached any more: a window that stays after its close
    // path ran reports message 1 rather than storing into a closed file.
    dataPathParts_.Assign("");
    indexPathParts_.Assign("");
    return saved;
}
