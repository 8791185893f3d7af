// The store commands: attach a data file, store the clipboard's text or a
// typed text as a new item, and put a stored item's text back on the
// clipboard. The toolbar window owns one StoreCommands by value and forwards
// the command messages to it; the members below are the window's state for
// the attached data file. Problems are reported by posting UM_SHOWMESSAGE
// with a string-table id, so they are shown after the command has returned.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/file_open_dialog.h"
#include "platform/desktop/help_engine.h"
#include "platform/window/message_poster.h"
#include "platform/files/raw_io.h"
#include "store/date_stamp.h"
#include "store/index_entry.h"
#include "store/item_record.h"
#include "store/path_parts.h"
#include "store/raw_file.h"
#include "store/read_clip_dialog.h"
#include "store/subject_index.h"

// The Linux path of an absolute DOS path ("C:\\VAULTS\\NOTES.CDF", as an
// installer writes LastFile) on the drive map; "" when its drive maps nothing.
using DosPathMapper = std::function<std::string(std::string_view)>;

class StoreCommands {
  public:
    enum class AttachResult {
        kAttached,     // both files open (and locked, unless for reading), index loaded
        kNoPath,       // the path was empty: nothing is attached
        kInUse,        // another open file (any process) holds a lock on one of them
        kCannotOpen,   // a file could be neither opened nor created (OpenError says why)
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
    // not use of the files. Reported once, by the attach that found it.
    struct AttachReport {
        // The index file was damaged or did not agree with the data file,
        // and Index was rebuilt from the whole data file (a missing or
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
        kRead,           // CurrentItem holds the item with that Subject
        kNoSuchSubject,  // Index has no such Subject
        kUnreadable,     // its record cannot be read from the data file
    };
    enum class StoreResult {
        kStored,       // the record is on disk and its entry is in Index
        kSubjectUsed,  // the Subject is in Index already; nothing written
        kIndexFull,    // Index holds the most entries it can; nothing written
        kWriteFailed,  // the record could not be written and put on disk
        kNotOneLine,   // Subject, Source, Author or Date holds a line break or
                       // another control character; nothing written
        kReplaced,     // the path no longer names the attached file (it was
                       // replaced, removed or made a directory); nothing was
                       // written to the old file, and the path was attached anew
    };
    // Whether AttachDataFile posts UM_REFRESHCAPTION (the open-data-file
    // command) or leaves the caption to its caller, which sets it from
    // FileTitle (the window's construction).
    enum class Caption { kCallerSets, kPostRefresh };

    // Services are not owned and outlive this object; `io` defaults to
    // RawIo::Default(). Today is taken from `clock` now and TodayText set.
    StoreCommands(Clipboard& clipboard, DialogHost& dialogs, FileOpenDialog& fileOpen,
                  HelpEngine& help, MessagePoster& poster, Clock& clock, RawIo* io = nullptr);
    StoreCommands(const StoreCommands&) = delete;
    StoreCommands& operator=(const StoreCommands&) = delete;

    // Runs the command of UM_OPENDATAFILE, UM_STORECLIPBOARD, UM_READITEM or
    // UM_ENTERTEXT; false (nothing done) for any other message.
    bool HandleCommand(unsigned message);

    // Makes `path` the attached data file: FileTitle := its base name, the
    // data file gets the extension CDF and the index NDX, both are opened
    // (for writing: created empty when missing, and locked), DataPath := the
    // data path, and Index is loaded. A new index file gets the data file's
    // permissions. The whole data file is then walked, stepping past what is
    // no sound record to the next one: an index that is damaged or does not
    // agree with the records (an entry whose offset holds no record with its
    // Subject) is rebuilt from the walk; otherwise records after the last
    // indexed one whose Subjects are new are added. Index is then modified
    // and saved as usual (never for reading only). What could not be used is
    // in LastReport(), and the window is told once (messages 8 and 9).
    // The path is first made a Linux path (ResolveDataPath). A path that is
    // too long, names a directory or lies on an unmapped drive is refused
    // before anything is touched. When a file is in use elsewhere or cannot
    // be opened, nothing is written or left made, both are closed, nothing
    // is attached (DataPathParts and FileTitle empty), and a message is
    // posted: 6 in use, 12 no such folder, 13 a directory, 14 too long,
    // 15 no such drive, 17 the index cannot be opened, else 7.
    // FailedPath() names the file at fault.
    AttachResult AttachDataFile(const char* path, Caption caption = Caption::kCallerSets,
                                AttachMode mode = AttachMode::kReadWrite);
    // Asks for a file with the file-open dialog and attaches it, after
    // saving and closing the current index. Cancel changes nothing. A file
    // that cannot be attached leaves the current one attached.
    void OpenDataFile();
    // Lets the user choose a subject and puts that item's text on the
    // clipboard. Messages 1 (no data file) and 3 (empty index).
    void ReadItem();
    // Stores the clipboard's text as a new item after the store dialog.
    // Messages 1, 2 (no text on the clipboard, or it could not be had), 4
    // (Subject already used), 10 (not written) and 11 (index full).
    void StoreClipboard();
    // Stores a typed item after the enter dialog. Messages 1, 4, 10, 11.
    void EnterText();

