/*
 * Fills the read-me box from the loaded script and turns a clicked Cancel into result 2 once the
 * user confirms; other commands go to the base dialog.
 */
#include "installer/read_me_dialog.h"

#include "installer/confirm_cancel.h"
#include "installer/dialog_ids.h"

void ReadMeDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    SetupReadOnlyText(dialog, ReadMeIds::kText, Script().ReadMeText.View());
}

void ReadMeDialog::Command(DialogControls& dialog, int id, int code) {
    if (id == kIdCancel && code == BN_CLICKED) {
        if (ConfirmCancel(services_, &dialog) == 1) {
            dialog.EndDialog(2);
        }
        return;
    }
    InstallDialog::Command(dialog, id, code);
}
