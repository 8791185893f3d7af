// Where an object stream's bytes come from and go to: a file of this machine
// or a memory buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/files/raw_io.h"

// A source of bytes read from start to end.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to `n` bytes into `dest`. Answers the count read (0 at the end
    // of the data), or -1 with `*err` set to the system's error code.
    virtual long Read(void* dest, size_t n, int* err) = 0;
};

// A sink that takes bytes in order.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes `n` bytes from `src`. Answers the count written (fewer than `n`
    // is a short write), or -1 with `*err` set to the system's error code.
    virtual long Write(const void* src, size_t n, int* err) = 0;
};

// Reads a memory buffer that the caller keeps alive.
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    long Read(void* dest, size_t n, int* err) override;

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Appends to a string.
class MemorySink : public ByteSink {
  public:
    long Write(const void* src, size_t n, int* err) override;
    const std::string& Bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// An existing file opened for reading only; it is never created or written.
class FileSource : public ByteSource {
  public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Opens the regular file `path` (a path of this machine) without
    // waiting. False with `*err` set to the system's error code when it
    // cannot be opened; a directory gives EISDIR, a FIFO or device EINVAL.
    bool Open(const std::string& path, int* err);
    long Read(void* dest, size_t n, int* err) override;
    void Close();

  private:
    RawIo* io_ = RawIo::Default();
    RawIo::FileHandle file_ = RawIo::kNoHandle;
    int64_t offset_ = 0;
};
