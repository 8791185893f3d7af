/*
 * Opens, locks, reads, writes, renames and inspects Linux files through POSIX calls, with failures
 * reported as a Status built from errno. An opener turns a path into a descriptor and hands it to
 * a PosixFile, which owns it from then on and closes it in its destructor. OpenLocked and
 * CreateNewLocked also take a whole-file write lock, which lasts as long as that open file does.
 * Reads and writes at an offset leave the file position alone, while Append goes through it. What
 * stat and fstat find passes through FileFactsOf, so that NamesFile can compare an open file with
 * a path.
 */
#include "platform/posix/posix_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Reads errno at the moment of the call, so it must come straight after the call that failed.
// Where a close comes in between, the callers save errno first and use Status::FromErrno.
Status Errno(const std::string& what) {
    return Status::FromErrno(errno, what);
}

// Takes the whole-file write lock without waiting. False when another open
// file description holds a lock on the file.
bool LockWholeFile(int fd) {
    // An OFD lock belongs to the open file description, not to the process: a second open of the
    // same file conflicts even within this program, and closing that other descriptor does not
    // drop this lock. A write lock needs a descriptor open for writing.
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
// keeps the descriptor only for a regular file, whose facts go to `*st`.
// -1 with errno set otherwise.
int OpenRegular(const std::string& path, int flags, struct stat* st) {
    int fd;
    do {
        // The mode 0666 counts only when `flags` has O_CREAT, and the umask is taken from it.
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        int error = S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
        close(fd);
        // Set after the close, which may itself change errno; callers build their Status from it.
        errno = error;
        return -1;
    }
    // O_NONBLOCK, which kept the open of a FIFO or device from waiting,
    // does nothing to a regular file's reads: a file only read keeps it.
    if ((flags & O_ACCMODE) != O_RDONLY) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

// Takes over `fd` in either case: it is closed when the lock fails and owned by `*file` when it
// succeeds. `*file` is left alone on a failure. A lock held elsewhere comes back as kBusy, so
// callers can tell it from other errors.
Status LockOpened(int fd, const std::string& path, std::unique_ptr<File>* file) {
    if (!LockWholeFile(fd)) {
        const int error = errno;
        close(fd);
        if (error == EAGAIN || error == EACCES) {
            return Status::Failure(Status::Kind::kBusy, path, "the file is in use");
        }
        return Status::FromErrno(error, path);
    }
    *file = std::make_unique<PosixFile>(fd);
    return Status::Ok();
}

}  // namespace

// The mask 07777 drops the file type and keeps the permission, set-id and sticky bits: st_mode
// 0100644 gives Mode 0644 with Regular true.
FileFacts FileFactsOf(const struct stat& st) {
    FileFacts facts;
    facts.Directory = S_ISDIR(st.st_mode);
    facts.Regular = S_ISREG(st.st_mode);
    facts.Size = static_cast<int64_t>(st.st_size);
    facts.Mode = static_cast<uint32_t>(st.st_mode & 07777);
    facts.Device = static_cast<uint64_t>(st.st_dev);
    facts.Inode = static_cast<uint64_t>(st.st_ino);
    return facts;
}

// One object for the whole process, made at the first call. It stays owned here, so callers must
// not delete it.
FileSystem* FileSystem::Default() {
    static PosixFileSystem fs;
    return &fs;
}

PosixFile::~PosixFile() {
    if (fd_ >= 0) {
        close(fd_);  // releases the OFD lock with the last reference
    }
}

// Reaching the end of the file is no failure: the result is Ok with `*got` below `count`, or 0
// when `offset` is at or past the end. `*got` also tells how much arrived before an error.
Status PosixFile::ReadAt(int64_t offset, void* buffer, size_t count, size_t* got) {
    char* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        // pread may return less than asked. With 100 bytes wanted and 60 read, the next turn asks
        // for 40 at offset + 60.
        ssize_t n = pread(fd_, out + done, count - done,
                          static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            *got = done;
            return Errno("read");
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    *got = done;
    return Status::Ok();
}

// Writes all of `count` or fails. A failure may leave the first part of the data in the file, and
// the caller isn't told how much.
Status PosixFile::WriteAt(int64_t offset, const void* data, size_t count) {
    const char* in = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        ssize_t n = pwrite(fd_, in + done, count - done,
                           static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Errno("write");
        }
        if (n == 0) {
            // A write that takes nothing sets no errno and would repeat forever, so it is reported
            // as a full disk.
            return Status::FromErrno(ENOSPC, "write");
        }
        done += static_cast<size_t>(n);
    }
    return Status::Ok();
}

// Writes at the file position; on a descriptor from OpenForAppending, O_APPEND moves each write to
// the current end of the file.
Status PosixFile::Append(const void* data, size_t count) {
    const char* in = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = write(fd_, in, count);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Errno("write");
        }
        in += n;
        count -= static_cast<size_t>(n);
    }
    return Status::Ok();
}

