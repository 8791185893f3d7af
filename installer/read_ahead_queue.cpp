#include "installer/read_ahead_queue.h"

#include <algorithm>
#include <utility>

#include "installer/copy_streams.h"
#include "script/path_resolver.h"

namespace {

// A file is expanded ahead when it is larger than this, up to the budget,
// and only when it is among the next few to copy: a small one costs less
// than handing it over. Of those few, at most kAheadLooks are opened a call.
constexpr int64_t kAheadLargerThan = 256 * 1024;
constexpr size_t kAheadBudget = 32 * 1024 * 1024;
constexpr size_t kAheadWindow = 8;
constexpr size_t kAheadLooks = 4;
// Files expanded ahead at once, the one being copied among them.
constexpr size_t kAheadFiles = 2;

}  // namespace

void ReadAheadQueue::Drop(std::unique_ptr<ReadAhead>& ahead) {
    if (ahead != nullptr) {
        spare_.push_back(ahead->TakeBuffer());
        ahead.reset();
    }
}

ReadAhead* ReadAheadQueue::Take(const ScriptFile& file) {
    Drop(current_);
    // Files come in the order they were looked ahead in: the first one
    // expanded ahead is this file's or a later one's.
    if (ahead_.empty() || &ahead_.front()->File() != &file) {
        return nullptr;
    }
    std::unique_ptr<ReadAhead> ahead = std::move(ahead_.front());
    ahead_.pop_front();
    // The source path depends on answers given since (a disk prompt's),
    // and the file it names may have been replaced since (by a file copied
    // before this one, say): only what opening it now would read will do.
    const FilePath path = SourcePathOf(context_, file);
    std::unique_ptr<SzddSource> now;
    DosFileStamp stamp;
    if (path.Cut() || path.Dos != ahead->DosPath() || !dos_.OpenForReading(path.Dos, &now, &stamp) ||
        !ahead->StillIs(*now, stamp)) {
        Drop(ahead);
        return nullptr;
    }
    current_ = std::move(ahead);
    return current_.get();
}

BackgroundJob* ReadAheadQueue::FreeJob() {
    for (std::unique_ptr<BackgroundJob>& job : jobs_) {
        bool used = current_ != nullptr && &current_->Job() == job.get();
        for (const std::unique_ptr<ReadAhead>& ahead : ahead_) {
            used = used || &ahead->Job() == job.get();
        }
        if (!used) {
            return job.get();
        }
    }
    if (jobs_.size() == kAheadFiles) {
        return nullptr;
    }
    jobs_.push_back(std::make_unique<BackgroundJob>());
    return jobs_.back().get();
}

void ReadAheadQueue::Start(std::span<const ScriptFile* const> upcoming) {
    size_t looks = 0;
    for (const ScriptFile* file : upcoming.first(std::min(upcoming.size(), kAheadWindow))) {
        const size_t live = ahead_.size() + (current_ != nullptr ? 1 : 0);
        if (looks == kAheadLooks || live == kAheadFiles) {
            return;
        }
        if (file->Size <= kAheadLargerThan) {
            continue;
        }
        ++looks;
        bool already = false;
        for (const std::unique_ptr<ReadAhead>& ahead : ahead_) {
            already = already || &ahead->File() == file;
        }
        if (already) {
            continue;
        }
        const FilePath path = SourcePathOf(context_, *file);
        std::unique_ptr<SzddSource> source;
        DosFileStamp stamp;
        FileFacts identity;
        // A source that cannot be opened now is asked for at its turn.
        if (path.Cut() || !dos_.OpenForReading(path.Dos, &source, &stamp) ||
            source->Descriptor() < 0 || !source->FileIdentity(&identity)) {
            continue;
        }
        auto blocks = std::make_unique<BufferedSource>(std::move(source), block_);
        BufferedSource* held = blocks.get();
        auto reader = std::make_unique<SzddReader>(std::move(blocks));
        if (!reader->compressed() || reader->Rewind() != 0) {
            continue;
        }
        BackgroundJob* job = FreeJob();
        if (job == nullptr) {
            return;
        }
        LargeBuffer buffer;
        if (spare_.empty()) {
            buffer = LargeBuffer(kAheadBudget);
        } else {
            buffer = std::move(spare_.back());
            spare_.pop_back();
        }
        if (buffer.Size() == 0) {
            return;
        }
        ahead_.push_back(std::make_unique<ReadAhead>(*file, path.Dos, identity, stamp,
                                                      std::move(reader), held, chunk_,
                                                      std::move(buffer), *job));
    }
}
