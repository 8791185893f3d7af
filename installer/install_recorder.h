// The installation record written as the installation runs: an
// InstallObserver (and the menu writer's observer) that appends one line
// to the product's record before each folder, file and INI entry is
// written and after each file is whole (docs/install-record.md). A copied
// file's hash is taken of its bytes as they are written, a small file's on
// the spot and a larger one's on a thread of its own; a file the system
// copied without passing its bytes through is read back on such a thread.
// A line hashed behind comes once hashed, at the latest before the next step
// that is not a copy. The record is opened on the first change, in its
// product's folder under the records folder, and copies of the installer's
// two programs are put beside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "installer/file_hashes.h"
#include "installer/install_observer.h"
#include "installer/install_record.h"
#include "platform/desktop/menu_file_observer.h"
#include "platform/dos/dos_environment.h"
#include "platform/files/append_file.h"
#include "platform/sha256.h"

class InstallRecorder : public InstallObserver, public MenuFileObserver {
  public:
    // `recordsDir`: the folder of all records ($XDG_DATA_HOME/install-records);
    // `program`: the Linux path of this installer, copied beside the record
    // with the window program beside it ("" for none); `warn` hears, once,
    // that the record cannot be written (the installation goes on without it).
    InstallRecorder(const DosEnvironment& dos, std::string recordsDir, std::string program,
                    std::function<void(const std::string&)> warn);
    // Appends the file lines still being hashed.
    ~InstallRecorder() override;

    void Installing(const ScriptRoot& script) override;
    void WillWriteFile(std::string_view dosPath) override;
    void ChunkCopied(const uint8_t* data, size_t size) override;
    void FileWritten(std::string_view dosPath) override;
    // Before the copy may wait on the user, the record is brought up to date.
    int AskForDisk(const ScriptDisk& disk, const ScriptFile& file) override;
    void DiskError(int32_t code) override;
    void Damaged(const ScriptFile& file) override;
    void WillWriteIniEntry(std::string_view dosFile, const std::string& linuxFile,
                           std::string_view section, std::string_view key,
                           std::string_view value) override;
    void GroupsMade(const std::vector<std::string>& groups) override;
    void WillWriteMenuFile(const std::string& path) override;
    void MenuFileWritten(const std::string& path) override;

    // Writes a menu entry named `name` into the menu group `group` that runs
    // `argv`; false when it cannot.
    using EntryWriter = std::function<bool(const std::string& group, const std::string& name,
                                           const std::vector<std::string>& argv)>;
    // GroupsMade gives each group one more entry, "Uninstall <product>",
    // which runs the copy of the installer beside the record.
    void SetUninstallEntryWriter(EntryWriter writer) { entryWriter_ = std::move(writer); }

    // The product named by the last Installing ("" before).
    const std::string& Product() const { return product_; }
    // The record's folder once it is open, else "".
    const std::string& Folder() const { return folder_; }
    // Puts what was appended on the disk itself; at the end of a run.
    void Sync();

  private:
    // True while the record is open or may still be opened.
    bool Recording() const;
    // Opens the record on first use; false when there is none to write.
    bool Ready();
    // Appends `entry`'s line; a file line is held until the next other line
    // or the end of the step (PutHeld).
    void Append(const RecordEntry& entry);
    void PutHeld();
    // Every line hashed behind and every line held appended.
    void Settle();
    void Fail(const std::string& err);
    // A folder line for each missing folder above `linuxPath`, and the
    // writing line; `seen`, what the lookup of the path saw there.
    void WillWrite(const std::string& dos, const std::string& linuxPath,
                   DosEnvironment::Seen seen = DosEnvironment::Seen::kUnknown);
    // How the file line of a written file gets its hash: of the bytes as
    // they were copied, on the spot or on a thread; or of the file read
    // back, on the spot or on a thread.
    enum class HashOf { kCopied, kCopiedBehind, kReadBack, kReadBackBehind };
    // The file line of `linuxPath`, its hash taken as `how` says.
    void Written(const std::string& dos, const std::string& linuxPath, HashOf how);

    const DosEnvironment& dos_;
    std::string recordsDir_;
    std::string program_;
    std::function<void(const std::string&)> warn_;
    std::string product_;
    std::string folder_;
    AppendFile file_;
    bool failed_ = false;
    bool programKept_ = false;  // the copies of the installer are beside the record
    EntryWriter entryWriter_;
    // Whether a file was there before, by Linux path, between the writing
    // line and the file line.
    std::unordered_map<std::string, bool> replaces_;
    // The folders seen to exist (or announced), so that files copied into
    // one folder ask about it once; and the last file announced.
    std::unordered_set<std::string> knownFolders_;
    std::string lastDos_;
    std::string lastLinux_;
    // The bytes of the file announced last, as they were copied, while they
    // are few enough to be hashed on the copy's thread (then they go on in
    // hashes_); `whole_` while each of its chunks came with its bytes.
    Sha256 copied_;
    uint64_t copiedSize_ = 0;
    bool whole_ = false;
    // File lines not yet appended.
    std::string held_;
    // Last: its threads end before what their lines are appended through.
    FileHashes hashes_;
};
