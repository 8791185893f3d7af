// The copy's progress dialog ("WAIT", modeless over the main window) and
// the copy of one file under it: open the source (asking for its disk),
// expand it in 1024-byte chunks with the messages pumped before each, show
// the bytes and the bar, check the bytes against the script's Size, carry
// the source's date, time and attributes over, and only then put the file
// in place. A file that does not end well leaves its destination as it was.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installer/copy_progress.h"
#include "installer/copy_streams.h"
#include "installer/install_dialog.h"
#include "platform/szdd/szdd_reader.h"
#include "script/script_disk.h"
#include "script/script_file.h"

class CopyProgressDialog : public InstallDialog {
  public:
    static constexpr const char* kTemplate = "WAIT";
    static constexpr size_t kChunk = 1024;
    // CopyState values besides 0 (go on) and the codes of disk errors.
    static constexpr int16_t kCancelled = 2;
    static constexpr int16_t kGivenUp = 3;
    // The file expanded to another length than the script's Size (DOS's
    // code of a data error).
    static constexpr int16_t kDamaged = 23;

    // `mainWindow` is disabled while the dialog shows; `progress` outlives
    // the dialog (it keeps the percentage last drawn).
    CopyProgressDialog(InstallerServices& services, OwnerWindow* mainWindow,
                       CopyProgress& progress);

    // The common set-up, then the main window disabled and the dialog shown.
    void SetupDialog(DialogControls& dialog) override;
    // Cancel (also Escape and Close) asks first; "Yes" stops the copy after
    // the chunk in hand. The dialog stays up either way.
    void Command(DialogControls& dialog, int id, int code) override;

    // Copies `file` (of `disk`) while `dialog`, this dialog, shows; answers
    // its final CopyState: 0 copied, 2 cancelled, 3 given up at the disk
    // prompt, 23 damaged, else the code of the disk error reported. Only a
    // copy that answers 0 reaches the destination; it is stamped first. A
    // destination path or name that would have to be cut is a disk error
    // (kDosFilenameTooLong), and so is a destination that is the source
    // itself (kDosAccessDenied).
    int16_t CopyFile(DialogControls& dialog, const ScriptDisk& disk, const ScriptFile& file);

    int64_t BytesCopied() const { return bytesCopied_; }

  private:
    // Opens the source, running the disk prompt while it cannot be opened;
    // null when the prompt was given up (CopyState set).
    std::unique_ptr<SzddReader> OpenSource(DialogControls& dialog, const ScriptDisk& disk,
                                           const ScriptFile& file);
    // Texts 101, 102 and 106 for `file`, before any box about it shows.
    void ShowFile(DialogControls& dialog, const ScriptFile& file);
    // The stamp of the source on `out`, then `out` in place; a failure is
    // a disk error.
    void Install(DialogControls& dialog, DosOutputFile& out);
    void UpdateProgress(DialogControls& dialog);
    // The next chunk of a plain file that the system copies itself once the
    // block read to look at the file is used up: its length, 0 at the end,
    // a read error's code, or kUsualWay when this chunk is read and written
    // here (the file is compressed, either end is no plain file, or the
    // system would not copy; the rest of the file goes that way then).
    int32_t KernelChunk(WriteGatherer& dest);
    void ReportDiskError(DialogControls& dialog, int32_t code);
    // A disk error whose cause the log and the unattended run's standard
    // error also get: `problem`, naming the file and the reason.
    void ReportDiskError(DialogControls& dialog, int32_t code, const std::string& problem);
    // The file expanded to `bytes`, not to the script's Size.
    void ReportDamaged(DialogControls& dialog, const ScriptFile& file, int64_t bytes);
    // `dos_path` and, when it maps to one, its Linux path.
    std::string Describe(const std::string& dos_path) const;

    OwnerWindow* mainWindow_;
    CopyProgress& progress_;
    std::string sourcePath_;
    std::string destPath_;
    std::array<uint8_t, kChunk> copyBuffer_{};
    // The blocks under the chunks, kept from file to file.
    std::vector<uint8_t> readBlock_;
    std::vector<uint8_t> writeBlock_;
    SzddBuffers expandBuffers_;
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
    int64_t bytesCopied_ = 0;
    int64_t fileBytes_ = 0;  // of the file being copied
    int32_t chunkRead_ = 0;
    int64_t percent_ = 0;
    int16_t copyState_ = 0;
};
