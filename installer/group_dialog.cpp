/*
 * Shows the name of the script's first group for editing and, on OK, writes the edited name back
 * into that group. The name is bounded to kNameMax both on loading and on OK, and anything but a
 * click on OK goes to the base dialog.
 */
#include "installer/group_dialog.h"

#include "installer/dialog_ids.h"
#include "platform/text.h"
#include "script/path_resolver.h"

GroupDialog::GroupDialog(InstallerServices& services, OwnerWindow* owner)
    : InstallDialog(services, owner, kTemplate, PF_BOTH),
      group_(services.Context.Script->Groups.Count() > 0 ? &services.Context.Script->Groups.At(0)
                                                         : nullptr) {
    if (group_ != nullptr) {
        name_ = Bounded(group_->Name.View(), kNameMax);
    }
}

void GroupDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    dialog.SetText(GroupIds::kName, name_);
    dialog.SetTextLimit(GroupIds::kName, static_cast<int>(kNameMax));
}

void GroupDialog::Command(DialogControls& dialog, int id, int code) {
    if (code == BN_CLICKED && id == kIdOk) {
        name_ = Bounded(dialog.GetText(GroupIds::kName), kNameMax);
        // Without a group the dialog still ends with OK, but the script stays unchanged.
        if (group_ != nullptr) {
            SetGroupName(*group_, ScriptString(name_));
        }
        dialog.EndDialog(kIdOk);
        return;
    }
    InstallDialog::Command(dialog, id, code);  // Cancel ends with 2 at once
}
