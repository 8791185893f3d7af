// Byte-level file access for the utility's files: whole-file write locks,
// positional reads and writes, flush to disk and atomic replacement by name.
// The store reaches the file system only through this seam; tests and fuzz
// targets use MemoryRawIo in its place.
#pragma once

#include <cstdint>
#include <string>

class RawIo {
  public:
    using FileHandle = int;
    static constexpr FileHandle kNoHandle = -1;

    enum class OpenStatus {
        kOpened,         // the handle is valid and holds the write lock
        kLockedByOther,  // another open file (any process) holds the lock;
                         // nothing was created, truncated or written
        kFailed,         // the file could be neither opened nor created
    };

    struct OpenResult {
        FileHandle Handle = kNoHandle;  // valid only with kOpened
        OpenStatus Status = OpenStatus::kFailed;
        bool Created = false;  // the open made the file
        int Error = 0;         // with kFailed: the system's error number, if any
    };

    virtual ~RawIo() = default;

    // Opens `path` for reading and writing, creating it empty when missing,
    // and takes an exclusive write lock on the whole file, held until Close
    // of this handle. The lock belongs to the handle (an open-file lock, not
    // a per-process one): another handle on the same file, in this process or
    // another, is refused with kLockedByOther. Reading by others who take no
    // lock is not prevented. Only regular files are opened.
    virtual OpenResult OpenLocked(const std::string& path) = 0;
    // Opens the existing regular file `path` for reading only, without a
    // lock, whoever holds one; never creates it and never waits.
    virtual OpenResult OpenForReading(const std::string& path) = 0;
    // Like OpenLocked, but `path` must not exist yet; an existing file (or
    // symlink) is left alone and kFailed returned.
    virtual OpenResult CreateNewLocked(const std::string& path) = 0;

    // The file's length in bytes, or -1.
    virtual int64_t Length(FileHandle file) = 0;
    // Reads up to `count` bytes at `offset`; fewer only at the end of the
    // file. Returns the number read, or -1 on an error.
    virtual int64_t ReadAt(FileHandle file, int64_t offset, void* buffer, int64_t count) = 0;
    // Writes all `count` bytes at `offset`, growing the file as needed.
    // False when not all of them could be written.
    virtual bool WriteAt(FileHandle file, int64_t offset, const void* data, int64_t count) = 0;
    // Sets the file's length.
    virtual bool Truncate(FileHandle file, int64_t length) = 0;
    // Puts the file's content on disk (fsync).
    virtual bool Sync(FileHandle file) = 0;
    // Releases the handle and its lock.
    virtual void Close(FileHandle file) = 0;
    // Gives `to` the permission bits of `from`, and its owner and group
    // where the system lets us. False when the permissions could not be set.
    virtual bool CopyAttributes(FileHandle from, FileHandle to) = 0;

    // Deletes the name `path`. Open handles keep their file.
    virtual bool Remove(const std::string& path) = 0;
    // Gives `from`'s file the name `to`, replacing whatever `to` named, in
    // one step, and puts the directory change on disk. Open handles keep
    // their files (and locks).
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // The name of the file that `path` leads to once every symbolic link is
    // followed; `path` itself when it is no link or cannot be resolved.
    virtual std::string ResolveLinks(const std::string& path) = 0;
    // True when `path` names a directory (through links).
    virtual bool IsDirectory(const std::string& path) = 0;
    // True when `path` (links followed) still names the file open as
    // `file`: false once that name was removed, or given to another file or
    // a directory (a sync tool's or a restore's rename over it).
    virtual bool NamesFile(FileHandle file, const std::string& path) = 0;
    // `path` made absolute against the current folder (not resolved
    // further); `path` itself when it is absolute or that folder is unknown.
    virtual std::string AbsolutePath(const std::string& path) = 0;

    // The process-wide POSIX implementation.
    static RawIo* Default();
};
