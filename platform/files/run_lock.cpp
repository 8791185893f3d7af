/*
 * Holds an exclusive flock on a named file in a per-user folder. The constructor only works out
 * the path; TryAcquire or Acquire opens the file on first use, and later calls reuse that
 * descriptor. Once held, the lock stays until the destructor closes the descriptor.
 */
#include "platform/files/run_lock.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user's runtime directory; without one a folder of the user's own in
// /tmp, made private (an existing one must be the user's and private).
std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &st) == 0 &&
        S_ISDIR(st.st_mode)) {
        return runtime;
    }
    const std::string folder = "/tmp/runtime-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    // The result of mkdir is not needed, since this check decides for new and existing folders
    // alike. lstat does not follow a symbolic link, so a link fails S_ISDIR; mode 0750 fails as
    // well, since 0750 & 077 leaves 050.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        return "";
    }
    return folder;
}

}  // namespace

RunLock::RunLock(std::string name) {
    const std::string folder = RuntimeFolder();
    if (!folder.empty()) {
        path_ = folder + "/" + name;
    }
}

RunLock::~RunLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RunLock::Open() {
    if (fd_ >= 0) {
        return true;
    }
    if (path_.empty()) {
        return false;
    }
    // Without O_CLOEXEC a program started by exec would share the open file and keep the flock
    // after this process ends.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    return fd_ >= 0;
}

RunLock::Status RunLock::TryAcquire() {
    if (held_) {
        return Status::kHeld;
    }
    if (!Open()) {
        return Status::kNoLock;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            // The descriptor stays open, so a later call can simply try again.
            return Status::kBusy;
        }
        if (errno != EINTR) {
            return Status::kNoLock;
        }
    }
    held_ = true;
    return Status::kHeld;
}

RunLock::Status RunLock::Acquire() {
    if (held_) {
        return Status::kHeld;
    }
    if (!Open()) {
        return Status::kNoLock;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return Status::kNoLock;
        }
    }
    held_ = true;
    return Status::kHeld;
}
