#include "installer/disk_prompt_dialog.h"

#include "installer/confirm_cancel.h"
#include "platform/text.h"
#include "script/compare_no_case.h"

namespace {

constexpr int kSourceDirMax = 79;
constexpr size_t kShownBytes = 3;  // "A:\"

}  // namespace

void DiskPromptDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    shownPath_ = Bounded(services_.Context.SourceDir.View(), kShownBytes);
    dialog.SetText(101, shownPath_);
    dialog.SetText(102, disk_.DiskPrompt.View());
    dialog.SetTextLimit(101, kSourceDirMax);
    services_.Boxes.Beep(MB_OK);
}

void DiskPromptDialog::Command(DialogControls& dialog, int id, int code) {
    if (id == 1 && code == BN_CLICKED) {
        Accept(dialog);
        return;
    }
    if (id == 2 && code == BN_CLICKED) {
        if (ConfirmCancel(services_, &dialog) != 2) {
            dialog.EndDialog(kGivenUp);
        }
        return;
    }
    InstallDialog::Command(dialog, id, code);
}

void DiskPromptDialog::Accept(DialogControls& dialog) {
    const std::string text = dialog.GetText(101);
    if (CompareNoCase(text, shownPath_) != 0) {
        if (!text.empty() && text[0] == '/') {
            const std::string root = services_.Dos.LendDrive(text);
            if (root.empty()) {
                services_.Boxes.Beep(MB_ICONEXCLAMATION);
                dialog.SelectText(101, 0, 32767);
                dialog.SetFocus(101);
                return;
            }
            services_.Context.SourceDir = ScriptString(root);
        } else {
            services_.Context.SourceDir = ScriptString(text);
        }
    }
    dialog.EndDialog(1);
}
