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
#include "platform/dos/system_directories.h"
#include "platform/szdd/szdd_source.h"

// DOS file attributes, and one bit of this layer's own above them.
enum DosAttribute : uint16_t {
    kDosReadOnly = 0x01,     // no write permission bit at all
    kDosHidden = 0x02,       // never reported; ignored when set
    kDosSystem = 0x04,       // never reported; ignored when set
    kDosDirectory = 0x10,    // reported; cannot be set or cleared
    kDosArchive = 0x20,      // reported for every file; ignored when set
    kDosExecutable = 0x100,  // the file may be run (an execute bit is set)
};

// A file created for writing. Its destructor closes it.
class DosOutputFile {
  public:
    virtual ~DosOutputFile() = default;
    // Appends `size` bytes. Answers how many were written: fewer than `size`
    // when the disk is full or failed, and the rest is not written.
    virtual size_t Write(const uint8_t* data, size_t size) = 0;
};

class DosEnvironment : public SystemDirectories {
  public:
    // The longest path GetModuleFileName answers.
    static constexpr size_t kModuleFileNameMax = 79;

    // --- Paths.

    // The Linux path of `dos_path`: its drive's directory, then each
    // component matched without regard to case against the names that
    // exist; the first that does not exist and all after it as written. ""
    // for a drive that is not mapped or text that is no DOS path.
    virtual std::string LinuxPath(std::string_view dos_path) const = 0;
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

    // --- Files. Each answers false (or null) and sets `*dos_error`, when
    // given, on failure.

    // Opens a regular file for reading, positioned at its start; an
    // SzddReader can take it over.
    virtual std::unique_ptr<SzddSource> OpenForReading(std::string_view dos_path,
                                                       int* dos_error) = 0;
    // Creates the file, or empties an existing one, for writing. A read-only
    // file or a directory is refused with kDosAccessDenied.
    virtual std::unique_ptr<DosOutputFile> Create(std::string_view dos_path, int* dos_error) = 0;
    // Makes one directory: kDosPathNotFound when its parent is missing,
    // kDosAccessDenied when the name exists already.
    virtual bool MakeDirectory(std::string_view dos_path, int* dos_error) = 0;
    // DosAttribute bits of a file or directory.
    virtual bool GetAttributes(std::string_view dos_path, uint16_t* attributes, int* dos_error) = 0;
    // Applies kDosReadOnly and kDosExecutable exactly (each set or cleared);
    // the other bits are ignored.
    virtual bool SetAttributes(std::string_view dos_path, uint16_t attributes, int* dos_error) = 0;
    // The time of the last write, in local time.
    virtual bool GetFileTime(std::string_view dos_path, DosDateTime* stamp, int* dos_error) = 0;
    virtual bool SetFileTime(std::string_view dos_path, DosDateTime stamp, int* dos_error) = 0;
};
