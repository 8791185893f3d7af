// The base of every installer dialog: its placement over the owner, the
// mouse pointer put on the default button, and the caption "Installing "
// followed by the product name. Display-only text boxes drop their caret
// whenever they take the focus.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "installer/installer_services.h"

constexpr uint32_t PF_CENTER_ON_OWNER = 0x10000000u;
constexpr uint32_t PF_CURSOR_TO_DEFAULT = 0x40000000u;
constexpr uint32_t PF_BOTH = PF_CENTER_ON_OWNER | PF_CURSOR_TO_DEFAULT;

class InstallDialog : public DialogLogic {
  public:
    InstallDialog(InstallerServices& services, OwnerWindow* owner, std::string_view templateName,
                  uint32_t placementFlags);

    // Runs the dialog modally over the owner; a dialog that cannot be
    // created answers 2, as Cancel would.
    int Execute();
    // Creates it modeless over the owner; null when it cannot be created.
    std::unique_ptr<ModelessDialog> CreateModeless();

    // The common set-up; subclasses call it where their own set-up puts it.
    void SetupDialog(DialogControls& dialog) override;
    // EN_SETFOCUS from a display-only box kills its focus again; everything
    // else goes to the default handling (1 and 2 end the dialog).
    void Command(DialogControls& dialog, int id, int code) override;

    OwnerWindow* Owner() const { return owner_; }
    uint32_t PlacementFlags() const { return flags_; }

  protected:
    // Makes edit `id` display-only (one tab stop of 10 units, the arrow
    // pointer, no caret) and puts `text` in it.
    void SetupReadOnlyText(DialogControls& dialog, int id, std::string_view text);
    // True when `id` was made display-only and the code is EN_SETFOCUS: the
    // box has dropped its caret, nothing else is to be done.
    bool KillFocusRule(DialogControls& dialog, int id, int code);

    InstallerServices& services_;
    ScriptRoot& Script() { return *services_.Context.Script; }

  private:
    OwnerWindow* owner_;
    std::string template_;
    uint32_t flags_;
    std::set<int> displayOnly_;
};
