/*
 * Runs the whole copy under a modeless progress dialog, with one FileCopier serving all disks. For
 * each disk the matching files are gathered first and then copied in turn. stopCode_ carries the
 * outcome between the two methods: it is cleared at the start, and any other value than 0 ends the
 * copying.
 */
#include "installer/copy_engine.h"

#include <memory>
#include <span>
#include <vector>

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
    // ForEach still visits the remaining disks after a stop, but the loop in CopyDiskFiles then
    // copies nothing.
    services_.Context.Script->Disks.ForEach(
        [&](const ScriptDisk& disk) { CopyDiskFiles(copier, disk); });
    // The main window is enabled before the dialog goes, as Windows would otherwise pass
    // activation to another window while the owner is disabled.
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
    std::vector<const ScriptFile*> files;
    script.Files.ForEach([&](const ScriptFile& file) {
        if (file.DiskId && CompareNoCase(file.DiskId.View(), disk.DiskId.View()) == 0 &&
            IsChosen(script, file.Group, kGroupRequired)) {
            files.push_back(&file);
        }
    });
    const std::span<const ScriptFile* const> all(files);
    for (size_t i = 0; i < files.size() && stopCode_ == 0; ++i) {
        // The copier also gets the files still to come on this disk; for the last one that span is
        // empty.
        stopCode_ = copier.CopyFile(disk, *files[i], all.subspan(i + 1));
    }
}
