// The user of an unattended installation: answers every dialog of the
// headless backend from the command line's options.
#pragma once

#include "installer/disk_search.h"
#include "installer/unattended_options.h"
#include "platform/headless/dialogs/headless_dialog_host.h"

class UnattendedUser {
  public:
    // `disks` finds the disks the copy asks for; null: none is found.
    explicit UnattendedUser(const InstallOptions& options, DiskSearch* disks = nullptr)
        : options_(options), disks_(disks) {}

    // The answer to one dialog (a HeadlessDialogHost fallback):
    // README installs; OPTS answers each group that shows; TARGET types the
    // target, and leaves (abandoning) when it is refused; GROUP renames or
    // declines; CANCEL abandons; NEWDSK types the source the DiskSearch finds
    // for the file asked for, or gives up; the finish dialogs take
    // the --finish answer.
    void Answer(HeadlessDialog& dialog);

  private:
    const InstallOptions& options_;
    DiskSearch* disks_;
};
