/*
 * Hands out zero-filled blocks and counts the living ones in an integer that each valid block
 * shares with its table. Alloc makes a block for its caller, Share moves it into the map under a
 * 16-bit handle, Find lends it for reading, and Take moves it out again to a caller.
 */
#include "platform/dde/dde_memory.h"

#include <utility>

DdeBlock::DdeBlock(size_t size, std::shared_ptr<int> alive)
    : bytes_(std::make_unique<char[]>(size)), size_(size), alive_(std::move(alive)) {
    ++*alive_;
}

DdeBlock::DdeBlock(DdeBlock&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0)),
      alive_(std::move(other.alive_)) {}

DdeBlock& DdeBlock::operator=(DdeBlock&& other) noexcept {
    if (this != &other) {
        Release();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        alive_ = std::move(other.alive_);
    }
    return *this;
}

DdeBlock::~DdeBlock() {
    Release();
}

// A moved-from block has null pointers here, so the count drops once per allocation, whichever
// object held the bytes last.
void DdeBlock::Release() {
    if (bytes_ != nullptr && alive_ != nullptr) {
        --*alive_;
    }
    bytes_.reset();
    size_ = 0;
    alive_.reset();
}

DdeBlock DdeMemory::Alloc(size_t size) {
    if (failures_ > 0) {
        --failures_;
        return DdeBlock();
    }
    return DdeBlock(size > 0 ? size : 1, alive_);
}

uint16_t DdeMemory::Share(DdeBlock block) {
    if (!block.Valid() || shared_.size() >= 0xFFFF) {
        return 0;
    }
    // Numbers wrap from 0xFFFF to 0, which is skipped because it means failure. The size test
    // above leaves at least one number free, so the loop ends.
    while (next_ == 0 || shared_.count(next_) != 0) {
        ++next_;
    }
    const uint16_t handle = next_++;
    shared_.emplace(handle, std::move(block));
    return handle;
}

const DdeBlock* DdeMemory::Find(uint16_t handle) const {
    auto it = shared_.find(handle);
    return it != shared_.end() ? &it->second : nullptr;
}

DdeBlock DdeMemory::Take(uint16_t handle) {
    auto it = shared_.find(handle);
    if (it == shared_.end()) {
        return DdeBlock();
    }
    DdeBlock block = std::move(it->second);
    shared_.erase(it);
    return block;
}
