/*
 * Takes an exclusive flock on the folder that holds a path and keeps it through one open
 * descriptor. Acquire first drops a lock it still holds, then blocks until flock succeeds or fails
 * for good.
 */
#include "platform/files/profile_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// "/a/b.ini" gives "/a", "/b.ini" gives "/" and "b.ini" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

Status CannotLock(const std::string& folder) {
    // Saved first, because building the message may change errno.
    const int sys = errno;
    return Status::FromErrno(sys, folder)
        .WithMessage(std::string("cannot lock: ") + std::strerror(sys));
}

}  // namespace

ProfileLock::~ProfileLock() {
    Release();
}

Status ProfileLock::Acquire(const std::string& path) {
    Release();
    const std::string folder = FolderOf(path);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        return CannotLock(folder);
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // Built before Release, whose close may overwrite errno.
            const Status status = CannotLock(folder);
            Release();
            return status;
        }
    }
    return Status::Ok();
}

void ProfileLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the only descriptor drops the flock
        fd_ = -1;
    }
}
