// The large compressed files of a copy that are opened and expanded ahead
// (read_ahead.h), in the order they come, and the one being copied: at
// most two at once, each with its thread and its memory, kept from file to
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "installer/background_job.h"
#include "installer/read_ahead.h"
#include "platform/dos/dos_environment.h"
#include "script/script_context.h"
#include "script/script_file.h"

class ReadAheadQueue {
  public:
    // Sources are opened through `dos`, their paths resolved against
    // `context` (both outlive the queue), read in blocks of `block` bytes
    // and expanded in chunks of `chunk`, as the copy does.
    ReadAheadQueue(DosEnvironment& dos, const ScriptContext& context, size_t block, size_t chunk)
        : dos_(dos), context_(context), block_(block), chunk_(chunk) {}

    // `file`'s source as it was expanded ahead, now the one being copied,
    // when that is still what opening it now would read; else null.
    ReadAhead* Take(const ScriptFile& file);
    // Opens large files among the first of `upcoming` whose sources are
    // compressed and expands them ahead, while there is room.
    void Start(std::span<const ScriptFile* const> upcoming);
    // The next chunk of the file being copied, as ReadAhead::Next; kCaughtUp
    // when it was not expanded ahead.
    int32_t Next(uint8_t* buf) {
        return current_ != nullptr ? current_->Next(buf) : ReadAhead::kCaughtUp;
    }
    // The file being copied is done with.
    void Done() { Drop(current_); }

  private:
    // A job no file expanded ahead holds; null when all are held.
    BackgroundJob* FreeJob();
    // Lets go of `ahead` (when there is one), keeping its buffer.
    void Drop(std::unique_ptr<ReadAhead>& ahead);

    DosEnvironment& dos_;
    const ScriptContext& context_;
    size_t block_;
    size_t chunk_;
    // The jobs outlive the files that use them.
    std::vector<std::unique_ptr<BackgroundJob>> jobs_;
    std::deque<std::unique_ptr<ReadAhead>> ahead_;
    std::unique_ptr<ReadAhead> current_;
    std::vector<LargeBuffer> spare_;
};
