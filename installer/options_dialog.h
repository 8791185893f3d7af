// The optional groups ("OPTS"): a Yes/No pair for each of three groups,
// their sizes, and the total kept up to date on every click.
#pragma once

#include "installer/install_dialog.h"

class OptionsDialog : public InstallDialog {
  public:
    static constexpr const char* kTemplate = "OPTS";
    OptionsDialog(InstallerServices& services, OwnerWindow* owner)
        : InstallDialog(services, owner, kTemplate, PF_BOTH) {}
    void SetupDialog(DialogControls& dialog) override;
    void Command(DialogControls& dialog, int id, int code) override;

    // TotalSize := RequiredSize plus the size of every group whose "Yes" is
    // checked; OptionalChosen follows the buttons; control 60 shows the total.
    void RecomputeTotal(DialogControls& dialog);
};

// A size as the dialog shows it: its decimal text, at most its first 8
// characters.
std::string SizeText(int32_t size);
