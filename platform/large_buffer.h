// Memory for many megabytes of bytes, mapped in huge pages where the system
// gives them: filling it costs a fault every 2 MiB, not every 4 KiB, and a
// buffer kept from use to use is faulted in once.
#pragma once

#include <cstddef>
#include <cstdint>

class LargeBuffer {
  public:
    LargeBuffer() = default;
    // At least `size` bytes, or none when the system has no room.
    explicit LargeBuffer(size_t size);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

  private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};
