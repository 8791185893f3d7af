// The last question: "QUIT", "QUITR", "QUITB" or "QUITE" by finish mode;
// every button ends it with its id.
#pragma once

#include "installer/install_dialog.h"

class FinishDialog : public InstallDialog {
  public:
    FinishDialog(InstallerServices& services, OwnerWindow* owner, const char* templateName)
        : InstallDialog(services, owner, templateName, PF_BOTH) {}
    void Command(DialogControls& dialog, int id, int code) override;
};

// The template of finish mode `mode`; a mode outside 110..113 is 110's.
const char* FinishTemplate(int16_t mode);