int64_t PosixFile::Length() {
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

// A `length` beyond the present end extends the file, and the added part reads as zeros.
Status PosixFile::Truncate(int64_t length) {
    int rc;
    do {
        rc = ftruncate(fd_, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? Status::Ok() : Errno("truncate");
}

Status PosixFile::Sync() {
    return fsync(fd_) == 0 ? Status::Ok() : Errno("sync");
}

// Unlike Sync, may leave out metadata not needed to read the data back, such as the times; a
// changed file size is still written.
Status PosixFile::SyncData() {
    return fdatasync(fd_) == 0 ? Status::Ok() : Errno("sync");
}

Status PosixFile::SetMode(uint32_t mode) {
    return fchmod(fd_, static_cast<mode_t>(mode & 07777)) == 0 ? Status::Ok() : Errno("chmod");
}

// A target without a descriptor gets only the mode, since fchown needs one.
Status PosixFile::CopyAttributesTo(File& to) {
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        return Errno("stat");
    }
    const int target = to.Descriptor();
    if (target < 0) {
        return to.SetMode(st.st_mode & 07777);
    }
    // Owner first: a change of owner may clear set-id bits. Only the owner
    // or a privileged process may give a file away; the group alone may
    // still be ours to set.
    if (fchown(target, st.st_uid, st.st_gid) != 0 &&
        fchown(target, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // The new file keeps our owner and group.
    }
    return to.SetMode(st.st_mode & 07777);
}

Status PosixFile::Facts(FileFacts* facts) {
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        return Errno("stat");
    }
    *facts = FileFactsOf(st);
    return Status::Ok();
}

Status PosixFileSystem::OpenForReading(const std::string& path, std::unique_ptr<File>* file,
                                       FileFacts* facts) {
    struct stat st {};
    int fd = OpenRegular(path, O_RDONLY, &st);
    if (fd < 0) {
        return Errno(path);
    }
    if (facts != nullptr) {
        *facts = FileFactsOf(st);
    }
    *file = std::make_unique<PosixFile>(fd);
    return Status::Ok();
}

// Opens the file or makes it when missing. `*created` becomes true only when this call made the
// file and also got the lock.
Status PosixFileSystem::OpenLocked(const std::string& path, std::unique_ptr<File>* file,
                                   bool* created) {
    if (created != nullptr) {
        *created = false;
    }
    struct stat st {};
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = OpenRegular(path, O_RDWR, &st);
        if (fd >= 0) {
            return LockOpened(fd, path, file);
        }
        if (errno != ENOENT) {
            return Errno(path);
        }
        // O_EXCL makes the creation fail if the name has appeared since the open above, so
        // `*created` can't be claimed for another program's file.
        fd = OpenRegular(path, O_RDWR | O_CREAT | O_EXCL, &st);
        if (fd >= 0) {
            Status status = LockOpened(fd, path, file);
            if (status && created != nullptr) {
                *created = true;
            }
            return status;
        }
        if (errno != EEXIST) {
            return Errno(path);
        }
        // Made by someone else in between: open theirs.
    }
    // Reached when both turns found nothing to open and yet a name in the way, as with a symbolic
    // link whose target is missing: opening it gives ENOENT, creating it EEXIST.
    return Status::FromErrno(EEXIST, path);
}

// Never opens what is already there: any existing name, even a dangling symbolic link, fails with
// EEXIST.
Status PosixFileSystem::CreateNewLocked(const std::string& path, std::unique_ptr<File>* file) {
    struct stat st {};
    int fd = OpenRegular(path, O_RDWR | O_CREAT | O_EXCL, &st);
    if (fd < 0) {
        return Errno(path);
    }
    return LockOpened(fd, path, file);
}

Status PosixFileSystem::OpenForAppending(const std::string& path, std::unique_ptr<File>* file,
                                         FileFacts* facts) {
    int fd;
    do {
        // O_NOFOLLOW refuses a symbolic link as the last part of the path, and a new file is open
        // to its owner only.
        fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Errno(path);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
        close(fd);
        return Status::FromErrno(error, path);
    }
    if (facts != nullptr) {
        *facts = FileFactsOf(st);
    }
    *file = std::make_unique<PosixFile>(fd);
    return Status::Ok();
}

// `prefix` is the path up to the random part, folder included. mkostemp needs six X at the end and
// writes the chosen name over them in `buf`, hence the writable copy. The file is made with mode
// 0600 and is not locked.
Status PosixFileSystem::CreateTemporary(const std::string& prefix, std::unique_ptr<File>* file,
                                        std::string* name) {
    std::vector<char> buf(prefix.begin(), prefix.end());
    for (int i = 0; i < 6; ++i) {
        buf.push_back('X');
    }
    buf.push_back('\0');
    const int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) {
        return Errno(prefix);
    }
    *name = buf.data();
    *file = std::make_unique<PosixFile>(fd);
    return Status::Ok();
}

Status PosixFileSystem::Remove(const std::string& path) {
    return unlink(path.c_str()) == 0 ? Status::Ok() : Errno(path);
}

Status PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    if (rename(from.c_str(), to.c_str()) != 0) {
        return Errno(to);
    }
    // The new name must survive a power cut too: sync the directory.
    std::string::size_type slash = to.rfind('/');
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : to.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return Status::Ok();
}

Status PosixFileSystem::Stat(const std::string& path, FileFacts* facts) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return Errno(path);
    }
    *facts = FileFactsOf(st);
    return Status::Ok();
}

// Compares device and inode, so another name or a link to the same file counts as a match, and a
// path whose file was replaced since the open does not. False too when either lookup fails.
bool PosixFileSystem::NamesFile(File& file, const std::string& path) {
    FileFacts open_file;
    FileFacts named;
    return file.Facts(&open_file) && Stat(path, &named) && open_file.Device == named.Device &&
           open_file.Inode == named.Inode;
}

// A path that can't be resolved, for instance because the file does not exist, comes back
// unchanged.
std::string PosixFileSystem::ResolveLinks(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string out(resolved);
    free(resolved);
    return out;
}

std::string PosixFileSystem::AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) {
        return path;
    }
    std::string out(cwd);
    free(cwd);
    // In the root folder cwd is already "/", so "a" becomes "/a" and not "//a". Parts such as ".."
    // are kept as they are.
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    return out + path;
}

uint32_t PosixFileSystem::NewFileMode() {
    // umask can be read only by setting it, so the old mask is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~static_cast<uint32_t>(mask);
}
