/*
 * Lets the user pick one subject from a list. Setup fills the list box from the transfer struct
 * shared with the caller, and the commands that accept or ask for help put the selected string
 * back there before they end the dialog.
 */
#include "store/read_clip_dialog.h"

#include "store/item_fields_dialog.h"
#include "store/store_messages.h"

void ReadClipDialog::SetupDialog(DialogControls& dialog) {
    dialog.ClearList(IDC_SUBJECTLIST);
    for (const std::string& s : list_.Strings) {
        dialog.AddString(IDC_SUBJECTLIST, s);
    }
}

void ReadClipDialog::Command(DialogControls& dialog, int id, int code) {
    // A double click becomes a click on OK here, since the test below drops other list
    // notifications.
    if (id == IDC_SUBJECTLIST && code == LBN_DBLCLK) {
        id = IDOK;
        code = BN_CLICKED;
    }
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
        case IDOK:
            list_.Selection = dialog.GetSelectedString(IDC_SUBJECTLIST);
            dialog.EndDialog(IDOK);
            break;
        case IDHELP:
            help_.Help(kHelpFile, HELP_CONTEXT, kHelpContext);
            list_.Selection = dialog.GetSelectedString(IDC_SUBJECTLIST);
            dialog.EndDialog(IDHELP);
            break;
        case IDCANCEL:
            dialog.EndDialog(IDCANCEL);
            break;
        default:
            break;
    }
}
