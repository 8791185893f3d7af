/*
 * Gives the installer's dialogs a shared way to run, to be placed and to treat display-only boxes.
 * Execute and CreateModeless hand this object to the dialog host as the logic behind the template.
 * SetupReadOnlyText enters ids in displayOnly_, which KillFocusRule consults when a control takes
 * the focus.
 */
#include "installer/install_dialog.h"

#include "installer/center_window.h"
#include "installer/format_text.h"

InstallDialog::InstallDialog(InstallerServices& services, OwnerWindow* owner,
                             std::string_view templateName, uint32_t placementFlags)
    : services_(services), owner_(owner), template_(templateName), flags_(placementFlags) {}

int InstallDialog::Execute() {
    const int result = services_.Dialogs.RunModal(template_, *this, owner_);
    return result < 0 ? 2 : result;
}

std::unique_ptr<ModelessDialog> InstallDialog::CreateModeless() {
    return services_.Dialogs.CreateModeless(template_, *this, owner_);
}

void InstallDialog::SetupDialog(DialogControls& dialog) {
    if (flags_ & PF_CENTER_ON_OWNER) {
        CenterWindow(services_.Screen, owner_, dialog);
    }
    if (flags_ & PF_CURSOR_TO_DEFAULT) {
        // Id 0 means no default button, and the pointer stays put. Otherwise it goes to the
        // button's middle: edges 100 and 180 give 140.
        if (const int id = dialog.GetDefaultId(); id != 0) {
            const WindowRect r = dialog.GetControlRect(id);
            services_.Screen.SetCursorPos({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        }
    }
    const std::string_view product =
        services_.Context.Script ? Script().ProductName.View() : std::string_view();
    FormatWindowText(dialog, product.size(), {product});
}

void InstallDialog::Command(DialogControls& dialog, int id, int code) {
    if (KillFocusRule(dialog, id, code)) {
        return;
    }
    DialogLogic::Command(dialog, id, code);
}

void InstallDialog::SetupReadOnlyText(DialogControls& dialog, int id, std::string_view text) {
    dialog.SetDisplayOnly(id, 10);
    dialog.SetText(id, text);
    displayOnly_.insert(id);
}

// Every EN_SETFOCUS counts as handled, so none reaches DialogLogic::Command; only ids in
// displayOnly_ also lose the focus.
bool InstallDialog::KillFocusRule(DialogControls& dialog, int id, int code) {
    if (code != EN_SETFOCUS) {
        return false;
    }
    if (displayOnly_.count(id) != 0) {
        dialog.KillFocus(id);
    }
    return true;
}
