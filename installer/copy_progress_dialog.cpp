#include "installer/copy_progress_dialog.h"

#include <algorithm>
#include <climits>

#include "installer/confirm_cancel.h"
#include "installer/disk_prompt_dialog.h"
#include "installer/format_text.h"
#include "installer/make_dir_path.h"
#include "installer/progress_bar.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/szdd/szdd_format.h"
#include "platform/text.h"
#include "script/path_resolver.h"

namespace {

constexpr uint16_t kPathMax = 79;
// A limit no path reaches: what a path would be without the cut.
constexpr uint16_t kUncut = UINT16_MAX;
constexpr size_t kMessageMax = 255;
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
// Plain files move through the system's copy in blocks of this size, still
// counted, shown and cancelled in 1024-byte chunks.
constexpr uint64_t kKernelBlock = 1024 * 1024;
// KernelChunk's answer when the chunk is read and written here.
constexpr int32_t kUsualWay = INT32_MIN;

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

// The DOS path the log names: `..` applied, letters a to z in upper case.
std::string CanonicalPath(const std::string& dos_path) {
    DosPath parsed;
    return ParseDosPath(dos_path, &parsed) ? AsciiUpper(FormatDosPath(parsed)) : dos_path;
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
        // A path that had to be cut could name another file: it is not
        // opened, as if the disk lacked the file.
        const std::string full = ResolvePath(services_.Context, kUncut, kSourceDirKind,
                                             file.SourceSubdir, file.SourceName);
        const bool cut = sourcePath_ != full;
        if (cut && services_.Log != nullptr) {
            services_.Log->Problem("the source " + full + " is longer than 79 bytes");
        }
        int error = kDosOk;
        std::unique_ptr<SzddSource> source =
            cut ? nullptr : services_.Dos.OpenForReading(sourcePath_, &error, &sourceStamp_);
        if (source != nullptr) {
            auto blocks = std::make_unique<BufferedSource>(std::move(source), readBlock_);
            sourceBlocks_ = blocks.get();
            return std::make_unique<SzddReader>(std::move(blocks), &expandBuffers_);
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

    // The destination, never one whose name or path had to be cut: that
    // would be another file's.
    const std::string fullName = LastComponent(source->ExpandedName(sourcePath_));
    const std::string name = Bounded(fullName, kNameMax);
    const auto destKind = static_cast<int16_t>(file.DestKind - kDestBase);
    destPath_ =
        ResolvePath(services_.Context, kPathMax, destKind, file.DestSubdir, ScriptString(name));
    const std::string fullDest =
        ResolvePath(services_.Context, kUncut, destKind, file.DestSubdir, ScriptString(fullName));
    ShowFile(dialog, file);
    if (name != fullName) {
        ReportDiskError(dialog, kDosFilenameTooLong,
                        Describe(sourcePath_) + ": the name it expands to, " + fullName +
                            ", is longer than 12 bytes");
        return copyState_;
    }
    if (destPath_ != fullDest) {
        ReportDiskError(dialog, kDosFilenameTooLong,
                        "the destination " + fullDest + " is longer than 79 bytes");
        return copyState_;
    }
    if (services_.Observer != nullptr) {
        services_.Observer->WillWriteFile(destPath_);
    }
    // A folder made (or found) once stays for the rest of the copy.
    const std::string destDir = DirectoryOf(destPath_);
    if (madeDirs_.count(destDir) == 0 && MakeDirPath(services_.Dos, destDir)) {
        madeDirs_.insert(destDir);
    }
    if (services_.Dos.SameFile(sourcePath_, destPath_)) {
        ReportDiskError(dialog, kDosAccessDenied,
                        "cannot write " + Describe(destPath_) + ": it is the file being copied");
        return copyState_;
    }

    int error = kDosOk;
    std::string why;
    std::unique_ptr<DosOutputFile> out = services_.Dos.Create(destPath_, &error, &why);
    if (out == nullptr) {
        ReportDiskError(dialog, error, "cannot write " + Describe(destPath_) + ": " + why);
        return copyState_;
    }
    WriteGatherer dest(std::move(out), writeBlock_);

    fileBytes_ = 0;
    kernel_ = {};
    if (!source->compressed() && sourceBlocks_->Size() >= 0) {
        kernel_.Fd = sourceBlocks_->Descriptor();
        kernel_.Size = static_cast<uint64_t>(sourceBlocks_->Size());
    }
    while (copyState_ == 0) {
        if (!PumpWhileBusy(services_)) {
            copyState_ = kCancelled;  // this chunk is still copied
        }
        chunkRead_ = KernelChunk(dest);
        const bool viaKernel = chunkRead_ != kUsualWay;
        if (!viaKernel) {
            chunkRead_ = source->Read(copyBuffer_.data(), copyBuffer_.size());
        }
        if (chunkRead_ < 0) {
            const std::string& failed = sourceBlocks_->FailureReason();
            ReportDiskError(
                dialog, chunkRead_,
                "cannot read " + Describe(sourcePath_) + ": " +
                    (failed.empty() ? "the compressed data is damaged or cut short" : failed));
            break;
        }
        if (chunkRead_ == 0) {
            break;
        }
        fileBytes_ += chunkRead_;
        if (!viaKernel && !dest.Write(copyBuffer_.data(), static_cast<size_t>(chunkRead_))) {
            ReportDiskError(
                dialog, static_cast<int32_t>(dest.ShortCount()),
                "cannot write " + Describe(destPath_) + ": " + dest.File().FailureReason());
        }
        UpdateProgress(dialog);
    }
    source.reset();

    // Bytes still held reach the disk now; a refusal is a disk error like
    // any other, unless one was reported for this file already.
    if (!dest.Flush() && (copyState_ == 0 || copyState_ == kCancelled)) {
        ReportDiskError(dialog, static_cast<int32_t>(dest.ShortCount()),
                        "cannot write " + Describe(destPath_) + ": " + dest.File().FailureReason());
    }
    if (copyState_ == 0 && fileBytes_ != file.Size) {
        ReportDamaged(dialog, file, fileBytes_);
    }
    if (copyState_ == 0) {
        Install(dialog, dest.File());
    }
    return copyState_;  // a file not put in place goes with `dest`
}

int32_t CopyProgressDialog::KernelChunk(WriteGatherer& dest) {
    if (kernel_.Fd < 0) {
        return kUsualWay;
    }
    if (!kernel_.Active) {
        // Once the block read to look at the file is used up, and what was
        // written from it is on the disk.
        const uint64_t at = sourceBlocks_->Position();
        if (sourceBlocks_->Held() > 0 || at >= kernel_.Size || !dest.Flush()) {
            return kUsualWay;
        }
        kernel_.Active = true;
        kernel_.Moved = kernel_.Counted = at;
    }
    // A chunk is handed out whole, or at the end.
    while (kernel_.Moved - kernel_.Counted < kChunk && kernel_.Moved < kernel_.Size) {
        const auto ask =
            static_cast<size_t>(std::min<uint64_t>(kKernelBlock, kernel_.Size - kernel_.Moved));
        const long got = dest.File().CopyFrom(kernel_.Fd, kernel_.Moved, ask);
        if (got <= 0) {
            // The system cannot, or a fault: the file goes on the usual
            // way from the first chunk not handed out, which tells a fault
            // of the source from one of the disk and counts a short write
            // as it would have.
            kernel_.Fd = -1;
            return dest.File().CutTo(kernel_.Counted) && sourceBlocks_->Seek(kernel_.Counted)
                       ? kUsualWay
                       : szdd::kErrorRead;
        }
        kernel_.Moved += static_cast<uint64_t>(got);
    }
    const auto chunk =
        static_cast<int32_t>(std::min<uint64_t>(kChunk, kernel_.Moved - kernel_.Counted));
    kernel_.Counted += static_cast<uint64_t>(chunk);
    return chunk;
}

void CopyProgressDialog::ShowFile(DialogControls& dialog, const ScriptFile& file) {
    dialog.SetText(101, Bounded("Installing " + file.SourceName.Str() + " to", kPathMax));
    dialog.SetText(102, destPath_);
    if (file.Description) {
        dialog.SetText(106, file.Description.View());
    }
}

void CopyProgressDialog::Install(DialogControls& dialog, DosOutputFile& out) {
    // The stamp of the source as it was opened; a time that has no local
    // time is left as the copy has it.
    out.SetAttributes(sourceStamp_.Attributes, nullptr);
    if (sourceStamp_.HasTime) {
        out.SetFileTime(sourceStamp_.Time, nullptr);
    }
    int error = kDosOk;
    if (!out.Commit(&error)) {
        ReportDiskError(dialog, error,
                        "cannot write " + Describe(destPath_) + ": " + out.FailureReason());
        return;
    }
    if (services_.Log != nullptr && services_.Log->Records() &&
        logged_.insert(out.LinuxPath()).second) {
        services_.Log->Record("file " + CanonicalPath(destPath_) + " " + out.LinuxPath());
    }
    if (services_.Observer != nullptr) {
        services_.Observer->FileWritten(destPath_);
    }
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

void CopyProgressDialog::ReportDiskError(DialogControls& dialog, int32_t code,
                                         const std::string& problem) {
    if (services_.Log != nullptr) {
        services_.Log->Problem(problem);
    }
    ReportDiskError(dialog, code);
}

void CopyProgressDialog::ReportDamaged(DialogControls& dialog, const ScriptFile& file,
                                       int64_t bytes) {
    copyState_ = kDamaged;
    if (services_.Log != nullptr) {
        services_.Log->Problem(Describe(sourcePath_) + ": expands to " + std::to_string(bytes) +
                               " bytes, the script gives " + std::to_string(file.Size));
    }
    const std::string text = FormatText("The file %s on your installation disk is damaged.",
                                        {file.SourceName.View()}, kMessageMax);
    services_.Boxes.Beep(MB_ICONSTOP);
    services_.Boxes.Show(&dialog, text, Script().MessageCaption.View(), MB_ICONSTOP);
}

std::string CopyProgressDialog::Describe(const std::string& dos_path) const {
    const std::string linux_path = services_.Dos.LinuxPath(dos_path);
    return linux_path.empty() ? dos_path : dos_path + " (" + linux_path + ")";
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
