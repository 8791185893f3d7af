// FileSystem over files held in memory, for tests and fuzz targets. Names
// map to files; an open File keeps its file after Remove or Rename, as on
// POSIX; locks belong to open Files, so a second OpenLocked of a locked file
// is refused. Faults can be injected to show what a caller leaves behind.
// Files have a mode that CopyAttributesTo copies; names may be made links
// to other names, or directories. Files it hands out must not outlive it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/files/file_system.h"

class MemoryFileSystem : public FileSystem {
  public:
    Status OpenForReading(const std::string& path, std::unique_ptr<File>* file,
                          FileFacts* facts = nullptr) override;
    Status OpenLocked(const std::string& path, std::unique_ptr<File>* file,
                      bool* created = nullptr) override;
    Status CreateNewLocked(const std::string& path, std::unique_ptr<File>* file) override;
    Status OpenForAppending(const std::string& path, std::unique_ptr<File>* file,
                            FileFacts* facts = nullptr) override;
    Status CreateTemporary(const std::string& prefix, std::unique_ptr<File>* file,
                           std::string* name) override;
    Status Remove(const std::string& path) override;
    Status Rename(const std::string& from, const std::string& to) override;
    Status Stat(const std::string& path, FileFacts* facts) override;
    bool NamesFile(File& file, const std::string& path) override;
    std::string ResolveLinks(const std::string& path) override;
    // Names here have no folder to be relative to: `path` itself.
    std::string AbsolutePath(const std::string& path) override { return path; }
    uint32_t NewFileMode() override { return 0644; }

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
    // Open Files not yet gone.
    int OpenHandleCount() const { return open_; }

    // Fault injection: every later call of that kind fails until reset.
    bool FailRename = false;
    bool FailSync = false;
    bool FailCreate = false;  // OpenLocked of a missing name, CreateNewLocked
    // Writes fail once this many more bytes have been written (-1: never);
    // the write that passes the budget writes what fits, as a full disk does.
    int64_t WriteBudget = -1;

  private:
    struct Node {
        std::string Bytes;
        bool Locked = false;
        uint32_t Mode = 0644;
        uint64_t Inode = 0;
    };
    class OpenFile;

    Status Attach(const std::shared_ptr<Node>& node, const std::string& path, bool writable,
                  std::unique_ptr<File>* file);
    std::shared_ptr<Node> NewNode();
    std::string Follow(const std::string& path) const;

    std::map<std::string, std::shared_ptr<Node>> names_;
    std::map<std::string, std::string> links_;
    std::set<std::string> directories_;
    int open_ = 0;
    uint64_t nextInode_ = 1;
    unsigned temporaries_ = 0;
};
