// Byte streams read from start to end and written in order: over an open
// File of the FileSystem, or over memory. The SZDD reader, the script's
// object streams and the installer's copy pull and push bytes through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/status.h"

// A source of bytes, read from a position that moves.
class ReadStream {
  public:
    virtual ~ReadStream() = default;

    // Reads up to `size` bytes at the position into `buf` and moves past
    // them. Answers the count read (0 at the end), or -1 on a failure, which
    // Failure() then tells.
    virtual long Read(uint8_t* buf, size_t size) = 0;
    // Moves to byte `offset` from the start. False on a failure.
    virtual bool Seek(uint64_t offset) = 0;
    // The open file read, for a copy the system makes itself; -1 when the
    // bytes come from no file.
    virtual int Descriptor() const { return -1; }
    // The bytes there are to read from the start; -1 when not known.
    virtual int64_t Size() const { return -1; }
    // Why the last Read or Seek that failed did; success when none did.
    virtual Status Failure() const { return Status::Ok(); }
    // What the open file read is, to tell it from another (its device,
    // inode and size); false when the bytes come from no file.
    virtual bool FileIdentity(FileFacts* facts) const {
        (void)facts;
        return false;
    }
};

// A sink that takes bytes in order.
class WriteStream {
  public:
    virtual ~WriteStream() = default;

    // Appends `size` bytes. Answers how many were written: fewer than
    // `size` when the disk is full or failed (Failure() tells why), and the
    // rest is not written.
    virtual size_t Write(const uint8_t* data, size_t size) = 0;
    // Appends up to `size` bytes of the open file `fd` from its byte
    // `offset`, copied by the system (a shared extent where the file system
    // offers one) without passing through this program. Answers the count
    // appended, 0 at the end of `fd`, or -1 when the system cannot copy so
    // or failed: nothing was appended, and Write goes on from the end.
    virtual long CopyFrom(int fd, uint64_t offset, size_t size) {
        (void)fd;
        (void)offset;
        (void)size;
        return -1;
    }
    // Cuts the stream back to its first `size` bytes; Write and CopyFrom go
    // on from there.
    virtual bool CutTo(uint64_t size) {
        (void)size;
        return false;
    }
    // Why the last write that failed did; success when none did.
    virtual Status Failure() const { return Status::Ok(); }
};

// Reads an open File from its start. Given the file's size, it reads the
// file as it was then: its end is found without a read that answers
// nothing, and bytes added since are not read.
class FileReadStream : public ReadStream {
  public:
    explicit FileReadStream(std::unique_ptr<File> file, int64_t size = -1)
        : file_(std::move(file)), size_(size) {}

    // Opens the regular file `path` of `fs` for reading.
    static Status Open(FileSystem& fs, const std::string& path,
                       std::unique_ptr<FileReadStream>* stream);

    long Read(uint8_t* buf, size_t size) override;
    bool Seek(uint64_t offset) override;
    int Descriptor() const override { return file_->Descriptor(); }
    int64_t Size() const override { return size_; }
    Status Failure() const override { return failure_; }
    bool FileIdentity(FileFacts* facts) const override { return file_->Facts(facts).IsOk(); }

  private:
    std::unique_ptr<File> file_;
    int64_t size_;  // -1 when not known
    int64_t pos_ = 0;
    Status failure_;
};

// Reads a caller-owned memory area, which must outlive the stream.
class MemoryReadStream : public ReadStream {
  public:
    MemoryReadStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit MemoryReadStream(std::string_view bytes)
        : MemoryReadStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

    long Read(uint8_t* buf, size_t size) override;
    bool Seek(uint64_t offset) override;
    int64_t Size() const override { return static_cast<int64_t>(size_); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Appends to a string.
class StringWriteStream : public WriteStream {
  public:
    size_t Write(const uint8_t* data, size_t size) override;
    bool CutTo(uint64_t size) override;
    const std::string& Bytes() const { return bytes_; }

  private:
    std::string bytes_;
};
