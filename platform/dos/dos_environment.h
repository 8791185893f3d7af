// The installer's services of DOS and Windows on the drive map: paths,
// drives, its own file, and the file calls of the copy engine. Every path
// given to a method is a DOS path with a drive ("C:\APP\X.EXE"); ".." never
// leaves the drive's root. A failure answers a DOS error code (dos_error.h);
// docs/dos-environment.md lists how system errors map onto them.
//
// PosixDosEnvironment (platform/dos) works on the real drive map;
// MemoryDosEnvironment (platform/headless/dos) keeps drives and files in
// memory for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos_date_time.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/system_directories.h"
#include "platform/files/byte_stream.h"
#include "platform/status.h"

// DOS file attributes, and one bit of this layer's own above them.
enum DosAttribute : uint16_t {
    kDosReadOnly = 0x01,     // no write permission bit at all
    kDosHidden = 0x02,       // never reported; ignored when set
    kDosSystem = 0x04,       // never reported; ignored when set
    kDosDirectory = 0x10,    // reported; cannot be set or cleared
    kDosArchive = 0x20,      // reported for every file; ignored when set
    kDosExecutable = 0x100,  // the file may be run (an execute bit is set)
};

// What OpenForReading tells of the file it opened.
struct DosFileStamp {
    uint16_t Attributes = 0;
    // False when the file's time has no local time.
    bool HasTime = false;
    DosDateTime Time;
};

// A file created for writing, a WriteStream with a stamp and a place. Until Commit its bytes lie under a temporary
// name in the folder of its destination (docs/dos-environment.md gives the
// name): the destination keeps what it held, and a file that goes without
// Commit takes its temporary with it, so a failed or cancelled copy leaves
// the old file, or nothing, and no temporary behind.
class DosOutputFile : public WriteStream {
  public:
    // Write, CopyFrom and CutTo as WriteStream's.
    // The date and time, and the attributes (as DosEnvironment's), that the
    // file has once it is in place. A failure as DosEnvironment's.
    virtual Status SetFileTime(DosDateTime stamp) = 0;
    virtual Status SetAttributes(uint16_t attributes) = 0;
    // Puts the file in place under its destination's name, over whatever
    // file was there, in one step. After it the object holds nothing more to
    // write.
    virtual Status Commit() = 0;
    // The Linux path of the destination (what Commit puts in place).
    virtual std::string LinuxPath() const = 0;
    // The system's reason for the last failure of Write, SetFileTime,
    // SetAttributes or Commit, such as "No space left on device"; "" when
    // none failed.
    virtual std::string FailureReason() const = 0;
};

class DosEnvironment : public SystemDirectories {
  public:
    // The longest path GetModuleFileName answers.
    static constexpr size_t kModuleFileNameMax = kDosPathMax;

    // --- Paths.

    // The Linux path of `dos_path`: its drive's directory, then each
    // component matched without regard to case against the names that
    // exist; the first that does not exist and all after it as written. ""
    // for a drive that is not mapped or text that is no DOS path.
    virtual std::string LinuxPath(std::string_view dos_path) const = 0;
    // LinuxPath, and what the look saw at that path just now, when it saw
    // anything there or the lack of it: a caller about to ask needs not.
    enum class Seen { kUnknown, kSomething, kNothing };
    virtual std::string LinuxPathSeen(std::string_view dos_path, Seen* seen) const {
        *seen = Seen::kUnknown;
        return LinuxPath(dos_path);
    }
    // The DOS path of a Linux path that lies on a mapped drive, for showing
    // ("" when no drive holds it); names keep their case.
    virtual std::string DosPathOf(std::string_view linux_path) const = 0;
    // The installer's own file as a DOS path of at most 79 bytes, such as
    // A:\install: on the drive that maps its folder, or on a drive letter
    // lent to that folder for this run alone.
    virtual std::string ModuleFileName() const = 0;
    // The folder of ModuleFileName with its trailing backslash, such as A:\.
    std::string ModuleDirectory() const;

    // --- Drives.

    // The bytes the user may still write on `drive` (a letter in any case),
    // in 64 bits; -1 for a letter that no drive maps.
    virtual int64_t FreeSpace(char drive) const = 0;
    // A drive for the Linux directory `linux_dir` (an absolute path) for the
    // life of this object: the drive that maps exactly that directory, else
    // the first free letter (A, B, D, ...) lent to it. Answers its root, such
    // as "D:\\", or "" when `linux_dir` is no directory or no letter is free.
    virtual std::string LendDrive(std::string_view linux_dir) = 0;

    // --- Files. A failure answers its DOS code as the Status's DosCode,
    // with the reason (the system's text, or what was refused) as its
    // message.

    // Opens a regular file for reading into `*stream`, positioned at its
    // start; an SzddReader can take it over. `*stamp`, when given, gets the
    // file's attributes and time, as GetAttributes and GetFileTime answer
    // them, from the file opened.
    virtual Status OpenForReading(std::string_view dos_path, std::unique_ptr<ReadStream>* stream,
                                  DosFileStamp* stamp = nullptr) = 0;
    // Into `*file`, a new file for writing that replaces the file at
    // `dos_path` (or is made there) at its Commit; nothing at `dos_path`
    // changes before. A read-only file, a directory, or anything else that
    // is no regular file at `dos_path` is refused with kDosAccessDenied.
    virtual Status Create(std::string_view dos_path, std::unique_ptr<DosOutputFile>* file) = 0;
    // True when both paths name one existing file (the same device and
    // inode, also through links); false when either is missing.
    virtual bool SameFile(std::string_view dos_path, std::string_view other) const = 0;
    // Makes one directory: kDosPathNotFound when its parent is missing,
    // kDosAccessDenied when the name exists already.
    virtual Status MakeDirectory(std::string_view dos_path) = 0;
    // DosAttribute bits of a file or directory.
    virtual Status GetAttributes(std::string_view dos_path, uint16_t* attributes) = 0;
    // Applies kDosReadOnly and kDosExecutable exactly (each set or cleared);
    // the other bits are ignored.
    virtual Status SetAttributes(std::string_view dos_path, uint16_t attributes) = 0;
    // The time of the last write, in local time.
    virtual Status GetFileTime(std::string_view dos_path, DosDateTime* stamp) = 0;
    virtual Status SetFileTime(std::string_view dos_path, DosDateTime stamp) = 0;
};
