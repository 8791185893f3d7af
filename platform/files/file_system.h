// The one seam between the programs and the files of this machine: a
// FileSystem hands out open Files and does the operations on names. Every
// reader and writer of files goes through it. PosixFileSystem
// (platform/posix) is the real one; MemoryFileSystem (platform/headless/files)
// keeps files in memory for tests and fuzz targets, held to the same
// contract (tests/platform/file_system_test.cpp).
//
// Paths are Linux paths. Failures come back as a Status whose kind callers
// decide on; its subject is the path concerned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/status.h"

// What a look at a name tells, links followed.
struct FileFacts {
    bool Directory = false;
    bool Regular = false;
    int64_t Size = 0;
    uint32_t Mode = 0;  // the permission bits (07777)
    uint64_t Device = 0;
    uint64_t Inode = 0;
};

// An open file. Its lock, when it was opened with one, is released when the
// object goes; so is the file itself once no name leads to it.
class File {
  public:
    virtual ~File() = default;

    // Reads up to `count` bytes at `offset` into `buffer`; `*got` is the
    // count read, fewer only at the end of the file.
    virtual Status ReadAt(int64_t offset, void* buffer, size_t count, size_t* got) = 0;
    // Writes all `count` bytes at `offset`, growing the file as needed. On a
    // failure (a full disk: kNoSpace) what fitted may have been written.
    virtual Status WriteAt(int64_t offset, const void* data, size_t count) = 0;
    // The file's length in bytes, or -1 when it cannot be known.
    virtual int64_t Length() = 0;
    // Appends all `count` bytes at the end of the file, in one write where
    // the system takes it whole, as an open for appending does.
    virtual Status Append(const void* data, size_t count) = 0;
    // Sets the file's length.
    virtual Status Truncate(int64_t length) = 0;
    // Puts the file's content on disk; SyncData only what reading it back
    // needs (not, say, its times).
    virtual Status Sync() = 0;
    virtual Status SyncData() { return Sync(); }
    // Sets the permission bits.
    virtual Status SetMode(uint32_t mode) = 0;
    // Gives `to` this file's permission bits, and its owner and group where
    // the system lets us (a failure there is no failure).
    virtual Status CopyAttributesTo(File& to) = 0;
    // The facts of the open file itself.
    virtual Status Facts(FileFacts* facts) = 0;
    // The system's descriptor of the file, for a copy the kernel makes
    // itself; -1 for a file that lives in no kernel.
    virtual int Descriptor() const { return -1; }
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Opens the existing regular file `path` for reading only, without a
    // lock, whoever holds one; never creates it and never waits (a FIFO or a
    // device is refused with kNotRegular, a directory too). `*facts`, when
    // given, gets the facts of the file opened, at no extra cost.
    virtual Status OpenForReading(const std::string& path, std::unique_ptr<File>* file,
                                  FileFacts* facts = nullptr) = 0;
    // Opens `path` for reading and writing, creating it empty when missing
    // (`*created`, when given, says so), and takes an exclusive write lock
    // on the whole file, held while the File lives. The lock belongs to the
    // open file, not the process: another OpenLocked of it, here or in
    // another process, is refused with kBusy, and nothing was created,
    // truncated or written. Readers who take no lock are not kept out. Only
    // regular files are opened.
    virtual Status OpenLocked(const std::string& path, std::unique_ptr<File>* file,
                              bool* created = nullptr) = 0;
    // Like OpenLocked, but `path` must not exist yet: an existing file or
    // link is left alone (kExists).
    virtual Status CreateNewLocked(const std::string& path, std::unique_ptr<File>* file) = 0;
    // Opens `path` for appending, creating it with the mode 0600 when
    // missing; a symbolic link or anything but a regular file is refused.
    // No lock is taken. `*facts`, when given, gets the facts of the file
    // opened.
    virtual Status OpenForAppending(const std::string& path, std::unique_ptr<File>* file,
                                    FileFacts* facts = nullptr) = 0;
    // Makes a new, empty file for writing under `prefix` and six characters
    // of its own, with the mode 0600; `*name` gets its name.
    virtual Status CreateTemporary(const std::string& prefix, std::unique_ptr<File>* file,
                                   std::string* name) = 0;

    // Deletes the name `path`. Open Files keep their file.
    virtual Status Remove(const std::string& path) = 0;
    // Gives `from`'s file the name `to`, replacing whatever `to` named, in
    // one step, and puts the folder's change on disk. Open Files keep their
    // files and locks.
    virtual Status Rename(const std::string& from, const std::string& to) = 0;
    // The facts of what `path` leads to, links followed (kNotFound when
    // nothing does).
    virtual Status Stat(const std::string& path, FileFacts* facts) = 0;
    // True when `path` (links followed) still names the file open as
    // `file`: false once that name was removed or given to another file.
    virtual bool NamesFile(File& file, const std::string& path) = 0;
    // The name of the file that `path` leads to once every symbolic link is
    // followed; `path` itself when it is no link or cannot be resolved.
    virtual std::string ResolveLinks(const std::string& path) = 0;
    // `path` made absolute against the current folder (not resolved
    // further); `path` itself when it is absolute or that folder is unknown.
    virtual std::string AbsolutePath(const std::string& path) = 0;
    // The permission bits a new file gets: 0666 less the umask.
    virtual uint32_t NewFileMode() = 0;

    // True when `path` leads to a directory.
    bool IsDirectory(const std::string& path);
    // Reads the whole regular file at `path` into `*bytes`.
    Status ReadWhole(const std::string& path, std::string* bytes);

    // The process-wide file system of this machine.
    static FileSystem* Default();
};
