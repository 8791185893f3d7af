/*
 * Owns one anonymous private mapping, released by the destructor or by a move assignment; a
 * moved-from buffer is empty.
 */
#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <utility>

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;

}  // namespace

LargeBuffer::LargeBuffer(size_t size) {
    // Rounds up to whole huge pages: 1 byte takes 2 MiB, and 2 MiB + 1 takes 4 MiB. Zero stays
    // zero, which mmap refuses, leaving the buffer empty.
    size = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        return;
    }
    madvise(p, size, MADV_HUGEPAGE);  // a hint: small pages still serve
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
}

LargeBuffer::~LargeBuffer() {
    if (data_ != nullptr) {
        munmap(data_, size_);
    }
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    // Without this test a self-move would unmap the memory it keeps.
    if (this != &other) {
        if (data_ != nullptr) {
            munmap(data_, size_);
        }
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}
