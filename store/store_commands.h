// The store commands: attach a data file, store the clipboard's text or a
// typed text as a new item, and put a stored item's text back on the
// clipboard. The toolbar window owns one StoreCommands by value and forwards
// the command messages to it; the members below are the window's state for
// the attached data file. Problems are reported by posting UM_SHOWMESSAGE
// with a string-table id, so they are shown after the command has returned.
#pragma once

#include <cstdint>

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

class StoreCommands {
  public:
    enum class AttachResult {
        kAttached,    // both files open and locked, index loaded
        kNoPath,      // the path was empty: nothing is attached
        kInUse,       // another open file (any process) holds a lock on one of them
        kCannotOpen,  // a file could be neither opened nor created
    };
    enum class StoreResult {
        kStored,       // the record is on disk and its entry is in Index
        kSubjectUsed,  // the Subject is in Index already; nothing written
        kIndexFull,    // Index holds the most entries it can; nothing written
        kWriteFailed,  // the record could not be written and put on disk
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
    // (created empty when missing) and locked, DataPath := the data path,
    // and Index is loaded. Items stored after the last indexed record whose
    // Subjects are not in the index yet are added to it (a record cut short
    // at the end is left alone); Index is then modified and saved as usual.
    // When a file is in use elsewhere or cannot be opened, nothing is
    // written, both are closed, nothing is attached (DataPathParts and
    // FileTitle empty), and message 6 (in use) or 7 (cannot open) is posted.
    AttachResult AttachDataFile(const char* path, Caption caption = Caption::kCallerSets);
    // Asks for a file with the file-open dialog and attaches it, after
    // saving and closing the current index. Cancel changes nothing.
    void OpenDataFile();
    // Lets the user choose a subject and puts that item's text on the
    // clipboard. Messages 1 (no data file) and 3 (empty index).
    void ReadItem();
    // Stores the clipboard's text as a new item after the store dialog.
    // Messages 1, 2 (no text on the clipboard, or it could not be had) and 4
    // (Subject already used).
    void StoreClipboard();
    // Stores a typed item after the enter dialog. Messages 1 and 4.
    void EnterText();

    // Steps shared by both store commands: CurrentItem := fields; unless its
    // Subject is already indexed, appends its record to DataFile, puts it on
    // disk, and adds its entry to Index. Posts nothing.
    template <size_t TextSize>
    StoreResult StoreItem(const BasicItemFields<TextSize>& fields) {
        CurrentItem.SetFields(fields);
        return WriteCurrentItem();
    }
    // For the window's close: if a data file is attached, closes it, saves
    // Index into IndexFile and closes IndexFile; then nothing is attached
    // (DataPath and FileTitle are kept). False when a modified index could
    // not be written.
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
    StoreResult WriteCurrentItem();
    void Detach();
    // Detach, post the message for the refusal, and answer it.
    AttachResult RefuseAttach(bool inUse);
    void RecoverUnindexedItems();

    Clipboard& clipboard_;
    DialogHost& dialogs_;
    FileOpenDialog& fileOpen_;
    HelpEngine& help_;
    MessagePoster& poster_;
};
