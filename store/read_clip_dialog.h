// The read dialog: a sorted list of the index's subjects to choose from.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialog_host.h"
#include "platform/desktop/help_engine.h"

// The read dialog's transfer data: the strings that fill the list, and the
// string selected when the dialog ended ("" when none was).
struct SubjectListTransfer {
    std::vector<std::string> Strings;
    std::string Selection;
};

class ReadClipDialog : public DialogLogic {
  public:
    static constexpr const char* kTemplate = "READCLIP_DLG";
    static constexpr int kHelpContext = 2;

    // `list` and `help` outlive the dialog.
    ReadClipDialog(SubjectListTransfer& list, HelpEngine& help) : list_(list), help_(help) {}

    // Empties the list box and fills it with the list's strings, nothing
    // selected.
    void SetupDialog(DialogControls& dialog) override;
    // OK, or a double click on the list, takes the selected string and ends
    // with 1; Help opens context 2, takes the selection and ends with 998;
    // Cancel ends with 2 and leaves the selection as it was.
    void Command(DialogControls& dialog, int id, int code) override;

  private:
    SubjectListTransfer& list_;
    HelpEngine& help_;
};
