// A file written under a temporary name beside its destination and renamed
// over it only when complete: the destination is replaced whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AtomicFile {
  public:
    AtomicFile() = default;
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file for `path`. Returns false with *err set.
    bool Open(const std::string& path, std::string* err);
    // Appends bytes. Returns false with *err set.
    bool Write(const uint8_t* data, size_t size, std::string* err);
    // Flushes to disk and renames over the destination.
    bool Commit(std::string* err);

  private:
    int fd_ = -1;
    std::string path_;
    std::string temp_;
};

// Writes `data` to `path` whole, through an AtomicFile.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* err);

// Reads the whole file at `path` into *data. Returns false with *err set.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* err);
