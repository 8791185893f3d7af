// The copy of one file of the script: open the source (asking for its disk
// while it cannot be opened), expand it in 1024-byte chunks, check the bytes
// against the script's Size, carry the source's date, time and attributes
// over, and only then put the file in place. A file that does not end well
// leaves its destination as it was. What happens on the way is told to the
// observers (copy_observer.h); the copier shows nothing itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "installer/copy_observer.h"
#include "installer/copy_streams.h"
#include "installer/install_log.h"
#include "installer/read_ahead_queue.h"
#include "platform/dos/dos_environment.h"
#include "platform/szdd/szdd_reader.h"
#include "script/script_context.h"

class FileCopier {
  public:
    static constexpr size_t kChunk = 1024;
    // CopyState values besides 0 (go on) and the codes of disk errors.
    static constexpr int16_t kCancelled = 2;
    static constexpr int16_t kGivenUp = 3;
    // The file expanded to another length than the script's Size (DOS's
    // code of a data error).
    static constexpr int16_t kDamaged = 23;

    // Paths resolve against `context`; `log`, when given, gets the files
    // put in place and the reason of each failure.
    FileCopier(DosEnvironment& dos, const ScriptContext& context, InstallLog* log);

    // `observer` is told of every file from now on, after those added
    // before it. It outlives the copier.
    void AddObserver(CopyObserver* observer);

    // Copies `file` (of `disk`); answers its final CopyState: 0 copied, 2
    // cancelled, 3 given up at the disk prompt, 23 damaged, else the code of
    // the disk error reported. Only a copy that answers 0 reaches the
    // destination; it is stamped first. A destination path or name that
    // would have to be cut is a disk error (kDosFilenameTooLong), and so is
    // a destination that is the source itself (kDosAccessDenied).
    // `upcoming` are the files to be copied after it, in order: a large
    // compressed one among the first of them may be opened and expanded
    // ahead while this one is copied. What the observers are told, and
    // when, is the same either way.
    int16_t CopyFile(const ScriptDisk& disk, const ScriptFile& file,
                     std::span<const ScriptFile* const> upcoming = {});

  private:
    // Opens the source, asking for its disk while it cannot be opened; null
    // when the asking was given up (CopyState set).
    std::unique_ptr<SzddReader> OpenSource(const ScriptDisk& disk, const ScriptFile& file);
    // The next chunk into copyBuffer_: what was expanded ahead, then the
    // reader's.
    int32_t ReadChunk(SzddReader& source);
    // The stamp of the source on `out`, then `out` in place; a failure is
    // a disk error.
    void Install(DosOutputFile& out);
    // The next chunk of a plain file that the system copies itself once the
    // block read to look at the file is used up: its length, 0 at the end,
    // a read error's code, or kUsualWay when this chunk is read and written
    // here (the file is compressed, either end is no plain file, or the
    // system would not copy; the rest of the file goes that way then).
    int32_t KernelChunk(WriteGatherer& dest);
    // A disk error: `problem` (naming the file and the reason) to the log,
    // `code` to the observers.
    void ReportDiskError(int32_t code, const std::string& problem);
    // The file expanded to `bytes`, not to the script's Size.
    void ReportDamaged(const ScriptFile& file, int64_t bytes);
    // `dos_path` and, when it maps to one, its Linux path.
    std::string Describe(const std::string& dos_path) const;

    DosEnvironment& dos_;
    const ScriptContext& context_;
    InstallLog* log_;
    std::vector<CopyObserver*> observers_;
    std::string sourcePath_;
    std::string destPath_;
    std::array<uint8_t, kChunk> copyBuffer_{};
    // The blocks under the chunks, kept from file to file.
    std::vector<uint8_t> readBlock_;
    std::vector<uint8_t> writeBlock_;
    SzddBuffers expandBuffers_;
    ReadAheadQueue readAhead_;
    BufferedSource* sourceBlocks_ = nullptr;  // under the open source
    DosFileStamp sourceStamp_;                // of the open source
    // The system's copy of the file in hand.
    struct KernelCopy {
        int Fd = -1;           // the source; -1 when not copied so
        uint64_t Size = 0;     // the source's bytes
        uint64_t Moved = 0;    // offset the destination has reached
        uint64_t Counted = 0;  // offset the chunks have reached
        bool Active = false;
    };
    KernelCopy kernel_;
    // Linux paths of the files logged, so a file copied twice is listed once.
    std::set<std::string> logged_;
    // Destination folders made, by their DOS path.
    std::set<std::string> madeDirs_;
    int64_t fileBytes_ = 0;  // of the file being copied
    int16_t copyState_ = 0;
};
