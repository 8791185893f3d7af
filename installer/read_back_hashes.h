// The file lines of copied files that are hashed by reading them back, each
// on a thread of its own while the copy goes on to the next files. The lines
// are handed back in the order their files were handed in, and only once
// hashed: a run killed before that leaves the file's writing line alone,
// which stands for a copy that did not finish.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "installer/background_job.h"
#include "installer/install_record.h"

class ReadBackHashes {
  public:
    // `done` hears each file line once its size and digest are filled in.
    ReadBackHashes(size_t threads, std::function<void(const RecordEntry&)> done);
    // Waits for the hashes in hand, and drops them.
    ~ReadBackHashes();
    ReadBackHashes(const ReadBackHashes&) = delete;
    ReadBackHashes& operator=(const ReadBackHashes&) = delete;

    // Hashes the file open on `fd` (from OpenRegularFile) from its start
    // into the file line `line`, and closes `fd`. With every thread busy, the oldest line is waited for
    // and handed back first. A file that cannot be read gives no line.
    void Hand(RecordEntry line, int fd);
    // Hands back the lines whose hashes are done, the oldest first, up to
    // the first one still being taken; with `all`, waits for every one.
    void Take(bool all);
    // True while a line of `linuxPath` is still to be handed back.
    bool Holds(const std::string& linuxPath) const;

  private:
    struct Slot {
        std::unique_ptr<BackgroundJob> Job;
        RecordEntry Line;
        bool Hashed = false;
    };
    // Waits for the oldest line, and hands it back.
    void TakeOldest();

    std::function<void(const RecordEntry&)> done_;
    std::vector<Slot> slots_;
    std::deque<size_t> busy_;  // slots in hand, the oldest first
};
