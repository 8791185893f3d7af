// The window's store commands: attach a data file, store the clipboard's
// text or a typed text as a new item, and put a stored item's text back on
// the clipboard. The toolbar window owns one StoreCommands by value and
// forwards the command messages to it; the items themselves are kept by an
// ItemStore. Problems are reported by posting UM_SHOWMESSAGE with a
// string-table id, so they are shown after the command has returned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/help_engine.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/file_open_dialog.h"
#include "platform/files/file_system.h"
#include "platform/window/message_poster.h"
#include "store/date_stamp.h"
#include "store/item_record.h"
#include "store/item_store.h"
#include "store/read_clip_dialog.h"

class StoreCommands {
  public:
    using AttachResult = ItemStore::AttachResult;
    using AttachMode = ItemStore::AttachMode;
    using AttachReport = ItemStore::AttachReport;
    using ReadResult = ItemStore::ReadResult;
    using StoreResult = ItemStore::StoreResult;
    // Whether AttachDataFile posts UM_REFRESHCAPTION (the open-data-file
    // command) or leaves the caption to its caller, which sets it from
    // FileTitle (the window's construction).
    enum class Caption { kCallerSets, kPostRefresh };

    // Services are not owned and outlive this object; `io` defaults to
    // FileSystem::Default(). Today is taken from `clock` now.
    StoreCommands(Clipboard& clipboard, DialogHost& dialogs, FileOpenDialog& fileOpen,
                  HelpEngine& help, MessagePoster& poster, Clock& clock, FileSystem* io = nullptr);
    StoreCommands(const StoreCommands&) = delete;
    StoreCommands& operator=(const StoreCommands&) = delete;

    // Runs the command of UM_OPENDATAFILE, UM_STORECLIPBOARD, UM_READITEM or
    // UM_ENTERTEXT; false (nothing done) for any other message.
    bool HandleCommand(unsigned message);

    // ItemStore::Attach, told to the window: what could not be used of the
    // files once (messages 8 and 9), and a refusal by its message: 6 in
    // use, 12 no such folder, 13 a directory, 14 too long, 15 no such
    // drive, 17 the index cannot be opened, else 7.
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

    // ItemStore::ReadIndexed.
    ReadResult ReadIndexed(std::string_view subject) { return store_.ReadIndexed(subject); }
    // ItemStore::StoreItem; a file replaced at its path is attached anew
    // (the attach posts its own messages, then 16, or 19 when refused).
    template <size_t TextSize>
    StoreResult StoreItem(const BasicItemFields<TextSize>& fields) {
        const StoreResult result = store_.StoreItem(fields);
        if (result == StoreResult::kReplaced) {
            AttachReplaced();
        }
        return result;
    }
    // For the window's close: ItemStore::Close.
    bool CloseFiles() { return store_.Close(); }

    bool IsAttached() const { return store_.IsAttached(); }
    // The last data file attached, which the window keeps in its settings.
    const char* DataPath() const { return store_.DataPath(); }
    void SetDataPath(std::string_view path) { store_.SetDataPath(path); }
    const char* FileTitle() const { return store_.FileTitle(); }
    const SubjectIndex& Index() const { return store_.Index(); }
    SubjectIndex& Index() { return store_.Index(); }
    const TextItem& CurrentItem() const { return store_.CurrentItem(); }
    const AttachReport& LastReport() const { return store_.LastReport(); }
    const Status& LastOpenStatus() const { return store_.LastOpenStatus(); }
    const std::string& FailedPath() const { return store_.FailedPath(); }
    void SetDosPathMapper(DosPathMapper mapper) { store_.SetDosPathMapper(std::move(mapper)); }
    bool ResolveDataPath(std::string_view given, std::string* out) const {
        return store_.ResolveDataPath(given, out);
    }
    // The dialogs' buffers, as the last command left them.
    const StoreItemFields& StoreFields() const { return storeFields_; }
    const ItemFields& EnterFields() const { return enterFields_; }
    const SubjectListTransfer& SubjectList() const { return subjectList_; }

  private:
    void Report(uint16_t id);
    void ReportStore(StoreResult result);
    // Posts the message for the store's LastReport(), if anything.
    void ReportDamage();
    // Posts the message for a refused attach.
    void ReportRefusal(AttachResult why);
    // After kReplaced: attaches DataPath() anew and says so.
    void AttachReplaced();

    ItemStore store_;
    DateStamp today_;
    const char* todayText_;
    StoreItemFields storeFields_ = {};
    ItemFields enterFields_ = {};
    SubjectListTransfer subjectList_;

    Clipboard& clipboard_;
    DialogHost& dialogs_;
    FileOpenDialog& fileOpen_;
    HelpEngine& help_;
    MessagePoster& poster_;
};
