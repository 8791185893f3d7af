// Running dialogs built from templates. Logic addresses a dialog's controls
// by id and receives (id, code) notifications; a backend builds the template
// (widgets on Qt, control state headless) and runs the dialog modally.
#pragma once

#include <string>
#include <string_view>

#include "platform/dialogs/dialog_styles.h"

class DialogControls {
public:
    virtual ~DialogControls() = default;

    // Texts are 8-bit (UTF-8) with CR LF line ends in multi-line edits.
    virtual std::string GetText(int id) = 0;
    virtual void SetText(int id, std::string_view text) = 0;
    // Limits what the user can type into edit `id` to `bytes` bytes; a cut
    // never splits a character.
    virtual void SetTextLimit(int id, int bytes) = 0;
    // Selects characters [start, end) of edit `id`; end past the text means
    // to its end.
    virtual void SelectText(int id, int start, int end) = 0;

    virtual bool IsChecked(int id) = 0;
    virtual void SetCheck(int id, bool checked) = 0;

    virtual void Show(int id, bool visible) = 0;
    virtual void Enable(int id, bool enabled) = 0;
    virtual void SetFocus(int id) = 0;

    // List boxes. A sorted list box keeps its entries in sorted order.
    virtual void ClearList(int id) = 0;
    virtual void AddString(int id, std::string_view text) = 0;
    // The selected entry's text, or "" when nothing is selected.
    virtual std::string GetSelectedString(int id) = 0;

    // The dialog's caption (the template's, until changed).
    virtual std::string GetCaption() = 0;
    virtual void SetCaption(std::string_view caption) = 0;

    // Ends the modal run; RunModal returns `result`.
    virtual void EndDialog(int result) = 0;
};

// The behaviour of one dialog. Handlers run on the dialog's thread while it is
// modal; they may end it with EndDialog.
class DialogLogic {
public:
    virtual ~DialogLogic() = default;
    // Once, after every control exists and before the user sees the dialog.
    virtual void SetupDialog(DialogControls& dialog) { (void)dialog; }
    // A notification from control `id`. The default ends the dialog with 1 or
    // 2 when button 1 or 2 is clicked and ignores everything else.
    virtual void Command(DialogControls& dialog, int id, int code);
    // Escape or the dialog's own Close: the default runs the handler of
    // button 2, Cancel.
    virtual void Close(DialogControls& dialog) { Command(dialog, 2, BN_CLICKED); }
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Builds the template named `templateName` and runs it modally with
    // `logic`; answers the result given to EndDialog, or -1 when the dialog
    // could not be created (no such template).
    virtual int RunModal(std::string_view templateName, DialogLogic& logic) = 0;
};
