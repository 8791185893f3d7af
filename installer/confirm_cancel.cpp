/*
 * Puts the cancel question through a dialog object that lives for one call, and hands message
 * pumping to the services' pump, whose answer is returned unchanged.
 */
#include "installer/confirm_cancel.h"
#include "installer/dialog_ids.h"

void ConfirmCancelDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    dialog.SetIcon(CancelIds::kIcon, SystemIcon::Exclamation);
}

int ConfirmCancel(InstallerServices& services, OwnerWindow* asking) {
    ConfirmCancelDialog dialog(services, asking);
    return dialog.Execute();
}

bool PumpMessages(InstallerServices& services) {
    return services.Pump.PumpMessages();
}

bool PumpWhileBusy(InstallerServices& services) {
    return services.Pump.PumpWhileBusy();
}
