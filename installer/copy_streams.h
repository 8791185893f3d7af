// Large reads and writes under the copy loop's small chunks, so a file moves
// at the disk's pace while the loop still pumps messages every chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "installer/background_job.h"
#include "platform/dos/dos_environment.h"
#include "platform/szdd/szdd_source.h"

// Reads its source in blocks of `capacity` bytes. Each Read fills the whole
// request unless the end or a failure comes first; a failure after some
// bytes hands those bytes over first and fails the next Read.
class BufferedSource : public SzddSource {
  public:
    BufferedSource(std::unique_ptr<SzddSource> source, size_t capacity);
    // Reads into `block` (its size is the capacity), which outlives this
    // object: one block serves file after file.
    BufferedSource(std::unique_ptr<SzddSource> source, std::vector<uint8_t>& block);

    long Read(uint8_t* buf, size_t size) override;
    // A position inside the block in hand costs no read.
    bool Seek(uint64_t offset) override;
    // The system's reason for the last read of the source that failed; ""
    // when none did.
    const std::string& FailureReason() const { return why_; }
    // The source's, as SzddSource gives them.
    int Descriptor() const override { return source_->Descriptor(); }
    int64_t Size() const override { return source_->Size(); }
    // Bytes in hand, and the offset of the next byte Read hands out.
    size_t Held() const { return end_ - pos_; }
    uint64_t Position() const { return blockStart_ + pos_; }

  private:
    std::unique_ptr<SzddSource> source_;
    std::vector<uint8_t> own_;
    std::vector<uint8_t>& block_;  // own_, or the caller's
    uint64_t blockStart_ = 0;      // file offset of block_[0]
    size_t pos_ = 0;               // next byte to hand out
    size_t end_ = 0;               // bytes in the block
    bool failed_ = false;          // the source failed; reported at the next Read
    std::string why_;
};

// Gathers the writes of the copy loop into blocks of `capacity` bytes. Each
// Write is one call as its caller sees it; once the file refuses bytes,
// Write and Flush answer false from then on, and ShortCount says how many
// bytes of the first call that did not reach the file whole did reach it:
// what an unbuffered write of that call would have answered.
class WriteGatherer {
  public:
    WriteGatherer(std::unique_ptr<DosOutputFile> file, size_t capacity);
    // Gathers into `block` (its size is the capacity), which outlives this
    // object.
    WriteGatherer(std::unique_ptr<DosOutputFile> file, std::vector<uint8_t>& block);
    // Flushes what is held; the file closes.
    ~WriteGatherer();
    WriteGatherer(const WriteGatherer&) = delete;
    WriteGatherer& operator=(const WriteGatherer&) = delete;

    // From now on each full block is written by a thread of this object's
    // while the next one gathers, so the caller's work and the disk's
    // overlap; the file must take writes from that thread meanwhile. A
    // refusal then shows at the Write that fills the next block, or at
    // Flush, with the same ShortCount.
    void WriteBehind();
    bool Write(const uint8_t* data, size_t size);
    // Hands everything held to the file, and waits until it has it.
    bool Flush();
    bool Failed() const { return failed_; }
    size_t ShortCount() const { return shortCount_; }
    // The file written to, for what follows the last Write (its stamp and
    // Commit; Flush first). No block is being written once it answers.
    DosOutputFile& File();

  private:
    // The full block to the writer thread, once the one it has is written.
    bool Hand();
    // Waits for the block the writer has; false when the file refused it.
    bool Settle();
    // Marks the file failed at `reached`, a byte of the calls `starts`.
    void Refused(uint64_t reached, const std::vector<uint64_t>& starts);

    std::unique_ptr<DosOutputFile> file_;
    std::vector<uint8_t> own_;
    std::vector<uint8_t>& block_;  // own_, or the caller's
    uint8_t* gather_;              // the block being filled
    size_t held_ = 0;
    uint64_t blockStart_ = 0;           // file offset of gather_[0]
    std::vector<uint64_t> callStarts_;  // file offsets of the calls held
    bool failed_ = false;
    size_t shortCount_ = 0;
    // Writing behind: the second block, and the one being written.
    std::vector<uint8_t> spare_;
    struct InFlight {
        bool Busy = false;
        uint64_t Start = 0;  // file offset of its first byte
        size_t Size = 0;
        size_t Written = 0;  // what the file took, once written
        std::vector<uint64_t> CallStarts;
    };
    InFlight inFlight_;
    std::unique_ptr<BackgroundJob> writer_;  // goes before file_ does
};
