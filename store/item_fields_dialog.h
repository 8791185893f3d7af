// The behaviour shared by the store and enter dialogs: four edit fields and a
// text edited over a flat transfer buffer of fixed-width char arrays.
#pragma once

#include <cstddef>

#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/message_box.h"
#include "platform/desktop/help_engine.h"
#include "store/item_record.h"

// Control ids of the item dialogs.
constexpr int IDC_SUBJECT = 101;
constexpr int IDC_SOURCE = 102;
constexpr int IDC_AUTHOR = 103;
constexpr int IDC_DATE = 104;
constexpr int IDC_TEXT = 105;
constexpr int IDC_SUBJECTLIST = 101;
constexpr int IDHELP = 998;  // beside IDOK and IDCANCEL

// One edit control and the buffer field it transfers; `Width` counts the
// terminator.
struct FieldTransfer {
    int Id;
    char* Buffer;
    size_t Width;
};

class ItemFieldsDialog : public DialogLogic {
  public:
    // Opening fills each edit from its field and limits it to width - 1
    // bytes.
    void SetupDialog(DialogControls& dialog) override;
    // OK copies every edit back (cut to width - 1 bytes on a character
    // boundary) and ends with 1; Help opens the help file at this dialog's
    // context, copies back as OK does and ends with 998; Cancel ends with 2
    // and leaves the buffer as it was.
    void Command(DialogControls& dialog, int id, int code) override;

  protected:
    // Edits 101 to 105 transfer Subject, Source, Author, Date and Text of
    // `fields`; the buffer and `help` outlive the dialog.
    template <size_t TextSize>
    ItemFieldsDialog(BasicItemFields<TextSize>& fields, HelpEngine& help, int helpContext)
        : fields_{{IDC_SUBJECT, fields.Subject, sizeof fields.Subject},
                  {IDC_SOURCE, fields.Source, sizeof fields.Source},
                  {IDC_AUTHOR, fields.Author, sizeof fields.Author},
                  {IDC_DATE, fields.Date, sizeof fields.Date},
                  {IDC_TEXT, fields.Text, sizeof fields.Text}},
          help_(help),
          helpContext_(helpContext) {}

  private:
    void TransferBack(DialogControls& dialog);

    FieldTransfer fields_[5];
    HelpEngine& help_;
    int helpContext_;
};
