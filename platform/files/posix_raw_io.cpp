#include "platform/files/posix_raw_io.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the whole-file write lock without waiting. False when another open
// file description holds a lock on the file.
bool LockWholeFile(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // to the end, however far the file grows
    lock.l_pid = 0;  // required for OFD locks
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Opens `path` with `flags` without waiting on a FIFO or a device, and
// keeps the descriptor only for a regular file. -1 with errno set otherwise.
int OpenRegular(const std::string& path, int flags) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

RawIo::OpenResult Failed(int error) {
    RawIo::OpenResult result;
    result.Error = error;
    return result;
}

RawIo::OpenResult LockOpened(int fd, bool created) {
    RawIo::OpenResult result;
    if (!LockWholeFile(fd)) {
        int error = errno;
        close(fd);
        bool held = error == EAGAIN || error == EACCES;
        result.Status = held ? RawIo::OpenStatus::kLockedByOther : RawIo::OpenStatus::kFailed;
        result.Error = held ? 0 : error;
        return result;
    }
    result.Handle = fd;
    result.Status = RawIo::OpenStatus::kOpened;
    result.Created = created;
    return result;
}

}  // namespace

RawIo* RawIo::Default() {
    static PosixRawIo io;
    return &io;
}

RawIo::OpenResult PosixRawIo::OpenLocked(const std::string& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = OpenRegular(path, O_RDWR);
        if (fd >= 0) {
            return LockOpened(fd, false);
        }
        if (errno != ENOENT) {
            return Failed(errno);
        }
        fd = OpenRegular(path, O_RDWR | O_CREAT | O_EXCL);
        if (fd >= 0) {
            return LockOpened(fd, true);
        }
        if (errno != EEXIST) {
            return Failed(errno);
        }
        // Made by someone else in between: open theirs.
    }
    return Failed(EEXIST);
}

RawIo::OpenResult PosixRawIo::OpenForReading(const std::string& path) {
    int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) {
        return Failed(errno);
    }
    RawIo::OpenResult result;
    result.Handle = fd;
    result.Status = RawIo::OpenStatus::kOpened;
    return result;
}

RawIo::OpenResult PosixRawIo::CreateNewLocked(const std::string& path) {
    int fd = OpenRegular(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
        return Failed(errno);
    }
    return LockOpened(fd, true);
}

int64_t PosixRawIo::Length(FileHandle file) {
    struct stat st {};
    if (fstat(file, &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

int64_t PosixRawIo::ReadAt(FileHandle file, int64_t offset, void* buffer, int64_t count) {
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        ssize_t n = pread(file, out + done, static_cast<size_t>(count - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

bool PosixRawIo::WriteAt(FileHandle file, int64_t offset, const void* data, int64_t count) {
    const char* in = static_cast<const char*>(data);
    int64_t done = 0;
    while (done < count) {
        ssize_t n = pwrite(file, in + done, static_cast<size_t>(count - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;
        }
        done += n;
    }
    return true;
}

bool PosixRawIo::Truncate(FileHandle file, int64_t length) {
    int rc;
    do {
        rc = ftruncate(file, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool PosixRawIo::Sync(FileHandle file) {
    return fsync(file) == 0;
}

void PosixRawIo::Close(FileHandle file) {
    if (file >= 0) {
        close(file);  // releases the OFD lock with the last reference
    }
}

bool PosixRawIo::CopyAttributes(FileHandle from, FileHandle to) {
    struct stat st {};
    if (fstat(from, &st) != 0) {
        return false;
    }
    // Owner first: a change of owner may clear set-id bits. Only the owner
    // or a privileged process may give a file away; the group alone may
    // still be ours to set.
    if (fchown(to, st.st_uid, st.st_gid) != 0 &&
        fchown(to, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // The new file keeps our owner and group.
    }
    return fchmod(to, st.st_mode & 07777) == 0;
}

std::string PosixRawIo::ResolveLinks(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string out(resolved);
    free(resolved);
    return out;
}

bool PosixRawIo::IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixRawIo::NamesFile(FileHandle file, const std::string& path) {
    struct stat open_file {};
    struct stat named {};
    return fstat(file, &open_file) == 0 && stat(path.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

std::string PosixRawIo::AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) {
        return path;
    }
    std::string out(cwd);
    free(cwd);
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    return out + path;
}

bool PosixRawIo::Remove(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool PosixRawIo::Rename(const std::string& from, const std::string& to) {
    if (rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    // The new name must survive a power cut too: sync the directory.
    std::string::size_type slash = to.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : to.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return true;
}
