// Where an SzddReader takes its bytes from: a file descriptor or memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class SzddSource {
  public:
    virtual ~SzddSource() = default;

    // Reads up to `size` bytes at the current position into `buf` and moves
    // past them. Returns the count read (0 at the end), or -1 on a failure.
    virtual long Read(uint8_t* buf, size_t size) = 0;

    // Moves to byte `offset` from the start. Returns false on a failure.
    virtual bool Seek(uint64_t offset) = 0;

    // The open file read, for a copy the system makes itself; -1 when the
    // bytes come from no file.
    virtual int Descriptor() const { return -1; }
    // The bytes there are to read from the start; -1 when not known.
    virtual int64_t Size() const { return -1; }
};

// Reads an open file descriptor, which it closes when it goes. Given the
// file's size, it reads the file as it was then: its end is found without
// a read that answers nothing, and bytes added since are not read.
class SzddFdSource : public SzddSource {
  public:
    explicit SzddFdSource(int fd, int64_t size = -1) : fd_(fd), size_(size) {}
    ~SzddFdSource() override;
    SzddFdSource(const SzddFdSource&) = delete;
    SzddFdSource& operator=(const SzddFdSource&) = delete;

    // Opens `path` read-only. Returns null and sets *sys_error (errno) when
    // the file cannot be opened.
    static std::unique_ptr<SzddFdSource> Open(const std::string& path, int* sys_error);

    long Read(uint8_t* buf, size_t size) override;
    bool Seek(uint64_t offset) override;
    int Descriptor() const override { return fd_; }
    int64_t Size() const override { return size_; }

  private:
    int fd_;
    int64_t size_;     // -1 when not known
    int64_t pos_ = 0;  // with a size: the file offset
};

// Reads a caller-owned memory area, which must outlive the source.
class SzddMemorySource : public SzddSource {
  public:
    SzddMemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    long Read(uint8_t* buf, size_t size) override;
    bool Seek(uint64_t offset) override;

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
