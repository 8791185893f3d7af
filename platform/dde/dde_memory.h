// Shared memory blocks of DDE messages. A block is owned: by the one who
// allocated it, then, once shared, by the table here while it travels
// under a 16-bit handle in a message, until the one it comes back to takes
// it out again and lets it go. A block is freed when its owner drops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class DdeBlock {
  public:
    DdeBlock() = default;
    DdeBlock(DdeBlock&& other) noexcept;
    DdeBlock& operator=(DdeBlock&& other) noexcept;
    DdeBlock(const DdeBlock&) = delete;
    DdeBlock& operator=(const DdeBlock&) = delete;
    ~DdeBlock();

    // False for a block that failed to allocate or was moved from.
    bool Valid() const { return bytes_ != nullptr; }
    char* Data() { return bytes_.get(); }
    const char* Data() const { return bytes_.get(); }
    size_t Size() const { return size_; }

  private:
    friend class DdeMemory;
    DdeBlock(size_t size, std::shared_ptr<int> alive);
    void Release();

    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    std::shared_ptr<int> alive_;  // the count of the table it came from
};

class DdeMemory {
  public:
    // A zero-filled block of `size` bytes (at least 1); an invalid block
    // when allocation fails.
    DdeBlock Alloc(size_t size);
    // Hands the block over to travel: the table holds it under the handle
    // answered (never 0). An invalid block answers 0.
    uint16_t Share(DdeBlock block);
    // The block travelling under `handle`, for its receiver to read; null
    // when none does.
    const DdeBlock* Find(uint16_t handle) const;
    // Takes the block travelling under `handle` out of the table; it is
    // freed when the result goes. Invalid for a handle that holds none.
    DdeBlock Take(uint16_t handle);

    // Blocks allocated and not yet freed, travelling or not.
    int BlocksAlive() const { return *alive_; }
    // Blocks held under a handle.
    int BlocksShared() const { return static_cast<int>(shared_.size()); }
    // Test fault: the next `count` allocations fail.
    void FailAllocations(int count) { failures_ = count; }

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::map<uint16_t, DdeBlock> shared_;
    uint16_t next_ = 1;
    int failures_ = 0;
};
