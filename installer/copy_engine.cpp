#include "installer/copy_engine.h"

#include <memory>

#include "installer/is_chosen.h"
#include "script/compare_no_case.h"

namespace {

constexpr int16_t kFileBase = 210;

}  // namespace

bool CopyEngine::RunCopy() {
    stopCode_ = 0;
    CopyProgressDialog logic(services_, mainWindow_, progress_);
    std::unique_ptr<ModelessDialog> dialog = logic.CreateModeless();
    if (dialog == nullptr) {
        stopCode_ = 1;
        return false;
    }
    services_.Context.Script->Disks.ForEach(
        [&](const ScriptDisk& disk) { CopyDiskFiles(logic, dialog->Controls(), disk); });
    if (mainWindow_ != nullptr) {
        mainWindow_->EnableWindow(true);
    }
    dialog.reset();
    return stopCode_ == 0;
}

void CopyEngine::CopyDiskFiles(CopyProgressDialog& logic, DialogControls& dialog,
                               const ScriptDisk& disk) {
    const ScriptRoot& script = *services_.Context.Script;
    script.Files.ForEach([&](const ScriptFile& file) {
        if (!file.DiskId || CompareNoCase(file.DiskId.View(), disk.DiskId.View()) != 0) {
            return;
        }
        if (!IsChosen(script, file.Group, kFileBase) || stopCode_ != 0) {
            return;
        }
        stopCode_ = logic.CopyFile(dialog, disk, file);
    });
}
