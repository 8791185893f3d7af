/*
 * Expands a compressed file on a background job and hands the chunks to the copying thread. Expand
 * fills bytes_ and publishes the length of each chunk in counts_; Next takes them in the same
 * order. The mutex guards the counts and flags, not the bytes.
 */
#include "installer/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <utility>

ReadAhead::ReadAhead(const ScriptFile& file, std::string dos_path, FileFacts identity,
                     DosFileStamp stamp, std::unique_ptr<SzddReader> reader,
                     BufferedSource* blocks, size_t chunk, LargeBuffer buffer, BackgroundJob& job)
    : file_(file),
      dosPath_(std::move(dos_path)),
      identity_(identity),
      stamp_(stamp),
      reader_(std::move(reader)),
      blocks_(blocks),
      chunk_(chunk),
      job_(job),
      bytes_(std::move(buffer)) {
    // Never more than the header says.
    const size_t budget = std::min<size_t>(bytes_.Size(), reader_->expanded_length() + chunk_);
    counts_.reserve(budget / chunk_ + 1);
    // Started last, when every member the job uses is ready.
    job_.Start([this, budget] { Expand(budget); });
}

ReadAhead::~ReadAhead() {
    Stop();
}

bool ReadAhead::StillIs(const ReadStream& source, const DosFileStamp& stamp) const {
    FileFacts now;
    return source.FileIdentity(&now) && now.Device == identity_.Device &&
           now.Inode == identity_.Inode && now.Size == identity_.Size &&
           stamp.Attributes == stamp_.Attributes && stamp.HasTime == stamp_.HasTime &&
           stamp.Time == stamp_.Time;
}

void ReadAhead::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    job_.Wait();
}

LargeBuffer ReadAhead::TakeBuffer() {
    Stop();
    // The job writes into this buffer, so it must have ended first.
    return std::move(bytes_);
}

void ReadAhead::Expand(size_t budget) {
    size_t filled = 0;
    // A 10-byte file in chunks of 4 has a budget of 14 if the buffer allows: after 10 bytes, one
    // more Read still fits and can report the end.
    while (filled + chunk_ <= budget) {
        const int32_t n = reader_->Read(bytes_.Data() + filled, chunk_);
        if (n > 0) {
            filled += static_cast<size_t>(n);
        }
        // The bytes are in place before their count appears, so Next can copy them without the
        // lock.
        std::lock_guard<std::mutex> lock(mutex_);
        counts_.push_back(n);
        published_.notify_one();
        if (n <= 0 || stop_) {
            break;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    published_.notify_one();
}

int32_t ReadAhead::Next(uint8_t* buf) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (next_ == counts_.size() && !done_) {
        // Caught up with the job: it stops after the chunk in hand, and the
        // reader goes on here (waiting chunk by chunk would cost more).
        stop_ = true;
        published_.wait(lock, [this] { return done_; });
    }
    // The chunk in hand may have been published during the wait; it is handed out first.
    if (next_ == counts_.size()) {
        return kCaughtUp;
    }
    const int32_t n = counts_[next_++];
    lock.unlock();
    if (n > 0) {
        std::memcpy(buf, bytes_.Data() + taken_, static_cast<size_t>(n));
        taken_ += static_cast<size_t>(n);
    }
    return n;
}
