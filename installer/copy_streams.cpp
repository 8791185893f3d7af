/*
 * Puts large blocks between the copy loop's small requests and the disk, on the reading and the
 * writing side. BufferedSource refills its block when it runs dry and holds a failure back until
 * the bytes before it are handed out. WriteGatherer fills one block and either writes it itself
 * through Flush or passes it to a background job through Hand, then fills the other. Settle must
 * come before the file is touched again, because the job uses the same file.
 */
#include "installer/copy_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// A capacity of 0 becomes 1, because a read into an empty block would return 0 and look like the
// end of the file.
BufferedSource::BufferedSource(std::unique_ptr<SzddSource> source, size_t capacity)
    : source_(std::move(source)), own_(capacity > 0 ? capacity : 1), block_(own_) {}

BufferedSource::BufferedSource(std::unique_ptr<SzddSource> source, std::vector<uint8_t>& block)
    : source_(std::move(source)), block_(block) {
    if (block_.empty()) {
        block_.resize(1);
    }
}

long BufferedSource::Read(uint8_t* buf, size_t size) {
    size_t done = 0;
    while (done < size) {
        if (pos_ == end_) {
            if (failed_) {
                break;
            }
            // Moves past the used block before end_ is cleared, so Position stays right, also when
            // the read then fails or finds the end.
            blockStart_ += end_;
            pos_ = end_ = 0;
            // Cleared first, so that an older error is not taken for the reason of this read.
            errno = 0;
            const long got = source_->Read(block_.data(), block_.size());
            if (got < 0) {
                why_ = errno != 0 ? strerror(errno) : "the read failed";
                failed_ = true;
                break;
            }
            if (got == 0) {
                break;
            }
            end_ = static_cast<size_t>(got);
        }
        const size_t n = std::min(size - done, end_ - pos_);
        std::memcpy(buf + done, block_.data() + pos_, n);
        pos_ += n;
        done += n;
    }
    // If 1024 bytes are asked for and the source fails after 300, this call answers 300 and the
    // next one -1.
    if (done == 0 && failed_) {
        failed_ = false;  // reported once; a later Read asks the source again
        return -1;
    }
    return static_cast<long>(done);
}

bool BufferedSource::Seek(uint64_t offset) {
    // The end of the block counts as inside it: pos_ then equals end_, and the next Read refills
    // from there.
    if (offset >= blockStart_ && offset <= blockStart_ + end_) {
        pos_ = static_cast<size_t>(offset - blockStart_);
        return true;
    }
    if (!source_->Seek(offset)) {
        return false;
    }
    blockStart_ = offset;
    pos_ = end_ = 0;
    failed_ = false;
    return true;
}

WriteGatherer::WriteGatherer(std::unique_ptr<DosOutputFile> file, size_t capacity)
    : file_(std::move(file)),
      own_(capacity > 0 ? capacity : 1),
      block_(own_),
      gather_(own_.data()) {}

WriteGatherer::WriteGatherer(std::unique_ptr<DosOutputFile> file, std::vector<uint8_t>& block)
    : file_(std::move(file)), block_(block) {
    if (block_.empty()) {
        block_.resize(1);
    }
    gather_ = block_.data();
}

WriteGatherer::~WriteGatherer() {
    // The result is lost here, so a caller that must know of a refusal calls Flush itself first.
    // After a failure nothing more is written.
    Flush();
}

void WriteGatherer::WriteBehind() {
    // A spare block that is not empty is also the sign by which Write chooses Hand over Flush.
    if (spare_.empty()) {
        spare_.resize(block_.size());
    }
}

DosOutputFile& WriteGatherer::File() {
    Settle();
    return *file_;
}

void WriteGatherer::Refused(uint64_t reached, const std::vector<uint64_t>& starts) {
    failed_ = true;
    // The call in which the file stopped: the last one starting at or
    // before the first byte it refused.
    uint64_t start = 0;
    // With calls starting at 0, 1024 and 2048 and the file stopped at 1500, the call at 1024 is
    // the one cut short, and the count is 476.
    for (uint64_t s : starts) {
        if (s <= reached) {
            start = std::max(start, s);
        }
    }
    shortCount_ = static_cast<size_t>(reached - start);
}

bool WriteGatherer::Settle() {
    if (!inFlight_.Busy) {
        return !failed_;
    }
    inFlight_.Busy = false;
    // The job sets Written, so it may be read only after this wait.
    writer_->Wait();
    const size_t written = inFlight_.Written;
    if (written < inFlight_.Size && !failed_) {
        Refused(inFlight_.Start + written, inFlight_.CallStarts);
    }
    return !failed_;
}

bool WriteGatherer::Hand() {
    if (!Settle()) {
        return false;
    }
    if (writer_ == nullptr) {
        writer_ = std::make_unique<BackgroundJob>();
    }
    inFlight_.Busy = true;
    inFlight_.Start = blockStart_;
    inFlight_.Size = held_;
    inFlight_.CallStarts.swap(callStarts_);
    callStarts_.clear();
    // The job gets its own copies of the pointer and the size, since gather_ and held_ change
    // while it runs.
    writer_->Start(
        [this, data = gather_, size = held_] { inFlight_.Written = file_->Write(data, size); });
    // The other block gathers meanwhile.
    gather_ = gather_ == block_.data() ? spare_.data() : block_.data();
    blockStart_ += held_;
    held_ = 0;
    return true;
}

bool WriteGatherer::Write(const uint8_t* data, size_t size) {
    if (failed_) {
        return false;
    }
    const uint64_t start = blockStart_ + held_;
    callStarts_.push_back(start);
    size_t done = 0;
    while (done < size) {
        // A full block waits until more bytes come, so the last block of a file is left for Flush.
        if (held_ == block_.size()) {
            if (!(spare_.empty() ? Flush() : Hand())) {
                return false;
            }
            // Passing the block on cleared the list, and without this entry a refusal in the next
            // block could not be traced to the call that began in the last one.
            callStarts_.push_back(start);  // this call goes on in the next block
        }
        const size_t n = std::min(size - done, block_.size() - held_);
        std::memcpy(gather_ + held_, data + done, n);
        held_ += n;
        done += n;
    }
    return true;
}

bool WriteGatherer::Flush() {
    if (!Settle()) {
        return false;
    }
    const size_t written = held_ > 0 ? file_->Write(gather_, held_) : 0;
    if (written < held_) {
        Refused(blockStart_ + written, callStarts_);
        return false;
    }
    blockStart_ += held_;
    held_ = 0;
    callStarts_.clear();
    return true;
}
