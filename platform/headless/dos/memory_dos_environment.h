// DosEnvironment in memory, for tests and fuzz targets, over a
// MemoryFileSystem that holds the files' bytes: drives with a
// nominal Linux directory and a settable free space, files and directories
// with attributes and times, and injected faults. Names match without
// regard to case and keep the case they were made with. Writes use up the
// drive's free space; a write that does not fit is short. An output file
// writes into a temporary node beside its destination (named as on disk,
// with a counter for its tail) until its Commit. Sources it hands out stay
// usable after it goes; so do output files, but they can no longer commit.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_environment.h"
#include "platform/dos/dos_path.h"
#include "platform/headless/files/memory_file_system.h"

class MemoryDosEnvironment : public DosEnvironment {
  public:
    // Free space of a drive that was given none.
    static constexpr int64_t kPlentyOfSpace = int64_t{64} << 30;

    // Drives A: (at /dos/a) and C: (at /dos/c), C:\WINDOWS and
    // C:\WINDOWS\SYSTEM, and the program A:\INSTALL.EXE.
    MemoryDosEnvironment();
    MemoryDosEnvironment(const MemoryDosEnvironment&) = delete;
    MemoryDosEnvironment& operator=(const MemoryDosEnvironment&) = delete;

    // --- Set-up.
    void MapDrive(char drive, std::string linux_root, int64_t free_bytes = kPlentyOfSpace);
    // The drive and every file on it go.
    void UnmapDrive(char drive);
    void SetFreeSpace(char drive, int64_t bytes);
    void SetModuleFileName(std::string dos_path) { module_ = std::move(dos_path); }
    void SetWindowsDirectory(std::string dos_path) { windows_ = std::move(dos_path); }
    void SetSystemDirectory(std::string dos_path) { system_ = std::move(dos_path); }
    // The time given to files as they are created.
    void SetNow(DosDateTime now) { now_ = now; }
    // A file with `bytes`, its missing directories made; uses no free space.
    // False when the drive is not mapped or a directory is in the way.
    bool AddFile(std::string_view dos_path, std::string bytes, uint16_t attributes = kDosArchive,
                 DosDateTime stamp = {});
    // A directory and its missing parents.
    bool AddDirectory(std::string_view dos_path);

    // --- Inspection.
    bool Exists(std::string_view dos_path) const;
    bool IsDirectory(std::string_view dos_path) const;
    // The file's bytes, "" when there is none.
    std::string Contents(std::string_view dos_path) const;
    // Output files and sources handed out and not yet gone.
    int OpenFileCount() const { return *open_count_; }
    // The names in the directory `dos_path`, as made, temporaries included.
    std::vector<std::string> List(std::string_view dos_path) const;

    // --- Faults, each for one path until cleared with ClearFaults.
    // OpenForReading fails with `dos_error`.
    void FailOpen(std::string_view dos_path, int dos_error);
    // Create fails with `dos_error`.
    void FailCreate(std::string_view dos_path, int dos_error);
    // A source of the file fails its reads once `offset` bytes were read.
    void FailReadAt(std::string_view dos_path, uint64_t offset);
    // Writes to the file stop, short, after `bytes` bytes in all.
    void FailWriteAfter(std::string_view dos_path, uint64_t bytes);
    // Putting the file in place (DosOutputFile::Commit) fails with `dos_error`.
    void FailCommit(std::string_view dos_path, int dos_error);
    void ClearFaults();

    // --- DosEnvironment.
    std::string WindowsDirectory() const override { return windows_; }
    std::string SystemDirectory() const override { return system_; }
    std::string LinuxPath(std::string_view dos_path) const override;
    std::string DosPathOf(std::string_view linux_path) const override;
    std::string ModuleFileName() const override { return module_; }
    int64_t FreeSpace(char drive) const override;
    // Any absolute path counts as a directory; a new drive gets the free
    // space of a drive that was given none.
    std::string LendDrive(std::string_view linux_dir) override;
    Status OpenForReading(std::string_view dos_path, std::unique_ptr<ReadStream>* stream,
                          DosFileStamp* stamp = nullptr) override;
    Status Create(std::string_view dos_path, std::unique_ptr<DosOutputFile>* file) override;
    bool SameFile(std::string_view dos_path, std::string_view other) const override;
    Status MakeDirectory(std::string_view dos_path) override;
    Status GetAttributes(std::string_view dos_path, uint16_t* attributes) override;
    Status SetAttributes(std::string_view dos_path, uint16_t attributes) override;
    Status GetFileTime(std::string_view dos_path, DosDateTime* stamp) override;
    Status SetFileTime(std::string_view dos_path, DosDateTime stamp) override;

  private:
    struct Node {
        bool Directory = false;
        std::string Name;  // as made; a file's bytes are in files_ under its key
        uint16_t Attributes = kDosArchive;
        DosDateTime Stamp;
    };
    struct Drive {
        std::string Root;
        std::shared_ptr<int64_t> Free;
    };
    struct Faults {
        int OpenError = 0;
        int CreateError = 0;
        int64_t ReadLimit = -1;
        int64_t WriteLimit = -1;
        int CommitError = 0;
    };
    class OutputFile;

    // The key of a path: its drive and components in upper case; false for
    // text that is no DOS path.
    static bool Key(std::string_view dos_path, std::string* key, DosPath* parsed = nullptr);
    static std::string_view ParentKey(std::string_view key);
    // LinuxPath of a parsed path; `text_size`, the length of its text,
    // bounds what the parts come to.
    std::string LinuxPathOf(const DosPath& path, size_t text_size) const;
    // The node at `dos_path` into `*node`, or a failure (kDosPathNotFound,
    // kDosInvalidDrive, or kDosFileNotFound when only the last name is
    // missing).
    Status Find(std::string_view dos_path, Node** node);
    const Node* FindConst(std::string_view dos_path) const;
    // 0 when the parent of `key` is a directory (a drive's root counts),
    // else the DOS error.
    int ParentError(const std::string& key) const;
    bool Mapped(char drive) const { return drives_.count(drive) != 0; }
    // The faults set for `dos_path`: none when it has no entry.
    Faults FaultsOf(std::string_view dos_path) const;
    // The entry that a fault for `dos_path` is set in, made when missing.
    Faults& FaultEntry(std::string_view dos_path);

    std::map<char, Drive> drives_;
    std::map<std::string, Node, std::less<>> nodes_;  // by key; roots are not nodes
    // The files' bytes, named by their keys; shared with the sources and
    // output files handed out, which may outlive this object.
    std::shared_ptr<MemoryFileSystem> files_ = std::make_shared<MemoryFileSystem>();
    std::map<std::string, Faults> faults_;
    std::string module_ = "A:\\INSTALL.EXE";
    std::string windows_ = "C:\\WINDOWS";
    std::string system_ = "C:\\WINDOWS\\SYSTEM";
    DosDateTime now_;
    std::shared_ptr<int> open_count_ = std::make_shared<int>(0);
    unsigned temporaries_ = 0;
    // What output files hold to reach this object while it lives.
    std::shared_ptr<MemoryDosEnvironment*> self_ = std::make_shared<MemoryDosEnvironment*>(this);
};
