// The file lines of copied files whose hash is taken on threads of their
// own while the copy goes on to the next files: of the bytes as they are
// copied, or of the file read back once in place where the system copied
// them. The lines are handed back in the order their files ended, and only
// once hashed: a run killed before that leaves the file's writing line
// alone, which stands for a copy that did not finish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "installer/background_job.h"
#include "installer/install_record.h"
#include "platform/sha256.h"

class FileHashes {
  public:
    // `done` hears each file line once its size and digest are filled in.
    FileHashes(size_t threads, std::function<void(const RecordEntry&)> done);
    // Waits for the hashes in hand, and drops them.
    ~FileHashes();
    FileHashes(const FileHashes&) = delete;
    FileHashes& operator=(const FileHashes&) = delete;

    // The file being copied goes on from `so_far`, the hash of its first
    // `size` bytes: the bytes it is given from now on are hashed behind.
    void Begin(const Sha256& so_far, uint64_t size);
    // True between Begin and the end of that file.
    bool Begun() const { return current_ != kNone; }
    // The next bytes of the file begun.
    void Add(const uint8_t* data, size_t size);
    // The file begun is whole: `line` gets the hash of all its bytes.
    void EndAdded(RecordEntry line);
    // The file open on `fd` (from OpenRegularFile) is hashed from its start
    // into `line`, and `fd` closed; the bytes of a file begun are dropped. A
    // file that cannot be read gives no line.
    void EndReadBack(RecordEntry line, int fd);
    // The file begun did not end: its bytes are dropped.
    void Drop();

    // Hands back the lines whose hashes are done, the oldest first, up to
    // the first one still being taken; with `all`, waits for every one.
    void Take(bool all);
    // True while a line of `linuxPath` is still to be handed back.
    bool Holds(const std::string& linuxPath) const;

  private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    struct Slot {
        std::unique_ptr<BackgroundJob> Job;
        Sha256 Hash;
        uint64_t Size = 0;
        std::vector<uint8_t> Held;     // the copy's, until handed
        std::vector<uint8_t> Hashing;  // the thread's while its job runs
        RecordEntry Line;
        bool Hashed = false;
    };
    // A slot for a new file, waiting for the oldest line when all are busy.
    size_t FreeSlot();
    // Starts `job` on `slot`'s thread once the one before has ended; Held
    // is then what that job hashes.
    void Run(Slot& slot, std::function<void()> job);
    // Waits for the oldest line, and hands it back.
    void TakeOldest();

    std::function<void(const RecordEntry&)> done_;
    std::vector<Slot> slots_;
    std::deque<size_t> busy_;  // slots whose lines are in hand, the oldest first
    size_t current_ = kNone;   // the slot of the file begun
};
