/*
 * Keeps a fixed set of slots, each with its own background job, and reports finished lines in the
 * order they came in. `busy_` holds the indexes of the slots in use, oldest first: Hand adds at
 * the back and TakeOldest removes from the front, waiting for the job before it reads the slot.
 */
#include "installer/read_back_hashes.h"

#include <algorithm>

#include "platform/files/path_facts.h"

ReadBackHashes::ReadBackHashes(size_t threads, std::function<void(const RecordEntry&)> done)
    : done_(std::move(done)), slots_(std::max<size_t>(threads, 1)) {}

ReadBackHashes::~ReadBackHashes() {
    for (Slot& slot : slots_) {
        if (slot.Job != nullptr) {
            slot.Job->Wait();
        }
    }
}

void ReadBackHashes::Hand(RecordEntry line, int fd) {
    if (busy_.size() == slots_.size()) {
        TakeOldest();
    }
    size_t free = 0;
    // Fewer slots are busy than exist here, so the search stops inside `slots_`: with 0 and 2 busy
    // it picks 1.
    while (std::find(busy_.begin(), busy_.end(), free) != busy_.end()) {
        ++free;
    }
    Slot& slot = slots_[free];
    if (slot.Job == nullptr) {
        slot.Job = std::make_unique<BackgroundJob>();
    }
    slot.Line = std::move(line);
    slot.Hashed = false;
    busy_.push_back(free);
    slot.Job->Start([&slot, fd] {
        slot.Hashed = HashAndCloseFile(fd, &slot.Line.Size, &slot.Line.Sha256);
    });
}

void ReadBackHashes::TakeOldest() {
    Slot& slot = slots_[busy_.front()];
    busy_.pop_front();
    slot.Job->Wait();
    if (slot.Hashed) {
        done_(slot.Line);
    }
}

void ReadBackHashes::Take(bool all) {
    while (!busy_.empty() && (all || slots_[busy_.front()].Job->Idle())) {
        TakeOldest();
    }
}

bool ReadBackHashes::Holds(const std::string& linuxPath) const {
    return std::any_of(busy_.begin(), busy_.end(),
                       [&](size_t i) { return slots_[i].Line.Linux == linuxPath; });
}
