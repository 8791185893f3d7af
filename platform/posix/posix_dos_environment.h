// DosEnvironment on this machine's drive map (drive_map.h): POSIX open,
// write, rename, mkdir, stat, chmod, utimensat and statvfs. Output files it
// hands out must not outlive it. Writes past a file-size limit fail with
// EFBIG only when the program ignores SIGXFSZ; a program that uses this
// should, so such a limit shows as a short write.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos_environment.h"
#include "platform/dos/drive_map.h"

struct stat;

class PosixDosEnvironment : public DosEnvironment {
  public:
    ~PosixDosEnvironment() override;
    PosixDosEnvironment(const PosixDosEnvironment&) = delete;
    PosixDosEnvironment& operator=(const PosixDosEnvironment&) = delete;
    // Over the drive map in `devices`, for the program whose file is
    // `program` (a Linux path). When no drive holds the program's folder,
    // or its DOS path would be longer than 79 bytes, the first free letter
    // (A, B, D, ...) is lent to that folder for the life of this object.
    PosixDosEnvironment(std::string devices, const std::string& program);

    // The user's drive map and this process's own file.
    static std::unique_ptr<PosixDosEnvironment> ForThisProcess();

    // C:\WINDOWS and C:\WINDOWS\SYSTEM, made (and c: with them) when asked.
    std::string WindowsDirectory() const override;
    std::string SystemDirectory() const override;

    std::string LinuxPath(std::string_view dos_path) const override;
    std::string LinuxPathSeen(std::string_view dos_path, DosEnvironment::Seen* seen) const override;
    std::string DosPathOf(std::string_view linux_path) const override;
    std::string ModuleFileName() const override { return module_; }
    int64_t FreeSpace(char drive) const override;
    std::string LendDrive(std::string_view linux_dir) override;

    Status OpenForReading(std::string_view dos_path, std::unique_ptr<ReadStream>* stream,
                          DosFileStamp* stamp = nullptr) override;
    // The temporary is made in the destination's folder, after the
    // temporaries there that no live copy holds (a killed run's) are
    // removed: once per folder for the life of this object.
    Status Create(std::string_view dos_path, std::unique_ptr<DosOutputFile>* file) override;
    bool SameFile(std::string_view dos_path, std::string_view other) const override;
    Status MakeDirectory(std::string_view dos_path) override;
    Status GetAttributes(std::string_view dos_path, uint16_t* attributes) override;
    Status SetAttributes(std::string_view dos_path, uint16_t attributes) override;
    Status GetFileTime(std::string_view dos_path, DosDateTime* stamp) override;
    Status SetFileTime(std::string_view dos_path, DosDateTime stamp) override;

  private:
    // The Linux path of `dos_path` into `*linux_path` ("" on a failure:
    // kDosPathNotFound for text that is no DOS path, kDosInvalidDrive for a
    // letter that maps nothing). `*seen`, when given: see
    // DriveMap::LinuxPath.
    Status Map(std::string_view dos_path, std::string* linux_path,
               DriveMap::Seen* seen = nullptr) const;
    // DriveMap::WrittenPath of `dos_path`; "" when it is no DOS path.
    std::string Written(std::string_view dos_path) const;
    // stat of the file at `dos_path` into `*st`, and its Linux path into
    // `*linux_path`; a failure when it is not there.
    Status StatMapped(std::string_view dos_path, struct stat* st, std::string* linux_path) const;

    // What the last LinuxPath or SameFile saw of its path, for a SameFile or
    // Create of that path that comes next (once): the copy's look at a
    // destination, and its record's, serve all three. Any call that changes
    // files forgets it, and so does a file put in place (changes_ counts
    // those).
    struct Lookup {
        std::string DosPath;
        std::string LinuxPath;
        DriveMap::Seen Seen = DriveMap::Seen::kNothing;
        uint64_t Changes = 0;
    };
    // The lookup of `dos_path` kept for it, taken ("" when there is none).
    std::string TakeLookup(std::string_view dos_path, DriveMap::Seen* seen) const;
    mutable Lookup lastLookup_;
    mutable uint64_t changes_ = 0;

    DriveMap map_;
    std::string module_;
    // A folder written to: cleared of stale temporaries at its first
    // Create; the mode a file made there gets (0 until known); and the
    // folder open (O_PATH), which spares the walk down its path to make and
    // name each file, while its listing finds the same folder at the path.
    struct Folder {
        mode_t Mode = 0;
        int Fd = -1;
        uint64_t Device = 0, Inode = 0;
    };
    // The folder open for `dir` when the drive map's listing of it finds the
    // same folder at the path now; -1 to go by the path.
    int FolderFd(const std::string& dir, Folder& folder);
    std::unordered_map<std::string, Folder> folders_;
    // Descriptors of the folders open, closed with the environment: a file
    // made in one may still be named through it.
    std::vector<int> folderFds_;
};
