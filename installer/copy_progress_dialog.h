// The copy's progress dialog ("WAIT", modeless over the main window): it
// shows what the copy of each file tells it (texts 101, 102 and 106, the
// bytes and the bar, the disk prompt and the boxes of failures) and asks
// whether to go on before each chunk, pumping the program's messages there,
// where a cancel is seen.
#pragma once

#include <cstdint>

#include "installer/copy_observer.h"
#include "installer/copy_progress.h"
#include "installer/install_dialog.h"

class CopyProgressDialog : public InstallDialog, public CopyObserver {
  public:
    static constexpr const char* kTemplate = "WAIT";

    // `mainWindow` is disabled while the dialog shows; `progress` outlives
    // the dialog (it keeps the percentage last drawn).
    CopyProgressDialog(InstallerServices& services, OwnerWindow* mainWindow,
                       CopyProgress& progress);

    // The common set-up, then the main window disabled and the dialog shown.
    void SetupDialog(DialogControls& dialog) override;
    // Cancel (also Escape and Close) asks first; "Yes" stops the copy after
    // the chunk in hand. The dialog stays up either way.
    void Command(DialogControls& dialog, int id, int code) override;

    // What the copy tells is shown on `dialog`, this dialog once made; it
    // outlives the copy.
    void ShowOn(DialogControls& dialog) { dialog_ = &dialog; }

    void CopyingFile(const ScriptFile& file, std::string_view destPath) override;
    // Pumps the messages: false when a cancel was confirmed there or a quit
    // was requested.
    bool GoOn() override;
    void ChunkCopied(const uint8_t* data, size_t size) override;
    // Runs the insert-disk prompt over this dialog and answers its result.
    int AskForDisk(const ScriptDisk& disk, const ScriptFile& file) override;
    // "Disk Error Code= %u" with the code as 16-bit unsigned, after a beep.
    void DiskError(int32_t code) override;
    // "The file %s on your installation disk is damaged.", after a beep.
    void Damaged(const ScriptFile& file) override;

    int64_t BytesCopied() const { return bytesCopied_; }

  private:
    void UpdateProgress();

    OwnerWindow* mainWindow_;
    CopyProgress& progress_;
    DialogControls* dialog_ = nullptr;
    bool cancelled_ = false;  // confirmed in the pump before this chunk
    int64_t bytesCopied_ = 0;
    int64_t percent_ = 0;
    int64_t nextPercentAt_ = 0;  // bytesCopied_ at which percent_ changes
};
