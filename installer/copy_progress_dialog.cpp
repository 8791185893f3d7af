#include "installer/copy_progress_dialog.h"

#include "installer/confirm_cancel.h"
#include "installer/disk_prompt_dialog.h"
#include "installer/format_text.h"
#include "installer/make_dir_path.h"
#include "installer/progress_bar.h"
#include "platform/dos/dos_error.h"
#include "platform/text.h"
#include "script/path_resolver.h"

namespace {

constexpr uint16_t kPathMax = 79;
constexpr size_t kNameMax = 12;
constexpr size_t kBytesTextMax = 32;
constexpr int16_t kSourceDirKind = 99;
constexpr int16_t kDestBase = 310;
// What the disk hands over and takes at a time, under the 1024-byte chunks;
// 64 KiB stays in the processor's cache between the read and the write.
constexpr size_t kBlock = 64 * 1024;
// The stop code of a write that reached the disk with nothing: its message
// says 0, but the copy must still stop.
constexpr int16_t kNothingWritten = -1;

std::string LastComponent(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The directory part of a DOS path, without its trailing backslashes.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('\\');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    StripTrailing(dir, '\\');
    return dir;
}

}  // namespace

CopyProgressDialog::CopyProgressDialog(InstallerServices& services, OwnerWindow* mainWindow,
                                       CopyProgress& progress)
    : InstallDialog(services, mainWindow, kTemplate, PF_CENTER_ON_OWNER),
      mainWindow_(mainWindow),
      progress_(progress),
      readBlock_(kBlock),
      writeBlock_(kBlock) {}

void CopyProgressDialog::SetupDialog(DialogControls& dialog) {
    InstallDialog::SetupDialog(dialog);
    if (mainWindow_ != nullptr) {
        mainWindow_->EnableWindow(false);
    }
    dialog.ShowWindow(true);
}

void CopyProgressDialog::Command(DialogControls& dialog, int id, int code) {
    if (id == 2 && code == BN_CLICKED) {
        if (ConfirmCancel(services_, &dialog) == 1) {
            copyState_ = kCancelled;
        }
        return;
    }
    InstallDialog::Command(dialog, id, code);
}

std::unique_ptr<SzddReader> CopyProgressDialog::OpenSource(DialogControls& dialog,
                                                           const ScriptDisk& disk,
                                                           const ScriptFile& file) {
    while (copyState_ == 0) {
        sourcePath_ = ResolvePath(services_.Context, kPathMax, kSourceDirKind, file.SourceSubdir,
                                  file.SourceName);
        int error = kDosOk;
        std::unique_ptr<SzddSource> source = services_.Dos.OpenForReading(sourcePath_, &error);
        if (source != nullptr) {
            return std::make_unique<SzddReader>(
                std::make_unique<BufferedSource>(std::move(source), readBlock_), &expandBuffers_);
        }
        DiskPromptDialog prompt(services_, &dialog, disk, file);
        const int result = prompt.Execute();
        copyState_ = static_cast<int16_t>(result == 1 ? 0 : result);
    }
    return nullptr;
}

int16_t CopyProgressDialog::CopyFile(DialogControls& dialog, const ScriptDisk& disk,
                                     const ScriptFile& file) {
    copyState_ = 0;
    std::unique_ptr<SzddReader> source = OpenSource(dialog, disk, file);
    if (source == nullptr) {
        return copyState_;
    }
    source->Rewind();

    const std::string name = Bounded(LastComponent(source->ExpandedName(sourcePath_)), kNameMax);
    destPath_ =
        ResolvePath(services_.Context, kPathMax, static_cast<int16_t>(file.DestKind - kDestBase),
                    file.DestSubdir, ScriptString(name));
    if (services_.Observer != nullptr) {
        services_.Observer->WillWriteFile(destPath_);
    }
    MakeDirPath(services_.Dos, DirectoryOf(destPath_));

    int error = kDosOk;
    std::unique_ptr<WriteGatherer> dest;
    if (std::unique_ptr<DosOutputFile> out = services_.Dos.Create(destPath_, &error)) {
        dest = std::make_unique<WriteGatherer>(std::move(out), writeBlock_);
    } else {
        ReportDiskError(dialog, error);
    }

    dialog.SetText(101, Bounded("Installing " + file.SourceName.Str() + " to", kPathMax));
    dialog.SetText(102, destPath_);
    if (file.Description) {
        dialog.SetText(106, file.Description.View());
    }

    while (copyState_ == 0) {
        if (!PumpMessages(services_)) {
            copyState_ = kCancelled;  // this chunk is still copied
        }
        chunkRead_ = source->Read(copyBuffer_.data(), copyBuffer_.size());
        if (chunkRead_ < 0) {
            ReportDiskError(dialog, chunkRead_);
            break;
        }
        if (chunkRead_ == 0) {
            break;
        }
        if (!dest->Write(copyBuffer_.data(), static_cast<size_t>(chunkRead_))) {
            ReportDiskError(dialog, static_cast<int32_t>(dest->ShortCount()));
        }
        UpdateProgress(dialog);
    }

    source.reset();
    if (dest != nullptr) {
        // Bytes still held reach the disk now; a refusal is a disk error like
        // any other, unless one was reported for this file already.
        if (!dest->Flush() && (copyState_ == 0 || copyState_ == kCancelled)) {
            ReportDiskError(dialog, static_cast<int32_t>(dest->ShortCount()));
        }
        dest.reset();
        Stamp();
        if (copyState_ == 0 && services_.Log != nullptr) {
            services_.Log->Record("file " + destPath_);
        }
        if (copyState_ == 0 && services_.Observer != nullptr) {
            services_.Observer->FileWritten(destPath_);
        }
    }
    return copyState_;
}

void CopyProgressDialog::UpdateProgress(DialogControls& dialog) {
    bytesCopied_ += chunkRead_;
    const int32_t total = Script().TotalSize;
    percent_ = total > 0 ? bytesCopied_ * 100 / total : 100;
    if (percent_ == progress_.LastPercent) {
        return;
    }
    progress_.LastPercent = percent_;
    dialog.SetText(103, Bounded(std::to_string(bytesCopied_), kBytesTextMax));
    const WindowRect bar = dialog.GetControlRect(105);
    dialog.PaintControl(105, ProgressBarPicture(bar.Width(), bar.Height(), percent_));
}

void CopyProgressDialog::ReportDiskError(DialogControls& dialog, int32_t code) {
    copyState_ = static_cast<int16_t>(code);
    if (copyState_ == 0) {
        copyState_ = kNothingWritten;
    }
    const std::string text = FormatText("Disk Error Code= %u", {code}, kPathMax);
    services_.Boxes.Beep(MB_ICONSTOP);
    services_.Boxes.Show(&dialog, text, Script().MessageCaption.View(), MB_ICONSTOP);
}

void CopyProgressDialog::Stamp() {
    DosEnvironment& dos = services_.Dos;
    uint16_t attributes = 0;
    const bool haveAttributes = dos.GetAttributes(sourcePath_, &attributes, nullptr);
    DosDateTime stamp;
    if (dos.GetFileTime(sourcePath_, &stamp, nullptr)) {
        dos.SetFileTime(destPath_, stamp, nullptr);
    }
    if (haveAttributes) {
        dos.SetAttributes(destPath_, attributes, nullptr);
    }
}
