/*
 * Carries out the window's command messages on one ItemStore, with text coming in and going out
 * through the clipboard and modal dialogs. Storing fills a field buffer that lasts as long as the
 * object, lets the user edit it in a dialog, and on OK hands it to the store. Reading offers the
 * index's subjects, has the store load the chosen record, and copies its text out. Both need an
 * attached file and stop with a message without one. Results become string-table ids in the
 * reporting functions, and one command may post several.
 */
#include "store/store_commands.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "store/enter_text_dialog.h"
#include "store/store_clip_dialog.h"
#include "store/store_messages.h"

namespace {

// Compares directly instead of calling isspace, so bytes of UTF-8 characters, negative where char
// is signed, can be passed.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The Subject suggested for a clipboard text: its first non-blank line,
// without the line end, cut to width - 2 bytes (23 of a 25-byte Subject) on
// a character boundary, its control characters made blanks.
void SuggestSubject(char* subject, size_t width, std::string_view text) {
    // For "\n  Hello\r\nWorld" the scan stops at 3, and the line becomes "Hello" once LF and CR
    // are off. A text of blanks only gives an empty Subject.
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
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and every
        // UTF-8 character would turn into blanks.
        if (static_cast<unsigned char>(*c) < 0x20 || *c == '\x7f') {
            *c = ' ';
        }
    }
}

}  // namespace

StoreCommands::StoreCommands(Clipboard& clipboard, DialogHost& dialogs, FileOpenDialog& fileOpen,
                             HelpEngine& help, MessagePoster& poster, Clock& clock, FileSystem* io)
    : store_(io),
      today_(clock),
      todayText_(today_.Format()),
      clipboard_(clipboard),
      dialogs_(dialogs),
      fileOpen_(fileOpen),
      help_(help),
      poster_(poster) {}

// True means the message was one of these commands, not that it succeeded: a cancelled or refused
// command answers true as well.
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

// Ids must stay below 256, because the relay keeps only the low 8 bits: 257 would show text 1.
void StoreCommands::Report(uint16_t id) {
    poster_.Post(UM_SHOWMESSAGE, id, 0);
}

StoreCommands::AttachResult StoreCommands::AttachDataFile(const char* path, Caption caption,
                                                          AttachMode mode) {
    const AttachResult result = store_.Attach(path, mode, [this, caption] {
        if (caption == Caption::kPostRefresh) {
            poster_.Post(UM_REFRESHCAPTION, 0, 0);
        }
    });
    if (result == AttachResult::kAttached) {
        ReportDamage();
    } else if (result != AttachResult::kNoPath) {
        // kNoPath goes back to the caller without a message.
        ReportRefusal(result);
    }
    return result;
}

