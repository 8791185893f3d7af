// RawIo on POSIX files: open/pread/pwrite/fsync/rename, and the write lock
// as an open-file-description lock (fcntl F_OFD_SETLK, F_WRLCK, whole file),
// which stays with its descriptor: closing any other descriptor of the same
// file in this process does not drop it.
#pragma once

#include "platform/files/raw_io.h"

class PosixRawIo : public RawIo {
  public:
    OpenResult OpenLocked(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    OpenResult CreateNewLocked(const std::string& path) override;
    int64_t Length(FileHandle file) override;
    int64_t ReadAt(FileHandle file, int64_t offset, void* buffer, int64_t count) override;
    bool WriteAt(FileHandle file, int64_t offset, const void* data, int64_t count) override;
    bool Truncate(FileHandle file, int64_t length) override;
    bool Sync(FileHandle file) override;
    void Close(FileHandle file) override;
    bool CopyAttributes(FileHandle from, FileHandle to) override;
    bool Remove(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    std::string ResolveLinks(const std::string& path) override;
    bool IsDirectory(const std::string& path) override;
    bool NamesFile(FileHandle file, const std::string& path) override;
    std::string AbsolutePath(const std::string& path) override;
};
