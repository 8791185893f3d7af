/*
 * Ends the last dialog with the id of whatever was clicked, which RunFinish then tests, and picks
 * the dialog's template from the finish mode.
 */
#include "installer/finish_dialog.h"
#include "script/script_format.h"

void FinishDialog::Command(DialogControls& dialog, int id, int code) {
    if (code == BN_CLICKED) {
        dialog.EndDialog(id);
        return;
    }
    InstallDialog::Command(dialog, id, code);
}

const char* FinishTemplate(int16_t mode) {
    switch (mode) {
        case kFinishRestartWindows:
            return "QUITR";
        case kFinishRestartComputer:
            return "QUITB";
        case kFinishRunProgram:
            return "QUITE";
        default:
            return "QUIT";
    }
}
