/*
 * Moves text between the edit controls and the caller's buffer by walking one table, so both
 * directions use the same ids and widths. The buffer changes only in TransferBack, which Cancel
 * never reaches.
 */
#include "store/item_fields_dialog.h"

#include <string>

#include "platform/text.h"
#include "store/store_messages.h"

void ItemFieldsDialog::SetupDialog(DialogControls& dialog) {
    for (const FieldTransfer& f : fields_) {
        dialog.SetText(f.Id, f.Buffer);
        dialog.SetTextLimit(f.Id, static_cast<int>(f.Width - 1));
    }
}

void ItemFieldsDialog::TransferBack(DialogControls& dialog) {
    for (const FieldTransfer& f : fields_) {
        std::string text = dialog.GetText(f.Id);
        CopyBounded(f.Buffer, f.Width, text);
    }
}

void ItemFieldsDialog::Command(DialogControls& dialog, int id, int code) {
    // Edits send other notifications through here too; only clicks may end the dialog.
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
        case IDOK:
            // The edits are read before EndDialog is called.
            TransferBack(dialog);
            dialog.EndDialog(IDOK);
            break;
        case IDHELP:
            help_.Help(kHelpFile, HELP_CONTEXT, helpContext_);
            TransferBack(dialog);
            dialog.EndDialog(IDHELP);
            break;
        case IDCANCEL:
            dialog.EndDialog(IDCANCEL);
            break;
        default:
            break;
    }
}
