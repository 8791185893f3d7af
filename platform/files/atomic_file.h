// A file written under a temporary name beside its destination and renamed
// over it only when complete: the destination is replaced whole or not at
// all, and after Commit both the content and the rename are on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AtomicFile {
  public:
    AtomicFile() = default;
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file for `path` in the same directory. The new
    // file gets the permissions of the one it replaces, or the usual ones
    // for a new file (0666 less the umask). Returns false with *err set.
    bool Open(const std::string& path, std::string* err);
    // Appends bytes. Returns false with *err set.
    bool Write(const void* data, size_t size, std::string* err);
    // Puts the temporary on disk, renames it over the destination and puts
    // the directory entry on disk. Returns false with *err set; the
    // destination is then untouched.
    bool Commit(std::string* err);

  private:
    int fd_ = -1;
    std::string path_;
    std::string temp_;
};

// Writes `data` to `path` whole, through an AtomicFile.
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* err);
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* err);

// Reads the whole regular file at `path` into *data. Returns false with *err set.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* err);
