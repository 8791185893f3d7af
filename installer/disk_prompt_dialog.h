// The insert-disk prompt ("NEWDSK"), run over the progress dialog when a
// source file cannot be opened: it names the disk wanted and takes another
// source directory.
#pragma once

#include <string>

#include "installer/install_dialog.h"
#include "script/script_disk.h"
#include "script/script_file.h"

class DiskPromptDialog : public InstallDialog {
  public:
    static constexpr const char* kTemplate = "NEWDSK";
    // Results besides 1 (OK: open the source again).
    static constexpr int kGivenUp = 3;

    // `file`, of `disk`, is the file whose source could not be opened.
    DiskPromptDialog(InstallerServices& services, OwnerWindow* progress, const ScriptDisk& disk,
                     const ScriptFile& file)
        : InstallDialog(services, progress, kTemplate, PF_BOTH), disk_(disk), file_(file) {}

    // What is asked for.
    const ScriptDisk& Disk() const { return disk_; }
    const ScriptFile& File() const { return file_; }

    // Box 101 shows the drive of the source directory (its first three
    // bytes, such as A:\), control 102 the disk's prompt; then the default
    // beep.
    void SetupDialog(DialogControls& dialog) override;
    // OK: a text other than the one shown becomes the source directory of
    // this and every later file; an absolute Linux directory is given a
    // drive of its own for this run first (one that is no directory keeps
    // the prompt up). Ends with 1. Cancel asks first; "Yes" ends with 3.
    void Command(DialogControls& dialog, int id, int code) override;

  private:
    void Accept(DialogControls& dialog);

    const ScriptDisk& disk_;
    const ScriptFile& file_;
    std::string shownPath_;
};
