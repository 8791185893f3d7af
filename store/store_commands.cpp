#include "store/store_commands.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "store/enter_text_dialog.h"
#include "store/store_clip_dialog.h"
#include "store/store_messages.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The Subject suggested for a clipboard text: its first non-blank line,
// without the line end, cut to width - 2 bytes (23 of a 25-byte Subject) on
// a character boundary.
void SuggestSubject(char* subject, size_t width, std::string_view text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) {
        ++start;
    }
    std::string_view line = text.substr(start);
    size_t lf = line.find('\n');
    if (lf != std::string_view::npos) {
        line = line.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
    }
    CopyBounded(subject, width - 1, line);
}

// The end of the whole, sound "CF_TEXT" record at `offset` of `file`, read
// into `item`; -1 when there is none (the file ends inside it, or the bytes
// are not such a record, or its size figure disagrees with its blocks).
int64_t RecordEnd(RawFile& file, TextItem& item, int64_t offset) {
    if (offset < 0 || offset > std::numeric_limits<int32_t>::max()) {
        return -1;
    }
    const auto at = static_cast<int32_t>(offset);
    const int32_t stored = file.ReadHeaderAt(kTextTypeName, at);
    if (stored <= 0 || !item.Read(file, at) || item.RecordSize != stored) {
        return -1;
    }
    const int64_t end = file.Position();
    return end == offset + kTextHeaderSize + stored ? end : -1;
}

}  // namespace

StoreCommands::StoreCommands(Clipboard& clipboard, DialogHost& dialogs, FileOpenDialog& fileOpen,
                             HelpEngine& help, MessagePoster& poster, Clock& clock, RawIo* io)
    : Today(clock),
      TodayText(Today.Format()),
      DataFile("", io),
      IndexFile("", io),
      clipboard_(clipboard),
      dialogs_(dialogs),
      fileOpen_(fileOpen),
      help_(help),
      poster_(poster) {}

bool StoreCommands::HandleCommand(unsigned message) {
    switch (message) {
        case UM_OPENDATAFILE:
            OpenDataFile();
            return true;
        case UM_STORECLIPBOARD:
            StoreClipboard();
            return true;
        case UM_READITEM:
            ReadItem();
            return true;
        case UM_ENTERTEXT:
            EnterText();
            return true;
        default:
            return false;
    }
}

void StoreCommands::Report(uint16_t id) {
    poster_.Post(UM_SHOWMESSAGE, id, 0);
}

StoreCommands::AttachResult StoreCommands::AttachDataFile(const char* path, Caption caption) {
    DataPathParts.Assign(path);
    if (DataPathParts.IsEmpty()) {
        return AttachResult::kNoPath;
    }
    DataPathParts.GetBaseName(FileTitle, sizeof FileTitle);
    if (caption == Caption::kPostRefresh) {
        poster_.Post(UM_REFRESHCAPTION, 0, 0);
    }
    DataPathParts.SetExtension("CDF");
    IndexPathParts.Assign(DataPathParts.FullPath);
    IndexPathParts.SetExtension("NDX");

    DataFile.SwitchTo(DataPathParts.FullPath);
    DataFile.Open();
    if (!DataFile.HoldsLock()) {
        const bool inUse = DataFile.LockedByOther();
        DataFile.Close();
        return RefuseAttach(inUse);
    }
    IndexFile.SwitchTo(IndexPathParts.FullPath);
    IndexFile.Open();
    if (!IndexFile.HoldsLock()) {
        const bool inUse = IndexFile.LockedByOther();
        IndexFile.Close();
        DataFile.Close();
        return RefuseAttach(inUse);
    }
    CopyBounded(DataPath, sizeof DataPath, DataPathParts.FullPath);
    Index.Load(IndexFile);
    RecoverUnindexedItems();
    return AttachResult::kAttached;
}

StoreCommands::AttachResult StoreCommands::RefuseAttach(bool inUse) {
    Detach();
    Report(inUse ? IDS_FILEINUSE : IDS_CANNOTOPEN);
    return inUse ? AttachResult::kInUse : AttachResult::kCannotOpen;
}

void StoreCommands::Detach() {
    DataPathParts.Assign("");
    IndexPathParts.Assign("");
    FileTitle[0] = '\0';
    Index.Clear();
}

void StoreCommands::RecoverUnindexedItems() {
    TextItem item;
    int64_t pos = 0;
    std::span<const IndexEntry> entries = Index.Entries();
    if (!entries.empty()) {
        const auto last = std::max_element(
            entries.begin(), entries.end(),
            [](const IndexEntry& a, const IndexEntry& b) { return a.Offset < b.Offset; });
        pos = RecordEnd(DataFile, item, last->Offset);
        if (pos < 0) {
            // The last indexed record is not where the index says: this is
            // no index of this data file to extend.
            return;
        }
    }
    const int64_t length = DataFile.Length();
    IndexEntry entry;
    while (pos < length && Index.Count() < kIndexMaxEntries) {
        const int64_t end = RecordEnd(DataFile, item, pos);
        if (end < 0) {
            break;  // a torn or foreign tail stays as it is
        }
        item.FillIndexEntry(entry, static_cast<int32_t>(pos));
        Index.Add(entry);  // refused when the Subject is indexed already
        pos = end;
    }
}

