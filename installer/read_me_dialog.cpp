#include "installer/read_me_dialog.h"

#include "installer/confirm_cancel.h"

void ReadMeDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    SetupReadOnlyText(dialog, 101, Script().ReadMeText.View());
}

void ReadMeDialog::Command(DialogControls& dialog, int id, int code) {
    if (id == 2 && code == BN_CLICKED) {
        if (ConfirmCancel(services_, &dialog) == 1) {
            dialog.EndDialog(2);
        }
        return;
    }
    InstallDialog::Command(dialog, id, code);
}
