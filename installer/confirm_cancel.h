// The cancel question ("CANCEL") and the message pump of long operations.
#pragma once

#include "installer/install_dialog.h"

class ConfirmCancelDialog : public InstallDialog {
  public:
    static constexpr const char* kTemplate = "CANCEL";
    ConfirmCancelDialog(InstallerServices& services, OwnerWindow* owner)
        : InstallDialog(services, owner, kTemplate, PF_CENTER_ON_OWNER) {}
    // The common set-up, then the system's exclamation icon in control 100.
    void SetupDialog(DialogControls& dialog) override;
};

// Asks over `asking` whether to abandon the installation: 1 "&Yes"
// (abandon), 2 "&No" (go on; also Escape and a dialog that cannot be made).
int ConfirmCancel(InstallerServices& services, OwnerWindow* asking);

// Handles what is waiting for the program's windows; false when a quit was
// requested (it stays requested for the outer loop).
bool PumpMessages(InstallerServices& services);
// The same between the steps of busy work (MessagePump::PumpWhileBusy).
bool PumpWhileBusy(InstallerServices& services);
