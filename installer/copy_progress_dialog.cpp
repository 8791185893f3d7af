/*
 * Turns the copy's reports into text, a bar and message boxes, and turns the user's Cancel into a
 * false answer to the copy. ShowOn must have set dialog_ before a report arrives, since the
 * reports draw through it. GoOn pumps messages, and Command runs inside that pump to set
 * cancelled_, which GoOn reads afterwards. ChunkCopied adds up the bytes and leaves drawing to
 * UpdateProgress, which also compares with the percentage shared through CopyProgress.
 */
#include "installer/copy_progress_dialog.h"

#include <limits>

#include "installer/confirm_cancel.h"
#include "installer/dialog_ids.h"
#include "installer/disk_prompt_dialog.h"
#include "installer/format_text.h"
#include "installer/progress_bar.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"

namespace {

constexpr size_t kMessageMax = 255;
constexpr size_t kBytesTextMax = 32;

}  // namespace

CopyProgressDialog::CopyProgressDialog(InstallerServices& services, OwnerWindow* mainWindow,
                                       CopyProgress& progress)
    : InstallDialog(services, mainWindow, kTemplate, PF_CENTER_ON_OWNER),
      mainWindow_(mainWindow),
      progress_(progress) {}

void CopyProgressDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    if (mainWindow_ != nullptr) {
        mainWindow_->EnableWindow(false);
    }
    dialog.ShowWindow(true);
}

void CopyProgressDialog::Command(DialogControls& dialog, int id, int code) {
    if (id == kIdCancel && code == BN_CLICKED) {
        // The base class does not see a Cancel click, so the answer only sets the flag and the
        // copy loop decides when to stop.
        if (ConfirmCancel(services_, &dialog) == 1) {
            cancelled_ = true;
        }
        return;
    }
    InstallDialog::Command(dialog, id, code);
}

void CopyProgressDialog::CopyingFile(const ScriptFile& file, std::string_view destPath) {
    dialog_->SetText(WaitIds::kInstalling,
                     Bounded("Installing " + file.SourceName.Str() + " to", kDosPathMax));
    dialog_->SetText(WaitIds::kDestination, destPath);
    // A file without a description leaves the text of the one before it on show.
    if (file.Description) {
        dialog_->SetText(WaitIds::kDescription, file.Description.View());
    }
}

bool CopyProgressDialog::GoOn() {
    // Cleared before the pump, so only a cancel confirmed during this call counts. A quit ends the
    // copy too, through the pump's own answer.
    cancelled_ = false;
    const bool pumped = PumpWhileBusy(services_);
    return pumped && !cancelled_;
}

void CopyProgressDialog::ChunkCopied(const uint8_t* data, size_t size) {
    (void)data;
    bytesCopied_ += static_cast<int64_t>(size);
    // The figures change at whole percents only, and a copy hands out a
    // chunk of 1024 bytes at a time: between two percents nothing is done.
    if (bytesCopied_ >= nextPercentAt_) {
        UpdateProgress();
    }
}

int CopyProgressDialog::AskForDisk(const ScriptDisk& disk, const ScriptFile& file) {
    DiskPromptDialog prompt(services_, dialog_, disk, file);
    return prompt.Execute();
}

void CopyProgressDialog::UpdateProgress() {
    const int32_t total = Script().TotalSize;
    // With a total of 3000 and 1024 bytes copied this is 34, and the next threshold is (35 * 3000
    // + 99) / 100 = 1050, the first count that gives 35. A total of 0 or less counts as 100
    // percent and is not worked out again.
    percent_ = total > 0 ? bytesCopied_ * 100 / total : 100;
    // The least count whose percentage is the next one.
    nextPercentAt_ =
        total > 0 ? ((percent_ + 1) * total + 99) / 100 : std::numeric_limits<int64_t>::max();
    // Tested after the threshold has moved on, so a skipped drawing does not bring the next chunk
    // back here.
    if (percent_ == progress_.LastPercent) {
        return;
    }
    progress_.LastPercent = percent_;
    dialog_->SetText(WaitIds::kBytesCopied, Bounded(std::to_string(bytesCopied_), kBytesTextMax));
    const WindowRect bar = dialog_->GetControlRect(WaitIds::kBar);
    dialog_->PaintControl(WaitIds::kBar, ProgressBarPicture(bar.Width(), bar.Height(), percent_));
}

void CopyProgressDialog::DiskError(int32_t code) {
    const std::string text = FormatText("Disk Error Code= %u", {code}, kDosPathMax);
    services_.Boxes.Beep(MB_ICONSTOP);
    services_.Boxes.Show(dialog_, text, Script().MessageCaption.View(), MB_ICONSTOP);
}

void CopyProgressDialog::Damaged(const ScriptFile& file) {
    const std::string text = FormatText("The file %s on your installation disk is damaged.",
                                        {file.SourceName.View()}, kMessageMax);
    services_.Boxes.Beep(MB_ICONSTOP);
    services_.Boxes.Show(dialog_, text, Script().MessageCaption.View(), MB_ICONSTOP);
}
