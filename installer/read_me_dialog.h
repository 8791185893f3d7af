// The read-me dialog ("README"): the script's read-me text, then install or
// cancel (asking first).
#pragma once

#include "installer/install_dialog.h"

class ReadMeDialog : public InstallDialog {
  public:
    static constexpr const char* kTemplate = "README";
    ReadMeDialog(InstallerServices& services, OwnerWindow* owner)
        : InstallDialog(services, owner, kTemplate, PF_BOTH) {}
    void SetupDialog(DialogControls& dialog) override;
    void Command(DialogControls& dialog, int id, int code) override;
};
