/*
 * Shows which disk is wanted and stores the source directory the user enters in the shared
 * context, where the next attempt to open a file finds it. SetupDialog keeps the shortened path it
 * displays, and Accept compares the box with it to tell an edit from a plain OK.
 */
#include "installer/disk_prompt_dialog.h"

#include "installer/confirm_cancel.h"
#include "installer/dialog_ids.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"
#include "script/compare_no_case.h"

namespace {

constexpr size_t kShownBytes = 3;  // "A:\"

}  // namespace

void DiskPromptDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    shownPath_ = Bounded(services_.Context.SourceDir.View(), kShownBytes);
    dialog.SetText(NewDiskIds::kSourceDir, shownPath_);
    dialog.SetText(NewDiskIds::kPrompt, disk_.DiskPrompt.View());
    dialog.SetTextLimit(NewDiskIds::kSourceDir, static_cast<int>(kDosPathMax));
    services_.Boxes.Beep(MB_OK);
}

void DiskPromptDialog::Command(DialogControls& dialog, int id, int code) {
    if (id == kIdOk && code == BN_CLICKED) {
        Accept(dialog);
        return;
    }
    if (id == kIdCancel && code == BN_CLICKED) {
        if (ConfirmCancel(services_, &dialog) != 2) {
            dialog.EndDialog(kGivenUp);
        }
        return;
    }
    InstallDialog::Command(dialog, id, code);
}

void DiskPromptDialog::Accept(DialogControls& dialog) {
    const std::string text = dialog.GetText(NewDiskIds::kSourceDir);
    // An unchanged box keeps the full directory: for A:\SETUP the box shows A:\, and storing that
    // would lose the folder. Case is ignored.
    if (CompareNoCase(text, shownPath_) != 0) {
        if (!text.empty() && text[0] == '/') {
            const std::string root = services_.Dos.LendDrive(text);
            if (root.empty()) {
                services_.Boxes.Beep(MB_ICONEXCLAMATION);
                // Selects the refused text, so that typing replaces it.
                dialog.SelectText(NewDiskIds::kSourceDir, 0, 32767);
                dialog.SetFocus(NewDiskIds::kSourceDir);
                return;
            }
            services_.Context.SourceDir = ScriptString(root);
        } else {
            services_.Context.SourceDir = ScriptString(text);
        }
    }
    dialog.EndDialog(1);
}
