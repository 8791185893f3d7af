#include "platform/files/atomic_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SysError(const std::string& what, const std::string& path) {
    return path + ": " + what + ": " + std::strerror(errno);
}

}  // namespace

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
    }
}

bool AtomicFile::Open(const std::string& path, std::string* err) {
    path_ = path;
    std::string pattern = path + ".tmpXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkstemp(buf.data());
    if (fd_ < 0) {
        *err = SysError("cannot create", path);
        return false;
    }
    temp_ = buf.data();
    mode_t mode = 0;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) {
        *err = SysError("cannot create", path);
        return false;
    }
    return true;
}

bool AtomicFile::Write(const void* bytes, size_t size, std::string* err) {
    const char* data = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            *err = SysError("cannot write", path_);
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit(std::string* err) {
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        fd_ = -1;
        *err = SysError("cannot write", path_);
        return false;
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        *err = SysError("cannot replace", path_);
        return false;
    }
    temp_.clear();
    // Make the rename itself durable.
    const size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path_.substr(0, slash);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* err) {
    AtomicFile file;
    return file.Open(path, err) && file.Write(data.data(), data.size(), err) && file.Commit(err);
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* err) {
    AtomicFile file;
    return file.Open(path, err) && file.Write(data.data(), data.size(), err) && file.Commit(err);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* err) {
    // Not waiting on a FIFO or a device: only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *err = SysError("cannot open", path);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        *err = path + ": not a regular file";
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    data->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    for (;;) {
        if (done == data->size()) {
            data->resize(done + 65536);  // the file may have grown
        }
        ssize_t n = ::read(fd, data->data() + done, data->size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            *err = SysError("cannot read", path);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    data->resize(done);
    return true;
}
