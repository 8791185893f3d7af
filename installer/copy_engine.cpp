#include "installer/copy_engine.h"

#include <memory>

#include "installer/copy_progress_dialog.h"
#include "installer/is_chosen.h"
#include "script/compare_no_case.h"
#include "script/script_format.h"

bool CopyEngine::RunCopy() {
    stopCode_ = 0;
    CopyProgressDialog shown(services_, mainWindow_, progress_);
    std::unique_ptr<ModelessDialog> dialog = shown.CreateModeless();
    if (dialog == nullptr) {
        stopCode_ = 1;
        return false;
    }
    shown.ShowOn(dialog->Controls());
    FileCopier copier(services_.Dos, services_.Context, services_.Log);
    copier.AddObserver(services_.Observer);
    copier.AddObserver(services_.CopyUser);
    copier.AddObserver(&shown);
    services_.Context.Script->Disks.ForEach(
        [&](const ScriptDisk& disk) { CopyDiskFiles(copier, disk); });
    if (mainWindow_ != nullptr) {
        mainWindow_->EnableWindow(true);
    }
    dialog.reset();
    return stopCode_ == 0;
}

// The files of `disk` in the order of Script.Files; after the first that
// does not end well, none.
void CopyEngine::CopyDiskFiles(FileCopier& copier, const ScriptDisk& disk) {
    const ScriptRoot& script = *services_.Context.Script;
    script.Files.ForEach([&](const ScriptFile& file) {
        if (!file.DiskId || CompareNoCase(file.DiskId.View(), disk.DiskId.View()) != 0) {
            return;
        }
        if (!IsChosen(script, file.Group, kGroupRequired) || stopCode_ != 0) {
            return;
        }
        stopCode_ = copier.CopyFile(disk, file);
    });
}
