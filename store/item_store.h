// The store of items: one attached data file and its subject index. It
// attaches a path (opening, locking and reconciling the pair), reads an
// item by its Subject, appends a new item and saves the index when it
// closes. It runs no dialog and posts no message: what happened is in its
// answers and LastReport(), for the window's commands and the command line
// to tell in their own way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "store/index_entry.h"
#include "store/item_record.h"
#include "store/path_parts.h"
#include "store/raw_file.h"
#include "store/subject_index.h"

// The Linux path of an absolute DOS path ("C:\\VAULTS\\NOTES.CDF", as an
// installer writes LastFile) on the drive map; "" when its drive maps nothing.
using DosPathMapper = std::function<std::string(std::string_view)>;

class ItemStore {
  public:
    enum class AttachResult {
        kAttached,     // both files open (and locked, unless for reading), index loaded
        kNoPath,       // the path was empty: nothing is attached
        kInUse,        // another open file (any process) holds a lock on one of them
        kCannotOpen,   // a file could be neither opened nor created (LastOpenStatus says why)
        kNoFolder,     // the folder the data file would be in does not exist
        kIsDirectory,  // the path names a directory, not a data file
        kPathTooLong,  // the path, or its last part, is longer than the system allows
        kNoSuchFile,   // reading only: there is no such data file
        kNoDrive,      // a DOS path whose drive the drive map does not map
    };
    // Whether the attached files are written (the window, storing) or only
    // read (listing and reading from the command line).
    enum class AttachMode {
        kReadWrite,  // both files open for writing and locked; a missing one is made
        kReadOnly,   // both only read, no lock taken, nothing made or written
    };
    // What the last attach (or a read that found the index wrong) could
    // not use of the files.
    struct AttachReport {
        // The index file was damaged or did not agree with the data file,
        // and the index was rebuilt from the whole data file (a missing or
        // empty index file is rebuilt without a word).
        bool IndexRebuilt = false;
        // Stretches of the data file that hold no sound record, and their
        // bytes; a tail cut short by an interrupted store is not counted
        // while the index agrees with the data file.
        int DamagedStretches = 0;
        int64_t DamagedBytes = 0;
        bool Damaged() const { return DamagedStretches > 0; }
        bool Any() const { return IndexRebuilt || Damaged(); }
    };
    enum class ReadResult {
        kRead,           // CurrentItem() holds the item with that Subject
        kNoSuchSubject,  // the index has no such Subject
        kUnreadable,     // its record cannot be read from the data file
    };
    enum class StoreResult {
        kStored,       // the record is on disk and its entry is in the index
        kSubjectUsed,  // the Subject is in the index already; nothing written
        kIndexFull,    // the index holds the most entries it can; nothing written
        kWriteFailed,  // the record could not be written and put on disk
        kNotOneLine,   // Subject, Source, Author or Date holds a line break or
                       // another control character; nothing written
        kReplaced,     // the path no longer names the attached file (it was
                       // replaced, removed or made a directory); nothing was
                       // written to the old file, which is closed: nothing is
                       // attached, and DataPath() names what to attach anew
    };

    // `io` is not owned and outlives this object; it defaults to
    // FileSystem::Default().
    explicit ItemStore(FileSystem* io = nullptr);
    ItemStore(const ItemStore&) = delete;
    ItemStore& operator=(const ItemStore&) = delete;

