/*
 * Streams over a file, a block of memory and a string. The two readers keep a position that Read
 * moves by what it got and Seek sets; the writer adds at the end, and CutTo can only shorten.
 */
#include "platform/files/byte_stream.h"

#include <algorithm>
#include <cstring>

Status FileReadStream::Open(FileSystem& fs, const std::string& path,
                            std::unique_ptr<FileReadStream>* stream) {
    std::unique_ptr<File> file;
    Status status = fs.OpenForReading(path, &file);
    if (status) {
        *stream = std::make_unique<FileReadStream>(std::move(file));
    }
    return status;
}

long FileReadStream::Read(uint8_t* buf, size_t size) {
    // A size_ of 0 or more is a limit: at position 90 of 100, a request for 50 becomes 10, and
    // past the limit it is 0.
    if (size_ >= 0) {
        size = static_cast<size_t>(
            std::min<int64_t>(static_cast<int64_t>(size), std::max<int64_t>(size_ - pos_, 0)));
        if (size == 0) {
            return 0;
        }
    }
    size_t got = 0;
    Status status = file_->ReadAt(pos_, buf, size, &got);
    if (!status) {
        failure_ = std::move(status);
        return -1;
    }
    pos_ += static_cast<int64_t>(got);
    return static_cast<long>(got);
}

bool FileReadStream::Seek(uint64_t offset) {
    // A larger offset would turn negative as int64_t.
    if (offset > static_cast<uint64_t>(INT64_MAX)) {
        failure_ = Status::Failure(Status::Kind::kInvalid, "seek");
        return false;
    }
    pos_ = static_cast<int64_t>(offset);
    return true;
}

long MemoryReadStream::Read(uint8_t* buf, size_t size) {
    // The subtraction cannot wrap, because Seek and Read keep pos_ from passing size_.
    size_t n = std::min(size, size_ - pos_);
    if (n > 0) {
        std::memcpy(buf, data_ + pos_, n);
    }
    pos_ += n;
    return static_cast<long>(n);
}

bool MemoryReadStream::Seek(uint64_t offset) {
    // The end itself is allowed; the next Read there returns 0.
    if (offset > size_) {
        return false;
    }
    pos_ = static_cast<size_t>(offset);
    return true;
}

size_t StringWriteStream::Write(const uint8_t* data, size_t size) {
    bytes_.append(reinterpret_cast<const char*>(data), size);
    return size;
}

bool StringWriteStream::CutTo(uint64_t size) {
    // resize would fill a longer string with zero bytes.
    if (size > bytes_.size()) {
        return false;
    }
    bytes_.resize(static_cast<size_t>(size));
    return true;
}
