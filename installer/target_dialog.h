// The target directory ("TARGET"): the directory typed is checked, and on
// OK becomes the script's TargetDir; Back reruns the options.
#pragma once

#include <string>

#include "installer/install_dialog.h"

// The refusals of a target, as the user reads them.
constexpr const char* kInvalidTarget = "Specified directory is invalid.";
constexpr const char* kTargetIsSource = "Cannot install in source location.";
constexpr const char* kNoRoomAtTarget = "Not enough space at that location.";
// Some chosen file's path under the target would pass the 79 bytes.
constexpr const char* kTargetTooLong = "Specified directory is too long.";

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
// holds it with exactly one trailing backslash. Refused: a path that is not
// canonical 8.3 or holds a character no DOS name may hold; the source
// directory (the installer's own); a target under which a chosen file's
// destination path would pass 79 bytes; too little free space (compared in
// 64 bits).
const char* CheckTarget(const InstallerServices& services, std::string_view text,
                        std::string* target);
