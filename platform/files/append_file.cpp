#include "platform/files/append_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(std::string* err, const std::string& what, const std::string& path) {
    *err = path + ": " + what + ": " + std::strerror(errno);
    return false;
}

}  // namespace

AppendFile::~AppendFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool AppendFile::Open(const std::string& path, std::string* err) {
    path_ = path;
    do {
        fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        return Fail(err, "cannot open", path);
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd_);
        fd_ = -1;
        return Fail(err, "cannot open", path);
    }
    sizeAtOpen_ = static_cast<long long>(st.st_size);
    return true;
}

bool AppendFile::Append(std::string_view bytes, std::string* err) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(err, "cannot write", path_);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AppendFile::Sync(std::string* err) {
    if (::fdatasync(fd_) != 0) {
        return Fail(err, "cannot write", path_);
    }
    return true;
}
