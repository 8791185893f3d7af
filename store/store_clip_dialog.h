// The store dialog: the clipboard's text with the item's four fields, over
// the 2047-byte-text buffer StoreFields.
#pragma once

#include "store/item_fields_dialog.h"

class StoreClipDialog : public ItemFieldsDialog {
  public:
    static constexpr const char* kTemplate = "STORECLIP_DLG";
    static constexpr int kHelpContext = 1;

    StoreClipDialog(StoreItemFields& fields, HelpEngine& help)
        : ItemFieldsDialog(fields, help, kHelpContext) {}
};
