/*
 * Checks a typed directory and, once accepted, stores it as the script's target. A click on OK
 * goes through ValidateTarget, which refreshes the source directory, lets CheckTarget judge the
 * text, and then ends the dialog with 1 or reports the refusal and leaves the user to retype.
 * Result 2 means the user gave up, here or in the options dialog. CheckTarget itself needs no
 * dialog.
 */
#include "installer/target_dialog.h"

#include "installer/confirm_cancel.h"
#include "installer/dialog_ids.h"
#include "script/path_resolver.h"
#include "installer/format_text.h"
#include "installer/is_chosen.h"
#include "installer/options_dialog.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"
#include "script/compare_no_case.h"
#include "script/path_resolver.h"
#include "script/script_format.h"

namespace {

// True when every character after "X:" may stand in a DOS name or is a
// separator: a blank, comma or wildcard would reach the menu's commands.
bool HasOnlyNameCharacters(std::string_view text) {
    // The drive and colon are skipped; CheckTarget has already made sure of three characters, as
    // substr throws when the text is shorter than its offset.
    for (char c : text.substr(2)) {
        if (c != '\\' && c != '.' && !IsDosNameChar(c)) {
            return false;
        }
    }
    return true;
}

// Whether a chosen file whose place depends on the target would get a
// destination longer than the copy's 79 bytes under `target`: such a path
// would be cut, and files cut to one name overwrite each other.
bool DestinationTooLong(ScriptContext& context, const std::string& target) {
    ScriptRoot& script = *context.Script;
    ScriptString typed(target);
    // The destination is worked out from the script's own TargetDir, so the candidate is swapped
    // in for the measuring and the old value put back below. A return between the two swaps would
    // leave an unaccepted target in the script.
    std::swap(script.TargetDir, typed);
    bool tooLong = false;
    script.Files.ForEach([&](const ScriptFile& file) {
        const int16_t kind = static_cast<int16_t>(file.DestKind - kDestKindBase);
        // The callback has no result to stop the walk with, so after a hit the remaining files
        // just return here.
        if (tooLong || (kind != kLocationTarget && kind != kLocationTargetRoot) ||
            !IsChosen(script, file.Group, kGroupRequired)) {
            return;
        }
        tooLong = DestinationPathOf(context, file, file.SourceName.View()).Cut();
    });
    std::swap(script.TargetDir, typed);
    return tooLong;
}

}  // namespace

void TargetDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    ScriptRoot& script = Script();
    dialog.SetText(TargetIds::kDirectory, script.TargetDir.View());
    dialog.SetTextLimit(TargetIds::kDirectory, static_cast<int>(kDosPathMax));
    FormatItemText(dialog, TargetIds::kSpaceLine, 8, {static_cast<uint32_t>(script.TotalSize)});
    if (script.OptionalGroupCount == 0) {
        dialog.Show(TargetIds::kBack, false);
    }
}

const char* CheckTarget(const InstallerServices& services, std::string_view typed,
                        std::string* target) {
    const ScriptRoot& script = *services.Context.Script;
    std::string text(typed);
    if (text.size() < 3 || text[1] != ':') {
        return kInvalidTarget;
    }
    // A path is accepted only as its own canonical form, letter case aside, so one that would be
    // altered is refused rather than quietly changed.
    if (CompareNoCase(CanonicalDosPath(text), text) != 0 || !HasOnlyNameCharacters(text)) {
        return kInvalidTarget;
    }
    StripTrailing(text, '\\');
    text = Bounded(text + "\\", kDosPathMax);
    if (CompareNoCase(text, services.Context.SourceDir.View()) == 0) {
        return kTargetIsSource;
    }
    if (DestinationTooLong(services.Context, text)) {
        return kTargetTooLong;
    }
    // 64 bits: a free space above 2 GiB must not wrap and refuse the target.
    const int64_t free = services.Dos.FreeSpace(text[0]);
    if (static_cast<int64_t>(script.TotalSize) > free) {
        return kNoRoomAtTarget;
    }
    *target = text;
    return nullptr;
}

void TargetDialog::ValidateTarget(DialogControls& dialog) {
    // Set before CheckTarget, which compares the typed directory with it.
    services_.Context.SourceDir = ScriptString(services_.Dos.ModuleDirectory());
    std::string target;
    if (const char* refusal =
            CheckTarget(services_, dialog.GetText(TargetIds::kDirectory), &target)) {
        ReportTargetError(dialog, refusal);
        return;
    }
    Script().TargetDir = ScriptString(target);
    dialog.EndDialog(1);
}

void TargetDialog::ReportTargetError(DialogControls& dialog, const char* message) {
    services_.Boxes.Beep(MB_ICONEXCLAMATION);
    services_.Boxes.Show(&dialog, message, Script().MessageCaption.View(), MB_ICONEXCLAMATION);
    dialog.SelectText(TargetIds::kDirectory, 0, 32767);
    dialog.SetFocus(TargetIds::kDirectory);
}

void TargetDialog::Command(DialogControls& dialog, int id, int code) {
    if (code != BN_CLICKED) {
        InstallDialog::Command(dialog, id, code);
        return;
    }
    switch (id) {
        case kIdOk:
            ValidateTarget(dialog);
            break;
        case TargetIds::kBack: {
            OptionsDialog options(services_, &dialog);
            // Giving up in the options ends this dialog too; any other result returns to the typed
            // directory.
            if (options.Execute() == 2) {
                dialog.EndDialog(2);
            }
            break;
        }
        case kIdCancel:
            if (ConfirmCancel(services_, &dialog) == 1) {
                dialog.EndDialog(2);
            }
            break;
        default:
            InstallDialog::Command(dialog, id, code);
            break;
    }
}
