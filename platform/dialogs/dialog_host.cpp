/*
 * Ends a dialog with the clicked button's id, for buttons 1 and 2.
 */
#include "platform/dialogs/dialog_host.h"

void DialogLogic::Command(DialogControls& dialog, int id, int code) {
    if (code == BN_CLICKED && (id == 1 || id == 2)) {
        dialog.EndDialog(id);
    }
}
