// RawIo over files held in memory, for tests and fuzz targets. Names map to
// files; a handle keeps its file after Remove or Rename, as on POSIX; locks
// belong to handles, so a second OpenLocked of a locked file is refused.
// Faults can be injected to show what a caller leaves behind. Files have a
// mode that CopyAttributes copies; names may be made links to other names.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/files/raw_io.h"

class MemoryRawIo : public RawIo {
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

    // Test access to named files.
    bool Exists(const std::string& path) const;
    // The file's bytes, or "" when there is no such name.
    std::string Contents(const std::string& path) const;
    void SetContents(const std::string& path, std::string bytes);
    // A file's mode (0644 for a new one); -1 when there is no such name.
    int Mode(const std::string& path) const;
    void SetMode(const std::string& path, int mode);
    // `path` becomes a link to `target`: opening it opens the target's file.
    void MakeLink(const std::string& path, const std::string& target);
    // `path` becomes a directory: opening it fails.
    void MakeDirectory(const std::string& path);
    // Number of names (files) held.
    int FileCount() const { return static_cast<int>(names_.size()); }
    // Open handles not yet closed.
    int OpenHandleCount() const { return static_cast<int>(handles_.size()); }

    // Fault injection: every later call of that kind fails until reset.
    bool FailRename = false;
    bool FailSync = false;
    bool FailCreate = false;  // OpenLocked of a missing name, CreateNewLocked
    // Writes fail once this many more bytes have been written (-1: never);
    // the write that passes the budget writes what fits, as a full disk does.
    int64_t WriteBudget = -1;

  private:
    struct File {
        std::string Bytes;
        bool Locked = false;
        int Mode = 0644;
    };
    struct Handle {
        std::shared_ptr<File> Target;
        bool Writable = true;
    };
    std::map<std::string, std::shared_ptr<File>> names_;
    std::map<FileHandle, Handle> handles_;
    std::map<std::string, std::string> links_;
    std::set<std::string> directories_;
    FileHandle next_handle_ = 3;

    OpenResult Attach(const std::shared_ptr<File>& file);
    File* Find(FileHandle file);
    std::string Follow(const std::string& path) const;
};
