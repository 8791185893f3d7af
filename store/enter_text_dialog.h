// The enter dialog: an item typed by hand, over the 2048-byte-text buffer
// EnterFields.
#pragma once

#include "store/item_fields_dialog.h"

class EnterTextDialog : public ItemFieldsDialog {
  public:
    static constexpr const char* kTemplate = "ENTERTEXT_DLG";
    static constexpr int kHelpContext = 3;

    EnterTextDialog(ItemFields& fields, HelpEngine& help)
        : ItemFieldsDialog(fields, help, kHelpContext) {}
};