void StoreCommands::OpenDataFile() {
    PathParts spec(DataPath);
    char ext[sizeof spec.Ext];
    CopyBounded(ext, sizeof ext, spec.Ext);
    CopyBounded(spec.BaseName, sizeof spec.BaseName, "*");
    spec.SetExtension(ext);

    std::optional<std::string> chosen = fileOpen_.Run(spec.FullPath);
    if (!chosen) {
        return;
    }
    if (IndexFile.IsOpen()) {
        Index.Save(IndexFile);
        IndexFile.Close();
        Index.Clear();
    }
    AttachDataFile(chosen->c_str(), Caption::kPostRefresh);
}

void StoreCommands::ReadItem() {
    if (DataPathParts.IsEmpty()) {
        Report(IDS_NOFILE);
        return;
    }
    if (Index.Count() == 0) {
        Report(IDS_NOSUBJECTS);
        return;
    }
    SubjectList = SubjectListTransfer{};
    Index.FillList(&SubjectList.Strings);
    ReadClipDialog dialog(SubjectList, help_);
    if (dialogs_.RunModal(ReadClipDialog::kTemplate, dialog) != 1) {
        return;
    }
    const std::string subject = Bounded(SubjectList.Selection, kSubjectWidth - 1);
    const int32_t offset = Index.Find(subject);
    if (offset == -1) {
        return;  // nothing was selected
    }
    if (!CurrentItem.Read(DataFile, offset)) {
        return;  // no sound record there: keep the clipboard as it is
    }
    char text[kTextWidth];
    CurrentItem.GetText(text, sizeof text);
    if (!clipboard_.Open()) {
        return;
    }
    clipboard_.SetText(text);
    clipboard_.Close();
}

void StoreCommands::StoreClipboard() {
    if (DataPathParts.IsEmpty()) {
        Report(IDS_NOFILE);
        return;
    }
    CurrentItem.Clear();
    if (!clipboard_.HasText() || !clipboard_.Open()) {
        Report(IDS_NOCLIPTEXT);
        return;
    }
    std::optional<std::string> text = clipboard_.GetText();
    if (text) {
        const std::string_view whole(text->c_str());
        const size_t n = CopyBounded(StoreFields.Text, sizeof StoreFields.Text, whole);
        // A cut between CR and LF would leave a stray CR, which goes out to
        // the clipboard as it is: the line end goes whole or not at all.
        if (n > 0 && n < whole.size() && whole[n - 1] == '\r' && whole[n] == '\n') {
            StoreFields.Text[n - 1] = '\0';
        }
    }
    clipboard_.Close();
    if (!text) {
        Report(IDS_NOCLIPTEXT);
        return;
    }
    SuggestSubject(StoreFields.Subject, sizeof StoreFields.Subject, StoreFields.Text);
    StoreFields.Source[0] = '\0';
    StoreFields.Author[0] = '\0';
    CopyBounded(StoreFields.Date, sizeof StoreFields.Date, TodayText);

    StoreClipDialog dialog(StoreFields, help_);
    if (dialogs_.RunModal(StoreClipDialog::kTemplate, dialog) != 1) {
        return;
    }
    if (StoreItem(StoreFields) == StoreResult::kSubjectUsed) {
        Report(IDS_SUBJECTUSED);
    }
}

void StoreCommands::EnterText() {
    if (DataPathParts.IsEmpty()) {
        Report(IDS_NOFILE);
        return;
    }
    EnterFields.Subject[0] = '\0';
    EnterFields.Source[0] = '\0';
    EnterFields.Author[0] = '\0';
    EnterFields.Text[0] = '\0';
    CopyBounded(EnterFields.Date, sizeof EnterFields.Date, TodayText);

    EnterTextDialog dialog(EnterFields, help_);
    if (dialogs_.RunModal(EnterTextDialog::kTemplate, dialog) != 1) {
        return;
    }
    if (StoreItem(EnterFields) == StoreResult::kSubjectUsed) {
        Report(IDS_SUBJECTUSED);
    }
}

StoreCommands::StoreResult StoreCommands::WriteCurrentItem() {
    if (Index.Find(CurrentItem.Subject) != -1) {
        return StoreResult::kSubjectUsed;
    }
    if (Index.Count() >= kIndexMaxEntries) {
        return StoreResult::kIndexFull;
    }
    const int32_t offset = CurrentItem.Write(DataFile);
    if (offset < 0 || !DataFile.Flush()) {
        return StoreResult::kWriteFailed;
    }
    CurrentItem.FillIndexEntry(NewEntry, offset);
    Index.Add(NewEntry);
    return StoreResult::kStored;
}

bool StoreCommands::CloseFiles() {
    if (DataPathParts.IsEmpty()) {
        return true;
    }
    DataFile.Close();
    const bool saved = Index.Save(IndexFile);
    IndexFile.Close();
    // Nothing is attached any more: a window that stays after its close
    // path ran reports message 1 rather than storing into a closed file.
    DataPathParts.Assign("");
    IndexPathParts.Assign("");
    return saved;
}
