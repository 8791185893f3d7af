// FileSystem on this machine's files: open/pread/pwrite/fsync/rename, and
// the write lock as an open-file-description lock (fcntl F_OFD_SETLK,
// F_WRLCK, whole file), which stays with its descriptor: closing any other
// descriptor of the same file in this process does not drop it.
#pragma once

#include "platform/files/file_system.h"

// An open descriptor, closed when the object goes.
class PosixFile : public File {
  public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    Status ReadAt(int64_t offset, void* buffer, size_t count, size_t* got) override;
    Status WriteAt(int64_t offset, const void* data, size_t count) override;
    Status Append(const void* data, size_t count) override;
    int64_t Length() override;
    Status Truncate(int64_t length) override;
    Status Sync() override;
    Status SyncData() override;
    Status SetMode(uint32_t mode) override;
    Status CopyAttributesTo(File& to) override;
    Status Facts(FileFacts* facts) override;
    int Descriptor() const override { return fd_; }

  private:
    int fd_;
};

class PosixFileSystem : public FileSystem {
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
    std::string AbsolutePath(const std::string& path) override;
    uint32_t NewFileMode() override;
};

// The facts of a stat buffer.
struct stat;
FileFacts FileFactsOf(const struct stat& st);
