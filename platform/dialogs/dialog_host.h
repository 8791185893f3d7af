// Running dialogs built from templates. Logic addresses a dialog's controls
// by id and receives (id, code) notifications; a backend builds the template
// (widgets on Qt, control state headless) and runs the dialog, modally or
// modeless, owned by a window.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dialogs/dialog_styles.h"
#include "platform/window/owner_window.h"
#include "platform/window/painter.h"

// Icons of the system that a dialog's icon control can show.
enum class SystemIcon {
    Application,
    Hand,         // stop sign
    Exclamation,
    Asterisk,     // information
    Question,
};

// A running dialog. As an OwnerWindow it may own other dialogs and message
// boxes; GetWindowRect gives its outer edges in screen pixels.
class DialogControls : public OwnerWindow {
public:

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

    // Ends the modal run; RunModal returns `result`. A modeless dialog is
    // hidden; it stays until its handle goes.
    virtual void EndDialog(int result) = 0;

    // Geometry, in screen pixels. A control's rectangle; empty when there is
    // no such control.
    virtual WindowRect GetControlRect(int id) = 0;
    // Moves and sizes the dialog to `rect` (outer edges).
    virtual void MoveWindow(WindowRect rect) = 0;
    // The id of the default push button, 0 when there is none.
    virtual int GetDefaultId() = 0;
    // Shows or hides the dialog; showing brings it in front with the focus.
    // A modal dialog shows itself when its run starts.
    virtual void ShowWindow(bool visible) = 0;

    // Makes edit `id` a display-only text box: no caret and no selection,
    // the arrow pointer over it, one tab stop every `tabUnits` dialog units.
    // It still scrolls and still reports EN_SETFOCUS.
    virtual void SetDisplayOnly(int id, int tabUnits) = 0;
    // Tells edit `id` that it lost the focus, without moving the focus: it
    // drops its caret and its selection.
    virtual void KillFocus(int id) = 0;
    // Puts the system's `icon` into icon control `id`.
    virtual void SetIcon(int id, SystemIcon icon) = 0;
    // Draws `picture` on control `id`, in the control's own pixels (0, 0 at
    // its top left; GetControlRect gives its size), over what the control
    // draws itself; it replaces the previous picture and stays until the
    // next one.
    virtual void PaintControl(int id, const PaintRecorder& picture) = 0;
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

// A modeless dialog while it exists: it stays up while the logic works
// (pumping messages), and goes when the handle goes.
class ModelessDialog {
public:
    virtual ~ModelessDialog() = default;
    virtual DialogControls& Controls() = 0;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Builds the template named `templateName` and runs it modally with
    // `logic`, owned by `owner` (null: none; a backend may still place it
    // over a window of its own, unchanged); answers the result given to EndDialog, or -1 when the
    // dialog could not be created (no such template). A dialog whose run ends without EndDialog (a
    // quit request ended the loop) answers IDCANCEL. While it runs, an enabled owner is disabled;
    // it is enabled again when the dialog ends. A dialog ended during SetupDialog is never shown.
    virtual int RunModal(std::string_view templateName, DialogLogic& logic,
                         OwnerWindow* owner) = 0;
    int RunModal(std::string_view templateName, DialogLogic& logic) {
        return RunModal(templateName, logic, nullptr);
    }
    // Builds the template as a modeless dialog owned by `owner` and runs
    // `logic`.SetupDialog; the dialog is hidden until the logic shows it
    // (DialogControls::ShowWindow). Null when it cannot be created. `logic`
    // must outlive the handle.
    virtual std::unique_ptr<ModelessDialog> CreateModeless(std::string_view templateName,
                                                           DialogLogic& logic,
                                                           OwnerWindow* owner) = 0;
};
