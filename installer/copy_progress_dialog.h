// The copy's progress dialog ("WAIT", modeless over the main window) and
// the copy of one file under it: open the source (asking for its disk),
// expand it into place in 1024-byte chunks with the messages pumped before
// each, show the bytes and the bar, and carry the source's date, time and
// attributes over.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
    // prompt, else the code of the disk error reported. A file that got
    // past its opens is closed and stamped whatever the outcome.
    int16_t CopyFile(DialogControls& dialog, const ScriptDisk& disk, const ScriptFile& file);

    int64_t BytesCopied() const { return bytesCopied_; }

  private:
    // Opens the source, running the disk prompt while it cannot be opened;
    // null when the prompt was given up (CopyState set).
    std::unique_ptr<SzddReader> OpenSource(DialogControls& dialog, const ScriptDisk& disk,
                                           const ScriptFile& file);
    void UpdateProgress(DialogControls& dialog);
    void ReportDiskError(DialogControls& dialog, int32_t code);
    // Date, time and attributes of the source onto the destination.
    void Stamp();

    OwnerWindow* mainWindow_;
    CopyProgress& progress_;
    std::string sourcePath_;
    std::string destPath_;
    std::array<uint8_t, kChunk> copyBuffer_{};
    // The blocks under the chunks, kept from file to file.
    std::vector<uint8_t> readBlock_;
    std::vector<uint8_t> writeBlock_;
    SzddBuffers expandBuffers_;
    int64_t bytesCopied_ = 0;
    int32_t chunkRead_ = 0;
    int64_t percent_ = 0;
    int16_t copyState_ = 0;
};
