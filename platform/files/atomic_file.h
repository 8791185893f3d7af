// A file written under a temporary name beside its destination and renamed
// over it only when complete: the destination is replaced whole or not at
// all, and after Commit both the content and the rename are on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/status.h"

// A failure of these is about the destination's path, its message "cannot
// create: REASON", "cannot write: REASON" or "cannot replace: REASON".
class AtomicFile {
  public:
    // Over `fs` (not owned; FileSystem::Default() when null).
    explicit AtomicFile(FileSystem* fs = nullptr);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file for `path` in the same directory. The new
    // file gets the permissions of the one it replaces, or the usual ones
    // for a new file (0666 less the umask).
    Status Open(const std::string& path);
    // Appends bytes.
    Status Write(const void* data, size_t size);
    // Puts the temporary on disk, renames it over the destination and puts
    // the directory entry on disk. On a failure the destination is
    // untouched.
    Status Commit();

  private:
    FileSystem* fs_;
    std::unique_ptr<File> file_;
    int64_t size_ = 0;
    std::string path_;
    std::string temp_;
};

// Writes `data` to `path` whole, through an AtomicFile.
Status WriteFileAtomic(const std::string& path, std::string_view data);
Status WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data);

// Reads the whole regular file at `path` into *data. A failure is about
// `path`: "not a regular file", "cannot open: REASON" or "cannot read:
// REASON".
Status ReadWholeFile(const std::string& path, std::vector<uint8_t>* data);
