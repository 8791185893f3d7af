// The menu group's name ("GROUP"): the first group of the script may be
// renamed; Cancel declines every group, without asking.
#pragma once

#include <string>

#include "installer/install_dialog.h"

class GroupDialog : public InstallDialog {
  public:
    static constexpr const char* kTemplate = "GROUP";
    static constexpr size_t kNameMax = 30;
    // Takes the script's first group (there must be one).
    GroupDialog(InstallerServices& services, OwnerWindow* owner);
    void SetupDialog(DialogControls& dialog) override;
    void Command(DialogControls& dialog, int id, int code) override;

  private:
    ScriptGroup* group_;
    std::string name_;
};