void StoreCommands::ReportRefusal(AttachResult why) {
    // Tested before the reasons below, whose texts speak of the data file: an index refused as a
    // directory gets message 17, not 13. kInUse is let through because message 6 covers a lock on
    // either file.
    if (store_.RefusedIndex() && why != AttachResult::kInUse) {
        Report(IDS_INDEXUNUSABLE);
        return;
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
}

void StoreCommands::ReportDamage() {
    const AttachReport& report = store_.LastReport();
    // One message at most: a damaged data file whose index was also rebuilt is told only as
    // damaged.
    if (report.Damaged()) {
        Report(IDS_DAMAGEDFILE);
    } else if (report.IndexRebuilt) {
        Report(IDS_INDEXREBUILT);
    }
}

void StoreCommands::AttachReplaced() {
    // What went into the old file would be lost with it: the user stores
    // into what the path names now.
    const std::string path(store_.DataPath());
    // The path is handed over as a copy, so the attach does not read from the store's own path
    // while setting it.
    const bool attached =
        AttachDataFile(path.c_str(), Caption::kPostRefresh) == AttachResult::kAttached;
    Report(attached ? IDS_FILEREPLACED : IDS_REPLACEDUNUSABLE);
}

void StoreCommands::OpenDataFile() {
    PathParts spec(store_.DataPath());
    char ext[sizeof spec.Ext];
    // The extension is copied out first, so that SetExtension is not given the buffer it writes
    // to.
    CopyBounded(ext, sizeof ext, spec.Ext);
    CopyBounded(spec.BaseName, sizeof spec.BaseName, "*");
    spec.SetExtension(ext);

    std::optional<std::string> chosen = fileOpen_.Run(spec.FullPath);
    if (!chosen) {
        return;
    }
    // Path, mode and attached state are taken before the release and the new attach can change
    // them; all three are needed to go back.
    const bool wasAttached = IsAttached();
    const std::string previous(store_.DataPath());
    const AttachMode previousMode = store_.Mode();
    store_.ReleaseIndex();
    // The attach stands first in the condition because it must run whether or not a file was
    // attached before. The way back passes the former mode, since the default would make it
    // read-write.
    if (AttachDataFile(chosen->c_str(), Caption::kPostRefresh) != AttachResult::kAttached &&
        wasAttached) {
        // The file before stays attached (its index was saved just now); the
        // refusal's message says why the chosen one is not.
        AttachDataFile(previous.c_str(), Caption::kPostRefresh, previousMode);
    }
}

void StoreCommands::ReadItem() {
    if (!IsAttached()) {
        Report(IDS_NOFILE);
        return;
    }
    if (store_.Index().Count() == 0) {
        Report(IDS_NOSUBJECTS);
        return;
    }
    // FillList appends, so without a fresh transfer the subjects of an earlier read would be
    // listed again.
    subjectList_ = SubjectListTransfer{};
    store_.Index().FillList(&subjectList_.Strings);
    ReadClipDialog dialog(subjectList_, help_);
    if (dialogs_.RunModal(ReadClipDialog::kTemplate, dialog) != IDOK) {
        return;
    }
    // At most 24 bytes, the longest subject that fits a 25-byte field with its NUL.
    const std::string subject = Bounded(subjectList_.Selection, kSubjectWidth - 1);
    const ReadResult read = store_.ReadIndexed(subject);
    ReportDamage();  // what a rebuild on the way found, if one was needed
    if (read != ReadResult::kRead) {
        return;  // nothing was selected, or no sound record: the clipboard stays
    }
    char text[kTextWidth];
    // The text is copied out before the clipboard is opened, which is then held only for the one
    // SetText.
    store_.CurrentItem().GetText(text, sizeof text);
    if (!clipboard_.Open()) {
        return;
    }
    clipboard_.SetText(text);
    clipboard_.Close();
}

void StoreCommands::StoreClipboard() {
    if (!IsAttached()) {
        Report(IDS_NOFILE);
        return;
    }
    // HasText is asked first, so a clipboard without text is never opened and needs no Close.
    if (!clipboard_.HasText() || !clipboard_.Open()) {
        Report(IDS_NOCLIPTEXT);
        return;
    }
    std::optional<std::string> text = clipboard_.GetText();
    if (text) {
        // Going through c_str() ends the text at its first NUL.
        const std::string_view whole(text->c_str());
        const size_t n = CopyBounded(storeFields_.Text, sizeof storeFields_.Text, whole);
        // A cut between CR and LF would leave a stray CR, which goes out to
        // the clipboard as it is: the line end goes whole or not at all.
        if (n > 0 && n < whole.size() && whole[n - 1] == '\r' && whole[n] == '\n') {
            // With the 2047-byte buffer, a CR as byte 2046 and its LF as byte 2047 give n = 2046;
            // the CR is overwritten and 2045 bytes remain.
            storeFields_.Text[n - 1] = '\0';
        }
    }
    // Closed on both paths before the dialog runs, so the clipboard is not held while the user
    // types.
    clipboard_.Close();
    if (!text) {
        Report(IDS_NOCLIPTEXT);
        return;
    }
    SuggestSubject(storeFields_.Subject, sizeof storeFields_.Subject, storeFields_.Text);
    // The buffer still holds what the last store left, so the fields not suggested are emptied.
    storeFields_.Source[0] = '\0';
    storeFields_.Author[0] = '\0';
    CopyBounded(storeFields_.Date, sizeof storeFields_.Date, todayText_);

    StoreClipDialog dialog(storeFields_, help_);
    if (dialogs_.RunModal(StoreClipDialog::kTemplate, dialog) != IDOK) {
        return;
    }
    // StoreItem here is this class's wrapper: on kReplaced it has already attached anew and posted
    // its messages when ReportStore runs.
    ReportStore(StoreItem(storeFields_));
}

void StoreCommands::EnterText() {
    if (!IsAttached()) {
        Report(IDS_NOFILE);
        return;
    }
    enterFields_.Subject[0] = '\0';
    enterFields_.Source[0] = '\0';
    enterFields_.Author[0] = '\0';
    enterFields_.Text[0] = '\0';
    CopyBounded(enterFields_.Date, sizeof enterFields_.Date, todayText_);

    EnterTextDialog dialog(enterFields_, help_);
    if (dialogs_.RunModal(EnterTextDialog::kTemplate, dialog) != IDOK) {
        return;
    }
    ReportStore(StoreItem(enterFields_));
}

// Success is silent. There is no default, so a result added to the enum posts nothing until it
// gets a case.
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
