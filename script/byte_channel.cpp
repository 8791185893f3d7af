/*
 * Serves bytes from memory or from a file, and collects written bytes in memory. The file source
 * keeps its own read offset, which Open sets back to 0, and reports a failure through `err` with
 * false or -1 as the answer.
 */
#include "script/byte_channel.h"

#include <cerrno>
#include <cstring>

long MemorySource::Read(void* dest, size_t n, int* err) {
    (void)err;
    size_t left = bytes_.size() - pos_;
    size_t count = n < left ? n : left;
    if (count > 0) {
        std::memcpy(dest, bytes_.data() + pos_, count);
    }
    pos_ += count;
    return static_cast<long>(count);
}

long MemorySink::Write(const void* src, size_t n, int* err) {
    (void)err;
    bytes_.append(static_cast<const char*>(src), n);
    return static_cast<long>(n);
}

FileSource::~FileSource() {
    Close();
}

bool FileSource::Open(const std::string& path, int* err) {
    Close();
    // Only a regular file is a script: the open never waits on a FIFO or a
    // device, and anything else is refused.
    errno = 0;
    RawIo::OpenResult opened = io_->OpenForReading(path);
    if (opened.Status != RawIo::OpenStatus::kOpened) {
        *err = opened.Error != 0 ? opened.Error : ENOENT;
        return false;
    }
    file_ = opened.Handle;
    offset_ = 0;
    return true;
}

long FileSource::Read(void* dest, size_t n, int* err) {
    if (file_ == RawIo::kNoHandle) {
        *err = EBADF;
        return -1;
    }
    // Cleared so that an old errno is not taken for this read's; a failure that sets none becomes
    // EIO.
    errno = 0;
    const int64_t got = io_->ReadAt(file_, offset_, dest, static_cast<int64_t>(n));
    if (got < 0) {
        *err = errno != 0 ? errno : EIO;
        return -1;
    }
    offset_ += got;
    return static_cast<long>(got);
}

void FileSource::Close() {
    if (file_ != RawIo::kNoHandle) {
        io_->Close(file_);
        // Makes a second Close do nothing: Open and the destructor both call it, whatever the
        // state.
        file_ = RawIo::kNoHandle;
    }
}