    // CurrentItem := the item indexed under `subject`, checked to hold that
    // Subject. A record that does not is a damaged index: Index is rebuilt
    // from the data file (LastReport() says so) and the read tried again.
    ReadResult ReadIndexed(std::string_view subject);
    // What the last attach or rebuild could not use.
    const AttachReport& LastReport() const { return report_; }
    // After a refused attach: the system's error number, 0 when none.
    int LastOpenError() const { return openError_; }
    // After a refused attach: the path of the file at fault (the data file
    // or its index).
    const std::string& FailedPath() const { return failedPath_; }

    // DOS paths given to AttachDataFile are mapped by `mapper`; without one
    // every DOS path is refused.
    void SetDosPathMapper(DosPathMapper mapper) { mapDosPath_ = std::move(mapper); }
    // The Linux path that `given` names: an absolute DOS path (a drive
    // letter and colon first) through the drive map, a relative path made
    // absolute against the current folder. False, with `*out` empty, when
    // it is a DOS path whose drive maps nothing.
    bool ResolveDataPath(std::string_view given, std::string* out) const;

    // Steps shared by both store commands: CurrentItem := fields; unless its
    // Subject is already indexed or a field is not one line, appends its
    // record to DataFile, puts it on disk, and adds its entry to Index. A
    // record that cannot be written whole and put on disk is cut off again,
    // so the data file is as it was. When the data file's path (or its
    // index's) no longer names the open file, nothing is written: the old
    // pair is closed without saving the index and the path attached anew
    // (the attach posts its own messages, then 16, or 19 when refused), and
    // kReplaced is answered.
    template <size_t TextSize>
    StoreResult StoreItem(const BasicItemFields<TextSize>& fields) {
        CurrentItem.SetFields(fields);
        return WriteCurrentItem();
    }
    // For the window's close: if a data file is attached, closes it, saves
    // Index into IndexFile (not when attached for reading) and closes
    // IndexFile; then nothing is attached (DataPath and FileTitle are kept).
    // An index whose data file (or itself) is no longer at its path is not
    // saved: it would overwrite the index of the file that is there now.
    // False when a modified index could not be written.
    bool CloseFiles();
    // True while a data file is attached.
    bool IsAttached() const { return !DataPathParts.IsEmpty(); }

    // The window's members that the commands use.
    char DataPath[kPathMax] = {};
    char FileTitle[kNameMax] = {};
    DateStamp Today;
    const char* TodayText;
    RawFile DataFile;
    RawFile IndexFile;
    PathParts DataPathParts;
    PathParts IndexPathParts;
    StoreItemFields StoreFields = {};
    ItemFields EnterFields = {};
    TextItem CurrentItem;
    IndexEntry NewEntry;
    SubjectIndex Index;
    SubjectListTransfer SubjectList;

  private:
    void Report(uint16_t id);
    void ReportStore(StoreResult result);
    // Posts the message for what report_ holds, if anything.
    void ReportDamage();
    StoreResult WriteCurrentItem();
    void Detach();
    // Detach, post the message for the refusal, and answer it.
    // `index`: the index file is at fault, not the data file.
    AttachResult RefuseAttach(AttachResult why, bool index = false);
    // Both files are still the ones their paths name.
    bool StillAtTheirPaths();
    // The refusal for a RawFile whose open failed.
    static AttachResult OpenFailure(const RawFile& file);
    // Walks the data file and reconciles Index with it (see AttachDataFile);
    // false when the data file could not be read.
    bool Reconcile(bool indexSound, bool forceRebuild);

    AttachMode mode_ = AttachMode::kReadWrite;
    AttachReport report_;
    int openError_ = 0;
    std::string failedPath_;
    DosPathMapper mapDosPath_;

    Clipboard& clipboard_;
    DialogHost& dialogs_;
    FileOpenDialog& fileOpen_;
    HelpEngine& help_;
    MessagePoster& poster_;
    RawIo* io_;
};
