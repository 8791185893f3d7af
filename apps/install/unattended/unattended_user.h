// The user of an unattended installation: answers every dialog of the
// headless backend from the command line's options. As an observer of the
// copy it learns which file the insert-disk prompt asks for.
#pragma once

#include "installer/copy_observer.h"
#include "installer/disk_search.h"
#include "installer/unattended_options.h"
#include "platform/headless/dialogs/headless_dialog_host.h"

class UnattendedUser : public CopyObserver {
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

    // Notes what is asked for; the asking is the progress dialog's.
    int AskForDisk(const ScriptDisk& disk, const ScriptFile& file) override;

  private:
    const InstallOptions& options_;
    DiskSearch* disks_;
    // What the insert-disk prompt asks for; null before the first prompt.
    const ScriptDisk* wantedDisk_ = nullptr;
    const ScriptFile* wantedFile_ = nullptr;
};
