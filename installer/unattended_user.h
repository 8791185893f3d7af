// The user of an unattended installation: answers every dialog of the
// headless backend from the command line's options.
#pragma once

#include "installer/unattended_options.h"
#include "platform/headless/dialogs/headless_dialog_host.h"

class UnattendedUser {
  public:
    explicit UnattendedUser(const InstallOptions& options) : options_(options) {}

    // The answer to one dialog (a HeadlessDialogHost fallback):
    // README installs; OPTS answers each group that shows; TARGET types the
    // target, and leaves (abandoning) when it is refused; GROUP renames or
    // declines; CANCEL abandons; NEWDSK gives up; the finish dialogs take
    // the --finish answer.
    void Answer(HeadlessDialog& dialog);

  private:
    const InstallOptions& options_;
};
