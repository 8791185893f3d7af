// The copy of the script's chosen files: disk after disk in the order of
// Script.Disks, and on each disk the files of Script.Files that name it, in
// their order, under the progress dialog. The first file that does not end
// well stops the rest.
#pragma once

#include <cstdint>

#include "installer/copy_progress.h"
#include "installer/file_copier.h"
#include "installer/installer_services.h"

class CopyEngine {
  public:
    // `mainWindow` owns the progress dialog and is disabled while it shows;
    // `progress` lives as long as the program.
    CopyEngine(InstallerServices& services, OwnerWindow* mainWindow, CopyProgress& progress)
        : services_(services), mainWindow_(mainWindow), progress_(progress) {}

    // Copies every chosen file; true when each one was copied. False without
    // a message when the progress dialog cannot be made. The copy of each
    // file is told to the installation's observer, then to the services'
    // copy observer, then to the progress dialog.
    bool RunCopy();

    // The result of the last file copied: 0, 2 cancelled, 3 given up at the
    // disk prompt, a disk error's code; 1 when the dialog could not be made.
    int16_t StopCode() const { return stopCode_; }

  private:
    void CopyDiskFiles(FileCopier& copier, const ScriptDisk& disk);

    InstallerServices& services_;
    OwnerWindow* mainWindow_;
    CopyProgress& progress_;
    int16_t stopCode_ = 0;
};
