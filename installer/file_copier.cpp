#include "installer/file_copier.h"

#include <algorithm>
#include <climits>

#include "script/path_resolver.h"
#include "installer/make_dir_path.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/szdd/szdd_format.h"
#include "platform/text.h"
#include "script/path_resolver.h"

namespace {

// The longest file name a destination takes (8.3).
constexpr size_t kNameMax = 12;
// What the disk hands over at a time, under the 1024-byte chunks; 64 KiB
// stays in the processor's cache between the read and the expansion.
constexpr size_t kBlock = 64 * 1024;
// What the disk takes at a time: a file larger than this is written behind
// its expansion, block by block, in two blocks that stay in the cache.
constexpr size_t kWriteBlock = 256 * 1024;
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

FileCopier::FileCopier(DosEnvironment& dos, const ScriptContext& context, InstallLog* log)
    : dos_(dos),
      context_(context),
      log_(log),
      readBlock_(kBlock),
      writeBlock_(kWriteBlock),
      readAhead_(dos, context, kBlock, kChunk) {}

void FileCopier::AddObserver(CopyObserver* observer) {
    if (observer != nullptr) {
        observers_.push_back(observer);
    }
}

int32_t FileCopier::ReadChunk(SzddReader& source) {
    const int32_t n = readAhead_.Next(copyBuffer_.data());
    return n != ReadAhead::kCaughtUp ? n : source.Read(copyBuffer_.data(), copyBuffer_.size());
}

std::unique_ptr<SzddReader> FileCopier::OpenSource(const ScriptDisk& disk, const ScriptFile& file) {
    while (copyState_ == 0) {
        const FilePath path = SourcePathOf(context_, file);
        sourcePath_ = path.Dos;
        // A path that had to be cut could name another file: it is not
        // opened, as if the disk lacked the file.
        const bool cut = path.Cut();
        if (cut && log_ != nullptr) {
            log_->Problem("the source " + path.Full + " is longer than 79 bytes");
        }
        std::unique_ptr<SzddSource> source;
        if (!cut) {
            dos_.OpenForReading(sourcePath_, &source, &sourceStamp_);
        }
        if (source != nullptr) {
            auto blocks = std::make_unique<BufferedSource>(std::move(source), readBlock_);
            sourceBlocks_ = blocks.get();
            return std::make_unique<SzddReader>(std::move(blocks), &expandBuffers_);
        }
        int result = kGivenUp;
        for (CopyObserver* o : observers_) {
            const int answer = o->AskForDisk(disk, file);
            if (answer != CopyObserver::kNoAnswer) {
                result = answer;
                break;
            }
        }
        copyState_ = static_cast<int16_t>(result == 1 ? 0 : result);
    }
    return nullptr;
}

int16_t FileCopier::CopyFile(const ScriptDisk& disk, const ScriptFile& file,
                             std::span<const ScriptFile* const> upcoming) {
    copyState_ = 0;
    std::unique_ptr<SzddReader> opened;
    SzddReader* source = nullptr;
    if (ReadAhead* ahead = readAhead_.Take(file)) {
        sourcePath_ = ahead->DosPath();
        sourceStamp_ = ahead->Stamp();
        sourceBlocks_ = ahead->Blocks();
        source = &ahead->Reader();
    } else {
        opened = OpenSource(disk, file);
        if (opened == nullptr) {
            return copyState_;
        }
        opened->Rewind();
        source = opened.get();
    }
    readAhead_.Start(upcoming);

    // The destination, never one whose name or path had to be cut: that
    // would be another file's.
    const std::string fullName = LastComponent(source->ExpandedName(sourcePath_));
    const std::string name = Bounded(fullName, kNameMax);
    const FilePath destination = DestinationPathOf(context_, file, name);
    destPath_ = destination.Dos;
    for (CopyObserver* o : observers_) {
        o->CopyingFile(file, destPath_);
    }
    if (name != fullName) {
        ReportDiskError(kDosFilenameTooLong, Describe(sourcePath_) + ": the name it expands to, " +
                                                 fullName + ", is longer than 12 bytes");
        return copyState_;
    }
    if (destination.Cut()) {
        ReportDiskError(kDosFilenameTooLong,
                        "the destination " + destination.Full + " is longer than 79 bytes");
        return copyState_;
    }
    for (CopyObserver* o : observers_) {
        o->WillWriteFile(destPath_);
    }
    // A folder made (or found) once stays for the rest of the copy.
    const std::string destDir = DirectoryOf(destPath_);
    if (madeDirs_.count(destDir) == 0 && MakeDirPath(dos_, destDir)) {
        madeDirs_.insert(destDir);
    }
    if (dos_.SameFile(sourcePath_, destPath_)) {
        ReportDiskError(kDosAccessDenied,
                        "cannot write " + Describe(destPath_) + ": it is the file being copied");
        return copyState_;
    }

    std::unique_ptr<DosOutputFile> out;
    if (const Status created = dos_.Create(destPath_, &out); !created) {
        ReportDiskError(created.DosCode(),
                        "cannot write " + Describe(destPath_) + ": " + created.Message());
        return copyState_;
    }
    WriteGatherer dest(std::move(out), writeBlock_);
    // The system's files take writes from another thread; a file that
    // fills more than one block is expanded while the last one is written.
    if (sourceBlocks_->Descriptor() >= 0 && file.Size > static_cast<int64_t>(kWriteBlock)) {
        dest.WriteBehind();
    }

    fileBytes_ = 0;
    kernel_ = {};
    if (!source->compressed() && sourceBlocks_->Size() >= 0) {
        kernel_.Fd = sourceBlocks_->Descriptor();
        kernel_.Size = static_cast<uint64_t>(sourceBlocks_->Size());
    }
    while (copyState_ == 0) {
        bool goOn = true;
        for (CopyObserver* o : observers_) {
            goOn = o->GoOn() && goOn;
        }
        if (!goOn) {
            copyState_ = kCancelled;  // this chunk is still copied
        }
        int32_t chunk = KernelChunk(dest);
        const bool viaKernel = chunk != kUsualWay;
        if (!viaKernel) {
            chunk = ReadChunk(*source);
        }
        if (chunk < 0) {
            const std::string& failed = sourceBlocks_->FailureReason();
            ReportDiskError(
                chunk,
                "cannot read " + Describe(sourcePath_) + ": " +
                    (failed.empty() ? "the compressed data is damaged or cut short" : failed));
            break;
        }
        if (chunk == 0) {
            break;
        }
        fileBytes_ += chunk;
        if (!viaKernel && !dest.Write(copyBuffer_.data(), static_cast<size_t>(chunk))) {
            ReportDiskError(
                static_cast<int32_t>(dest.ShortCount()),
                "cannot write " + Describe(destPath_) + ": " + dest.File().FailureReason());
        }
        const uint8_t* bytes = viaKernel ? nullptr : copyBuffer_.data();
        for (CopyObserver* o : observers_) {
            o->ChunkCopied(bytes, static_cast<size_t>(chunk));
        }
    }
    opened.reset();
    readAhead_.Done();

    // Bytes still held reach the disk now; a refusal is a disk error like
    // any other, unless one was reported for this file already.
    if (!dest.Flush() && (copyState_ == 0 || copyState_ == kCancelled)) {
        ReportDiskError(static_cast<int32_t>(dest.ShortCount()),
                        "cannot write " + Describe(destPath_) + ": " + dest.File().FailureReason());
    }
    if (copyState_ == 0 && fileBytes_ != file.Size) {
        ReportDamaged(file, fileBytes_);
    }
    if (copyState_ == 0) {
        Install(dest.File());
    }
    return copyState_;  // a file not put in place goes with `dest`
}

int32_t FileCopier::KernelChunk(WriteGatherer& dest) {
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

void FileCopier::Install(DosOutputFile& out) {
    // The stamp of the source as it was opened; a time that has no local
    // time is left as the copy has it.
    out.SetAttributes(sourceStamp_.Attributes);
    if (sourceStamp_.HasTime) {
        out.SetFileTime(sourceStamp_.Time);
    }
    if (const Status committed = out.Commit(); !committed) {
        ReportDiskError(committed.DosCode(),
                        "cannot write " + Describe(destPath_) + ": " + committed.Message());
        return;
    }
    if (log_ != nullptr && log_->Records() && logged_.insert(out.LinuxPath()).second) {
        log_->Record("file " + CanonicalPath(destPath_) + " " + out.LinuxPath());
    }
    for (CopyObserver* o : observers_) {
        o->FileWritten(destPath_);
    }
}

void FileCopier::ReportDiskError(int32_t code, const std::string& problem) {
    if (log_ != nullptr) {
        log_->Problem(problem);
    }
    copyState_ = static_cast<int16_t>(code);
    if (copyState_ == 0) {
        copyState_ = kNothingWritten;
    }
    for (CopyObserver* o : observers_) {
        o->DiskError(code);
    }
}

void FileCopier::ReportDamaged(const ScriptFile& file, int64_t bytes) {
    copyState_ = kDamaged;
    if (log_ != nullptr) {
        log_->Problem(Describe(sourcePath_) + ": expands to " + std::to_string(bytes) +
                      " bytes, the script gives " + std::to_string(file.Size));
    }
    for (CopyObserver* o : observers_) {
        o->Damaged(file);
    }
}

std::string FileCopier::Describe(const std::string& dos_path) const {
    const std::string linux_path = dos_.LinuxPath(dos_path);
    return linux_path.empty() ? dos_path : dos_path + " (" + linux_path + ")";
}
