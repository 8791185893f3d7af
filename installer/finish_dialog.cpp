#include "installer/finish_dialog.h"

void FinishDialog::Command(DialogControls& dialog, int id, int code) {
    if (code == BN_CLICKED) {
        dialog.EndDialog(id);
        return;
    }
    InstallDialog::Command(dialog, id, code);
}

const char* FinishTemplate(int16_t mode) {
    switch (mode) {
        case 111:
            return "QUITR";
        case 112:
            return "QUITB";
        case 113:
            return "QUITE";
        default:
            return "QUIT";
    }
}
