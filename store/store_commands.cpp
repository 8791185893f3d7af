#include "store/store_commands.h"

#include <algorithm>
#include <cerrno>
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
// a character boundary, its control characters made blanks.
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
    // One line of text: a tab or a stray CR inside it becomes a blank.
    for (char* c = subject; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20 || *c == '\x7f') {
            *c = ' ';
        }
    }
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
DataWalk WalkDataFile(RawFile& file) {
    DataWalk walk;
    walk.Length = file.Length();
    TextItem item;
    int64_t pos = 0;
    int64_t damaged = -1;  // start of the stretch being passed by
    while (pos < walk.Length) {
        const int64_t end = RecordEnd(file, item, pos);
        if (end >= 0) {
            if (damaged >= 0) {
                walk.Gaps.emplace_back(damaged, pos);
                damaged = -1;
            }
            SoundRecord r{pos, end, IndexEntry()};
            item.FillIndexEntry(r.Entry, static_cast<int32_t>(pos));
            walk.Records.push_back(r);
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
    if (path.size() + 8 >= static_cast<size_t>(kPathMax)) {
        return false;
    }
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.size() < static_cast<size_t>(kNameMax);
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
      poster_(poster),
      io_(io != nullptr ? io : RawIo::Default()) {}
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

bool StoreCommands::ResolveDataPath(std::string_view given, std::string* out) const {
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

StoreCommands::AttachResult StoreCommands::AttachDataFile(const char* path, Caption caption,
                                                          AttachMode mode) {
    openError_ = 0;
    report_ = AttachReport();
    failedPath_ = path != nullptr ? path : "";
    std::string resolved;
    if (!ResolveDataPath(failedPath_, &resolved)) {
        return RefuseAttach(AttachResult::kNoDrive);
    }
    const std::string_view given(resolved);
    path = resolved.c_str();
    // Refused before anything is touched: a cut path could name another
    // file, and a folder's name would make a stray file beside it.
    if (!given.empty() && !PathFits(given)) {
        return RefuseAttach(AttachResult::kPathTooLong);
    }
    if (!given.empty() && (given.back() == '/' || io_->IsDirectory(std::string(given)))) {
        return RefuseAttach(AttachResult::kIsDirectory);
    }
    DataPathParts.Assign(path);
    if (DataPathParts.IsEmpty()) {
        return AttachResult::kNoPath;
    }
    mode_ = mode;
    DataPathParts.GetBaseName(FileTitle, sizeof FileTitle);
    if (caption == Caption::kPostRefresh) {
        poster_.Post(UM_REFRESHCAPTION, 0, 0);
    }
    DataPathParts.SetExtension("CDF");
    IndexPathParts.Assign(DataPathParts.FullPath);
    IndexPathParts.SetExtension("NDX");

    if (mode == AttachMode::kReadOnly) {
        DataFile.OpenForReading(DataPathParts.FullPath);
        if (!DataFile.CanRead()) {
            const AttachResult why =
                DataFile.OpenError() == ENOENT ? AttachResult::kNoSuchFile : OpenFailure(DataFile);
            openError_ = DataFile.OpenError();
            failedPath_ = DataPathParts.FullPath;
            DataFile.Close();
            return RefuseAttach(why);
        }
        // An index that cannot be read is one more to rebuild in memory.
        IndexFile.OpenForReading(IndexPathParts.FullPath);
    } else {
        DataFile.SwitchTo(DataPathParts.FullPath);
        DataFile.Open();
        if (!DataFile.HoldsLock()) {
            const AttachResult why = OpenFailure(DataFile);
            openError_ = DataFile.OpenError();
            failedPath_ = DataPathParts.FullPath;
            DataFile.Close();
            return RefuseAttach(why);
        }
        IndexFile.SwitchTo(IndexPathParts.FullPath);
        IndexFile.Open();
        if (!IndexFile.HoldsLock()) {
            const AttachResult why = OpenFailure(IndexFile);
            openError_ = IndexFile.OpenError();
            failedPath_ = IndexPathParts.FullPath;
            IndexFile.Close();
            // A pair that cannot be opened leaves nothing made behind.
            if (DataFile.Created() && DataFile.Length() == 0) {
                DataFile.RemoveNamed();
            }
            DataFile.Close();
            return RefuseAttach(why, true);
        }
        if (IndexFile.Created()) {
            // Whoever may read the items, and only they, may read the subjects.
            IndexFile.CopyAttributesFrom(DataFile);
        }
    }
    const bool indexSound = Index.Load(IndexFile);
    if (!Reconcile(indexSound, false)) {
        openError_ = EIO;
        IndexFile.Close();
        DataFile.Close();
        return RefuseAttach(AttachResult::kCannotOpen);
    }
    CopyBounded(DataPath, sizeof DataPath, DataPathParts.FullPath);
    failedPath_.clear();
    ReportDamage();
    return AttachResult::kAttached;
}

StoreCommands::AttachResult StoreCommands::OpenFailure(const RawFile& file) {
    if (file.LockedByOther()) {
        return AttachResult::kInUse;
    }
    switch (file.OpenError()) {
        case ENOENT:
        case ENOTDIR:
            return AttachResult::kNoFolder;
        case EISDIR:
            return AttachResult::kIsDirectory;
        case ENAMETOOLONG:
            return AttachResult::kPathTooLong;
        default:
            return AttachResult::kCannotOpen;
    }
}

StoreCommands::AttachResult StoreCommands::RefuseAttach(AttachResult why, bool index) {
    Detach();
    if (index && why != AttachResult::kInUse) {
        Report(IDS_INDEXUNUSABLE);
        return why;
    }
    switch (why) {
        case AttachResult::kNoDrive:
            Report(IDS_NODRIVE);
            break;
        case AttachResult::kInUse:
            Report(IDS_FILEINUSE);
            break;
        case AttachResult::kNoFolder:
            Report(IDS_NOFOLDER);
            break;
        case AttachResult::kIsDirectory:
            Report(IDS_ISFOLDER);
            break;
        case AttachResult::kPathTooLong:
            Report(IDS_PATHTOOLONG);
            break;
        default:
            Report(IDS_CANNOTOPEN);
            break;
    }
    return why;
}

void StoreCommands::Detach() {
    DataPathParts.Assign("");
    IndexPathParts.Assign("");
    FileTitle[0] = '\0';
    Index.Clear();
}

bool StoreCommands::Reconcile(bool indexSound, bool forceRebuild) {
    const DataWalk walk = WalkDataFile(DataFile);
    if (walk.ReadFailed) {
        return false;
    }
    // Does every entry lead to a sound record with its own Subject?
    bool agrees = indexSound && !forceRebuild;
    int64_t knownEnd = 0;  // the end of the last indexed record
    for (const IndexEntry& e : Index.Entries()) {
        if (!agrees) {
            break;
        }
        const auto r = std::lower_bound(
            walk.Records.begin(), walk.Records.end(), static_cast<int64_t>(e.Offset),
            [](const SoundRecord& rec, int64_t offset) { return rec.Offset < offset; });
        agrees = r != walk.Records.end() && r->Offset == e.Offset &&
                 std::strcmp(r->Entry.Subject, e.Subject) == 0 &&
                 std::strcmp(e.TypeName, kTextTypeName) == 0;
        if (agrees) {
            knownEnd = std::max(knownEnd, r->End);
        }
    }
    // An index that is missing or empty is no damage: the window makes it
    // empty and writes it when it closes.
    const bool hadIndex = IndexFile.Length() > 0;
    if (!agrees) {
        // Rebuilt from the records themselves, in the order they were stored.
        Index.Clear();
        knownEnd = 0;
        report_.IndexRebuilt = forceRebuild || hadIndex;
        if (report_.IndexRebuilt) {
            Index.MarkModified();  // a damaged file is replaced even by an empty table
        }
    }
    int64_t lastAdded = -1;
    for (const SoundRecord& r : walk.Records) {
        if (r.Offset >= knownEnd && Index.Count() < kIndexMaxEntries &&
            Index.Add(r.Entry) == 1) {  // refused when the Subject is indexed already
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

void StoreCommands::ReportDamage() {
    if (report_.Damaged()) {
        Report(IDS_DAMAGEDFILE);
    } else if (report_.IndexRebuilt) {
        Report(IDS_INDEXREBUILT);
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
    const bool wasAttached = IsAttached();
    const std::string previous(DataPath);
    const AttachMode previousMode = mode_;
    if (IndexFile.IsOpen()) {
        if (StillAtTheirPaths()) {  // else the index of the file now there would be overwritten
            Index.Save(IndexFile);
        }
        IndexFile.Close();
        Index.Clear();
    }
    if (AttachDataFile(chosen->c_str(), Caption::kPostRefresh) != AttachResult::kAttached &&
        wasAttached) {
        // The file before stays attached (its index was saved just now); the
        // refusal's message says why the chosen one is not.
        AttachDataFile(previous.c_str(), Caption::kPostRefresh, previousMode);
    }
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
    const ReadResult read = ReadIndexed(subject);
    ReportDamage();  // what a rebuild on the way found, if one was needed
    if (read != ReadResult::kRead) {
        return;  // nothing was selected, or no sound record: the clipboard stays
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
    ReportStore(StoreItem(StoreFields));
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
    ReportStore(StoreItem(EnterFields));
}

void StoreCommands::ReportStore(StoreResult result) {
    switch (result) {
        case StoreResult::kStored:
            break;
        case StoreResult::kSubjectUsed:
            Report(IDS_SUBJECTUSED);
            break;
        case StoreResult::kIndexFull:
            Report(IDS_INDEXFULL);
            break;
        case StoreResult::kWriteFailed:
            Report(IDS_NOTSTORED);
            break;
        case StoreResult::kNotOneLine:
            Report(IDS_NOTONELINE);
            break;
        case StoreResult::kReplaced:
            break;  // told with the attach's own messages
    }
}

StoreCommands::ReadResult StoreCommands::ReadIndexed(std::string_view subject) {
    report_ = AttachReport();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int32_t offset = Index.Find(subject);
        if (offset == -1) {
            break;
        }
        if (CurrentItem.Read(DataFile, offset) &&
            std::string_view(CurrentItem.Subject) == subject) {
            return ReadResult::kRead;
        }
        if (attempt == 0 && !Reconcile(false, true)) {
            break;
        }
    }
    const bool known = !report_.Any();  // nothing was rebuilt: the Subject was never there
    CurrentItem.Clear();
    return known ? ReadResult::kNoSuchSubject : ReadResult::kUnreadable;
}

bool StoreCommands::StillAtTheirPaths() {
    return DataFile.StillNamed() && IndexFile.StillNamed();
}

StoreCommands::StoreResult StoreCommands::WriteCurrentItem() {
    for (const char* field :
         {CurrentItem.Subject, CurrentItem.Source, CurrentItem.Author, CurrentItem.Date}) {
        if (HasControl(field)) {
            return StoreResult::kNotOneLine;
        }
    }
    if (!StillAtTheirPaths()) {
        // What went into the old file would be lost with it: store nothing,
        // and attach what the path names now, which the user stores into.
        const std::string path(DataPath);
        DataFile.Close();
        IndexFile.Close();
        Index.Clear();
        Detach();
        const bool attached =
            AttachDataFile(path.c_str(), Caption::kPostRefresh) == AttachResult::kAttached;
        Report(attached ? IDS_FILEREPLACED : IDS_REPLACEDUNUSABLE);
        return StoreResult::kReplaced;
    }
    if (Index.Find(CurrentItem.Subject) != -1) {
        return StoreResult::kSubjectUsed;
    }
    if (Index.Count() >= kIndexMaxEntries) {
        return StoreResult::kIndexFull;
    }
    const int64_t end = DataFile.Length();
    const int32_t offset = CurrentItem.Write(DataFile);
    if (offset < 0 || !DataFile.Flush()) {
        // No torn record stays behind to hide the items stored after it.
        if (offset >= 0) {
            DataFile.CutTo(end);
        }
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
    const bool moved = mode_ == AttachMode::kReadWrite && DataFile.HoldsLock() &&
                       IndexFile.HoldsLock() && !StillAtTheirPaths();
    DataFile.Close();
    bool saved = true;
    if (mode_ == AttachMode::kReadOnly) {
        Index.Clear();  // what a walk found stays in memory: nothing is written
    } else if (moved) {
        // The paths name other files now: saving would put this index over
        // theirs.
        Index.Clear();
    } else {
        saved = Index.Save(IndexFile);
    }
    IndexFile.Close();
    // Nothing is attached any more: a window that stays after its close
    // path ran reports message 1 rather than storing into a closed file.
    DataPathParts.Assign("");
    IndexPathParts.Assign("");
    return saved;
}
