// The target directory ("TARGET"): the directory typed is checked, and on
// OK becomes the script's TargetDir; Back reruns the options.
#pragma once

#include <string>

#include "installer/install_dialog.h"

// The three refusals of a target, as the user reads them.
constexpr const char* kInvalidTarget = "Specified directory is invalid.";
constexpr const char* kTargetIsSource = "Cannot install in source location.";
constexpr const char* kNoRoomAtTarget = "Not enough space at that location.";

class TargetDialog : public InstallDialog {
  public:
    static constexpr const char* kTemplate = "TARGET";
    TargetDialog(InstallerServices& services, OwnerWindow* owner)
        : InstallDialog(services, owner, kTemplate, PF_BOTH) {}
    void SetupDialog(DialogControls& dialog) override;
    void Command(DialogControls& dialog, int id, int code) override;

    // Checks the text of box 101: on success TargetDir holds it with one
    // trailing backslash and the dialog ends with 1; otherwise the refusal
    // is shown, the text selected and focused, and the dialog stays.
    void ValidateTarget(DialogControls& dialog);

  private:
    void ReportTargetError(DialogControls& dialog, const char* message);
};

// Why `text` cannot be a target, or nullptr when it can; `*target` then
// holds it with exactly one trailing backslash. The source directory is
// the installer's own; free space is compared in 64 bits.
const char* CheckTarget(const InstallerServices& services, std::string_view text,
                        std::string* target);
