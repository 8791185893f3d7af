#include "platform/files/profile_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ProfileLock::~ProfileLock() {
    Release();
}

bool ProfileLock::Acquire(const std::string& path, std::string* err) {
    Release();
    const std::string folder = FolderOf(path);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        *err = folder + ": cannot lock: " + std::strerror(errno);
        return false;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            *err = folder + ": cannot lock: " + std::strerror(errno);
            Release();
            return false;
        }
    }
    return true;
}

void ProfileLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the only descriptor drops the flock
        fd_ = -1;
    }
}