    // Makes `path` the attached data file: FileTitle() := its base name, the
    // data file gets the extension CDF and the index NDX, both are opened
    // (for writing: created empty when missing, and locked), DataPath() :=
    // the data path, and the index is loaded. A new index file gets the data
    // file's permissions. The whole data file is then walked, stepping past
    // what is no sound record to the next one: an index that is damaged or
    // does not agree with the records (an entry whose offset holds no record
    // with its Subject) is rebuilt from the walk; otherwise records after the
    // last indexed one whose Subjects are new are added. The index is then
    // modified and saved as usual (never for reading only). What could not be
    // used is in LastReport().
    // The path is first made a Linux path (ResolveDataPath). A path that is
    // too long, names a directory or lies on an unmapped drive is refused
    // before anything is touched; `onNamed` runs once the path is taken and
    // FileTitle() set, before any file is opened. When a file is in use
    // elsewhere or cannot be opened, nothing is written or left made, both
    // are closed and nothing is attached (FileTitle() empty); FailedPath()
    // names the file at fault and RefusedIndex() says whether it is the index.
    AttachResult Attach(const char* path, AttachMode mode = AttachMode::kReadWrite,
                        const std::function<void()>& onNamed = {});
    // CurrentItem() := the item indexed under `subject`, checked to hold that
    // Subject. A record that does not is a damaged index: it is rebuilt from
    // the data file (LastReport() says so) and the read tried again.
    ReadResult ReadIndexed(std::string_view subject);
    // CurrentItem() := fields; unless its Subject is already indexed or a
    // field is not one line, appends its record to the data file, puts it on
    // disk, and adds its entry to the index. A record that cannot be written
    // whole and put on disk is cut off again, so the data file is as it was.
    // When the data file's path (or its index's) no longer names the open
    // file, nothing is written: the old pair is closed without saving the
    // index and kReplaced is answered.
    template <size_t TextSize>
    StoreResult StoreItem(const BasicItemFields<TextSize>& fields) {
        currentItem_.SetFields(fields);
        return WriteCurrentItem();
    }
    // If a data file is attached, closes it, saves the index (not when
    // attached for reading) and closes the index file; then nothing is
    // attached (DataPath() and FileTitle() are kept). An index whose data
    // file (or itself) is no longer at its path is not saved: it would
    // overwrite the index of the file that is there now. False when a
    // modified index could not be written.
    bool Close();
    // Before another file is attached in its place: saves the index if it is
    // still at its path, closes the index file and empties the table; the
    // data file stays open until the next attach switches it.
    void ReleaseIndex();

    // True while a data file is attached.
    bool IsAttached() const { return !dataPathParts_.IsEmpty(); }
    AttachMode Mode() const { return mode_; }
    // The last data file attached (with its extension CDF), or what the
    // caller remembered with SetDataPath; kept after Close.
    const char* DataPath() const { return dataPath_; }
    // `path` when it fits, else "".
    void SetDataPath(std::string_view path);
    // The attached file's base name; "" when nothing is attached.
    const char* FileTitle() const { return fileTitle_; }
    const SubjectIndex& Index() const { return index_; }
    // The table itself, for callers that put entries in by hand.
    SubjectIndex& Index() { return index_; }
    const TextItem& CurrentItem() const { return currentItem_; }
    const AttachReport& LastReport() const { return report_; }
    // After a refused attach: how the open of the file at fault failed (Ok
    // when the refusal came before any open).
    const Status& LastOpenStatus() const { return openStatus_; }
    // After a refused attach: the path of the file at fault (the data file
    // or its index).
    const std::string& FailedPath() const { return failedPath_; }
    // After a refused attach: the index file was at fault, not the data file.
    bool RefusedIndex() const { return refusedIndex_; }

    // DOS paths given to Attach are mapped by `mapper`; without one every
    // DOS path is refused.
    void SetDosPathMapper(DosPathMapper mapper) { mapDosPath_ = std::move(mapper); }
    // The Linux path that `given` names: an absolute DOS path (a drive
    // letter and colon first) through the drive map, a relative path made
    // absolute against the current folder. False, with `*out` empty, when
    // it is a DOS path whose drive maps nothing.
    bool ResolveDataPath(std::string_view given, std::string* out) const;

  private:
    StoreResult WriteCurrentItem();
    void Detach();
    // Detach and answer `why`; `index`: the index file is at fault.
    AttachResult Refuse(AttachResult why, bool index = false);
    // Both files are still the ones their paths name.
    bool StillAtTheirPaths();
    // The refusal for a RawFile whose open failed.
    AttachResult OpenFailure(const RawFile& file) const;
    // `path` lies under something that is there but is no folder.
    bool UnderANonFolder(const std::string& path) const;
    // Walks the data file and reconciles the index with it (see Attach);
    // false when the data file could not be read.
    bool Reconcile(bool indexSound, bool forceRebuild);

    char dataPath_[kLinuxPathMax] = {};
    char fileTitle_[kNameMax] = {};
    RawFile dataFile_;
    RawFile indexFile_;
    PathParts dataPathParts_;
    PathParts indexPathParts_;
    TextItem currentItem_;
    SubjectIndex index_;
    AttachMode mode_ = AttachMode::kReadWrite;
    AttachReport report_;
    Status openStatus_;
    bool refusedIndex_ = false;
    std::string failedPath_;
    DosPathMapper mapDosPath_;
    FileSystem* io_;
};
