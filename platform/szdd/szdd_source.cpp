/*
 * Serves bytes from a file descriptor or from memory through the same Read and Seek calls. Both
 * sources keep a position that Read advances and Seek sets, and a count shorter than asked means
 * the end was reached.
 */
#include "platform/szdd/szdd_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

SzddFdSource::~SzddFdSource() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::unique_ptr<SzddFdSource> SzddFdSource::Open(const std::string& path, int* sys_error) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (sys_error != nullptr) {
            *sys_error = errno;
        }
        return nullptr;
    }
    return std::make_unique<SzddFdSource>(fd);
}

long SzddFdSource::Read(uint8_t* buf, size_t size) {
    // A size_ of 0 or more limits what is read: with size_ 100 and pos_ 90, a request for 64 bytes
    // becomes 10. A pos_ beyond size_ gives 0, not a negative number that would turn huge as
    // size_t.
    if (size_ >= 0) {
        size = static_cast<size_t>(
            std::min<int64_t>(static_cast<int64_t>(size), std::max<int64_t>(size_ - pos_, 0)));
    }
    size_t done = 0;
    // read may return fewer bytes than asked before the end, so only 0 ends the loop early.
    while (done < size) {
        ssize_t n = ::read(fd_, buf + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    pos_ += static_cast<int64_t>(done);
    return static_cast<long>(done);
}

bool SzddFdSource::Seek(uint64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        return false;
    }
    pos_ = static_cast<int64_t>(offset);
    return true;
}

long SzddMemorySource::Read(uint8_t* buf, size_t size) {
    // The subtraction cannot wrap: Seek refuses offsets beyond size_, and Read advances by no more
    // than what is left.
    size_t n = std::min(size, size_ - pos_);
    if (n > 0) {
        std::memcpy(buf, data_ + pos_, n);
    }
    pos_ += n;
    return static_cast<long>(n);
}

bool SzddMemorySource::Seek(uint64_t offset) {
    if (offset > size_) {
        return false;
    }
    pos_ = static_cast<size_t>(offset);
    return true;
}
