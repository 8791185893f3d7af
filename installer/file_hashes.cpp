/*
 * Hashes copied files on background threads while the copying thread goes on. Begin claims a slot,
 * Add gathers bytes in its Held buffer and passes them to a job by swapping Held with Hashing, and
 * EndAdded or EndReadBack queues the slot in busy_. Take empties that queue from the front, so
 * done_ hears the lines in the order the files ended.
 */
#include "installer/file_hashes.h"

#include <algorithm>

#include "platform/files/path_facts.h"

namespace {

// The bytes handed to a hash's thread at a time: while it hashes one block
// the copy fills the next, and waits only for a hash slower than itself.
constexpr size_t kBlock = 1024 * 1024;

}  // namespace

FileHashes::FileHashes(size_t threads, std::function<void(const RecordEntry&)> done)
    : done_(std::move(done)), slots_(std::max<size_t>(threads, 1)) {}

FileHashes::~FileHashes() {
    for (Slot& slot : slots_) {
        if (slot.Job != nullptr) {
            slot.Job->Wait();
        }
    }
}

size_t FileHashes::FreeSlot() {
    // No file is begun here: each caller dropped it first.
    if (busy_.size() >= slots_.size()) {
        TakeOldest();
    }
    // Fewer slots are busy than exist by now, so the search ends in range: with 0 and 2 busy of
    // three, it stops at 1.
    size_t free = 0;
    while (std::find(busy_.begin(), busy_.end(), free) != busy_.end()) {
        ++free;
    }
    Slot& slot = slots_[free];
    if (slot.Job == nullptr) {
        slot.Job = std::make_unique<BackgroundJob>();
    }
    return free;
}

void FileHashes::Run(Slot& slot, std::function<void()> job) {
    // The job before may still be reading Hashing, so the swap has to wait for it.
    slot.Job->Wait();
    slot.Hashing.swap(slot.Held);
    slot.Held.clear();
    slot.Job->Start(std::move(job));
}

void FileHashes::Begin(const Sha256& so_far, uint64_t size) {
    Drop();
    current_ = FreeSlot();
    Slot& slot = slots_[current_];
    slot.Job->Wait();
    slot.Hash = so_far;
    slot.Size = size;
    slot.Held.clear();
    slot.Held.reserve(kBlock);
}

void FileHashes::Add(const uint8_t* data, size_t size) {
    Slot& slot = slots_[current_];
    slot.Held.insert(slot.Held.end(), data, data + size);
    slot.Size += size;
    if (slot.Held.size() >= kBlock) {
        Run(slot, [&slot] { slot.Hash.Update(slot.Hashing.data(), slot.Hashing.size()); });
    }
}

void FileHashes::EndAdded(RecordEntry line) {
    Slot& slot = slots_[current_];
    line.Size = slot.Size;
    slot.Line = std::move(line);
    // An earlier job started by Add may still run here; it touches only Hash and Hashing, so Line
    // and Hashed can be set without waiting.
    slot.Hashed = false;
    busy_.push_back(current_);
    current_ = kNone;
    Run(slot, [&slot] {
        slot.Hash.Update(slot.Hashing.data(), slot.Hashing.size());
        slot.Line.Sha256 = slot.Hash.FinalHex();
        slot.Hashed = true;
    });
}

void FileHashes::EndReadBack(RecordEntry line, int fd) {
    Drop();
    const size_t at = FreeSlot();
    Slot& slot = slots_[at];
    slot.Line = std::move(line);
    slot.Hashed = false;
    busy_.push_back(at);
    Run(slot,
        [&slot, fd] { slot.Hashed = HashAndCloseFile(fd, &slot.Line.Size, &slot.Line.Sha256); });
}

void FileHashes::Drop() {
    if (current_ != kNone) {
        slots_[current_].Job->Wait();
        slots_[current_].Held.clear();
        current_ = kNone;
    }
}

void FileHashes::TakeOldest() {
    Slot& slot = slots_[busy_.front()];
    busy_.pop_front();
    slot.Job->Wait();
    // A file whose reading back failed leaves Hashed false, and its line is dropped.
    if (slot.Hashed) {
        done_(slot.Line);
    }
}

void FileHashes::Take(bool all) {
    while (!busy_.empty() && (all || slots_[busy_.front()].Job->Idle())) {
        TakeOldest();
    }
}

bool FileHashes::Holds(const std::string& linuxPath) const {
    // Readable while jobs run, since they write only the line's Size and Sha256.
    return std::any_of(busy_.begin(), busy_.end(),
                       [&](size_t i) { return slots_[i].Line.Linux == linuxPath; });
}
