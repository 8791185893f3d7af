#include "platform/posix/posix_dos_environment.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <ctype.h>
#include <dirent.h>
#include <string.h>
#include <sys/file.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/local_zone.h"
#include "platform/posix/posix_file_system.h"
#include "platform/text.h"

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kExecBits = S_IXUSR | S_IXGRP | S_IXOTH;

std::string Parent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The DOS code of `sys_error` raised on `linux_path`: a missing name is a
// missing file only when the directory it should be in exists.
int ErrorOf(int sys_error, const std::string& linux_path) {
    int code = DosErrorFromErrno(sys_error);
    if (code == kDosFileNotFound) {
        struct stat st {};
        if (stat(Parent(linux_path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            code = kDosPathNotFound;
        }
    }
    return code;
}

// The failure of `sys_error` raised on `linux_path`, as ErrorOf answers it.
Status FailureOn(int sys_error, const std::string& linux_path) {
    return DosFailureOfErrno(sys_error, ErrorOf(sys_error, linux_path));
}

// The time of `stamp`, a local time; -1 when it has none.
time_t SecondsOf(DosDateTime stamp) {
    LocalTime t = UnpackDosDateTime(stamp);
    struct tm parts {};
    parts.tm_year = t.Year - 1900;
    parts.tm_mon = t.Month - 1;
    parts.tm_mday = t.Day;
    parts.tm_hour = t.Hour;
    parts.tm_min = t.Minute;
    parts.tm_sec = t.Second;
    parts.tm_isdst = -1;
    static const LocalZone zone;
    return zone.Seconds(parts);
}

// The file's time of last change becomes `seconds`; its time of last access
// stays.
bool SetModified(const std::string& linux_path, time_t seconds) {
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = seconds;
    return utimensat(AT_FDCWD, linux_path.c_str(), times, 0) == 0;
}

// The mode `attributes` give a file whose mode is now `mode`.
mode_t ModeFor(mode_t mode, bool directory, uint16_t attributes) {
    mode &= 07777;
    if ((attributes & kDosReadOnly) != 0) {
        mode &= ~kWriteBits;
    } else if ((mode & kWriteBits) == 0) {
        mode |= S_IWUSR;
    }
    if (!directory) {
        if ((attributes & kDosExecutable) == 0) {
            mode &= ~kExecBits;
        } else if ((mode & kExecBits) == 0) {
            // Whoever may read the file may run it.
            mode |= ((mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2) | S_IXUSR;
        }
    }
    return mode;
}

// The DosAttribute bits of a file or directory with `st`.
uint16_t AttributesOf(const struct stat& st) {
    uint16_t bits = S_ISDIR(st.st_mode) ? kDosDirectory : kDosArchive;
    if ((st.st_mode & kWriteBits) == 0) {
        bits |= kDosReadOnly;
    }
    if (!S_ISDIR(st.st_mode) && (st.st_mode & kExecBits) != 0) {
        bits |= kDosExecutable;
    }
    return bits;
}

// The local time of the last write of a file with `st`.
bool TimeOf(const struct stat& st, DosDateTime* stamp) {
    struct tm parts {};
    time_t seconds = st.st_mtim.tv_sec;
    if (localtime_r(&seconds, &parts) == nullptr) {
        return false;
    }
    *stamp = PackDosDateTime(LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                       parts.tm_hour, parts.tm_min, parts.tm_sec});
    return true;
}

std::string Reason(int sys_error) {
    return strerror(sys_error);
}

// A file that Create may not replace: anything but a regular file with a
// write bit. "" when `linux_path` may be replaced (or is not there).
std::string Unreplaceable(const std::string& linux_path) {
    struct stat st {};
    if (stat(linux_path.c_str(), &st) != 0) {
        return "";
    }
    if (!S_ISREG(st.st_mode)) {
        return "not a regular file";
    }
    return (st.st_mode & kWriteBits) == 0 ? "the file is read-only" : "";
}

// Temporaries are ".NAME.install-XXXXXX" (X from A-Z, a-z, 0-9).
constexpr std::string_view kTemporaryMark = ".install-";
constexpr size_t kTemporaryTail = 6;

std::string TemporaryName(const std::string& name);

// The path that names the file open on `fd` for linkat, which links a file
// made with O_TMPFILE only through it (or with a privilege).
std::string FdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Gives the file open on `fd` the name `path` (never replacing one), or
// `name` in the folder open on `dir_fd` when that is not -1 (the same place,
// without the walk down the path): through the descriptor itself where the
// system allows it, which spares the walk through /proc's link, else
// through FdPath. False with errno set.
bool LinkOpenFile(int fd, const std::string& path, int dir_fd = -1,
                  const std::string& name = std::string()) {
    const int at = dir_fd >= 0 ? dir_fd : AT_FDCWD;
    const char* to = dir_fd >= 0 ? name.c_str() : path.c_str();
    // Cleared once the system refuses the direct link and takes FdPath's.
    static std::atomic<bool> direct{true};
    if (direct.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", at, to, AT_EMPTY_PATH) == 0) {
            return true;
        }
        // Without the privilege the system answers as if `fd` named nothing.
        if (errno != ENOENT && errno != EPERM && errno != EACCES && errno != EINVAL) {
            return false;
        }
    }
    if (linkat(AT_FDCWD, FdPath(fd).c_str(), at, to, AT_SYMLINK_FOLLOW) != 0) {
        return false;
    }
    direct.store(false, std::memory_order_relaxed);
    return true;
}

class PosixOutputFile : public DosOutputFile {
  public:
    // Writes `fd` for `dest`: open on the temporary `temp` and holding its
    // lock, or on a file with no name yet when `temp` is "". `mode` is the
    // file's mode now; `map` outlives this object, and so does `dir_fd`,
    // the destination's folder open, or -1.
    // `*changes` counts the files put in place.
    PosixOutputFile(int fd, std::string temp, std::string dest, mode_t mode, const DriveMap& map,
                    uint64_t* changes, int dir_fd)
        : fd_(fd),
          temp_(std::move(temp)),
          dest_(std::move(dest)),
          mode_(mode),
          map_(map),
          changes_(changes),
          dirFd_(dir_fd) {}
    ~PosixOutputFile() override {
        if (fd_ >= 0) {
            if (!temp_.empty()) {
                unlink(temp_.c_str());  // still locked: no one else takes it meanwhile
            }
            close(fd_);
        }
    }
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    size_t Write(const uint8_t* data, size_t size) override {
        size_t done = 0;
        while (fd_ >= 0 && done < size) {
            ssize_t n = write(fd_, data + done, size - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // ENOSPC, EDQUOT, EFBIG, EIO: the count tells
                why_ = n < 0 ? Reason(errno) : "the disk took no more bytes";
                break;
            }
            done += static_cast<size_t>(n);
        }
        return done;
    }

    long CopyFrom(int fd, uint64_t offset, size_t size) override {
        if (fd_ < 0) {
            return -1;
        }
        loff_t from = static_cast<loff_t>(offset);
        ssize_t n;
        do {
            n = copy_file_range(fd, &from, fd_, nullptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return static_cast<long>(n);
    }

    bool CutTo(uint64_t size) override {
        const auto at = static_cast<off_t>(size);
        if (fd_ < 0 || ftruncate(fd_, at) != 0 || lseek(fd_, at, SEEK_SET) != at) {
            why_ = Reason(fd_ < 0 ? EBADF : errno);
            return false;
        }
        return true;
    }

    Status SetFileTime(DosDateTime stamp) override {
        const time_t seconds = SecondsOf(stamp);
        if (seconds == static_cast<time_t>(-1)) {
            why_ = "the date cannot be set";
            return DosFailure(kDosGeneralFailure, why_);
        }
        struct timespec times[2] = {};
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = seconds;
        return fd_ >= 0 && futimens(fd_, times) == 0 ? Status::Ok() : Failed();
    }

    Status SetAttributes(uint16_t attributes) override {
        if (fd_ < 0) {
            return Failed();
        }
        const mode_t mode = ModeFor(mode_, false, attributes);
        if (mode != (mode_ & 07777)) {
            if (fchmod(fd_, mode) != 0) {
                return Failed();
            }
            mode_ = mode;
        }
        return Status::Ok();
    }

    Status Commit() override {
        if (fd_ < 0) {
            why_ = Reason(EBADF);
            return DosFailureOfErrno(EBADF, kDosGeneralFailure);
        }
        if (temp_.empty()) {
            // A name that is free takes the file in one step; one that is
            // taken (whatever came to it since Create looked) is replaced
            // through a temporary name.
            if (LinkOpenFile(fd_, dest_, dirFd_, dest_.substr(dest_.find_last_of('/') + 1))) {
                return Done();
            }
            if (errno != EEXIST) {
                return Failed();
            }
            if (Status named = Name(); !named) {
                return named;
            }
        }
        // What may have come to the name since Create looked.
        const std::string refused = Unreplaceable(dest_);
        if (!refused.empty()) {
            why_ = refused;
            return DosFailure(kDosAccessDenied, refused);
        }
        if (rename(temp_.c_str(), dest_.c_str()) != 0) {
            return Failed();
        }
        temp_.clear();
        return Done();
    }

    std::string LinuxPath() const override { return dest_; }
    std::string FailureReason() const override { return why_; }

  private:
    // The failure of the call that just failed; a missing name is a
    // missing folder.
    Status Failed() {
        const int sys_error = fd_ < 0 ? EBADF : errno;
        why_ = Reason(sys_error);
        const int code = DosErrorFromErrno(sys_error);
        return DosFailureOfErrno(sys_error, code == kDosFileNotFound ? kDosPathNotFound : code);
    }

    // Gives the nameless file a temporary name beside its destination,
    // locked as Create locks one, so a sweep leaves it alone until the
    // rename.
    Status Name() {
        flock(fd_, LOCK_EX | LOCK_NB);  // where the system has no flock, unlocked
        const size_t slash = dest_.find_last_of('/');
        const std::string dir = dest_.substr(0, slash + 1);
        const std::string name = dest_.substr(slash + 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string temp = dir + TemporaryName(name);
            if (LinkOpenFile(fd_, temp)) {
                temp_ = temp;
                return Status::Ok();
            }
            if (errno != EEXIST) {
                return Failed();
            }
        }
        why_ = "no temporary name was free";
        return DosFailure(kDosGeneralFailure, why_);
    }

    Status Done() {
        close(fd_);
        fd_ = -1;
        struct stat folder {};
        if (dirFd_ >= 0 && fstat(dirFd_, &folder) == 0) {
            map_.Remember(dest_, folder);
        } else {
            map_.Remember(dest_);
        }
        ++*changes_;
        return Status::Ok();
    }

    int fd_;
    std::string temp_;
    std::string dest_;
    mode_t mode_;
    const DriveMap& map_;
    uint64_t* changes_;
    int dirFd_;
    std::string why_;
};

bool IsTemporaryName(std::string_view name) {
    const size_t tail = kTemporaryMark.size() + kTemporaryTail;
    if (name.size() < 2 + tail || name[0] != '.' ||
        name.substr(name.size() - tail, kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    for (char c : name.substr(name.size() - kTemporaryTail)) {
        if (!isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string TemporaryName(const std::string& name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(getpid()) ^
                                  static_cast<uint64_t>(time(nullptr)));
    std::string temp = "." + name + std::string(kTemporaryMark);
    for (size_t i = 0; i < kTemporaryTail; ++i) {
        temp += kChars[random() % (sizeof kChars - 1)];
    }
    return temp;
}

// Removes the temporaries in `dir` that no live writer holds: what a copy
// that was killed left behind.
void RemoveStaleTemporaries(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (struct dirent* e = readdir(d)) {
        if (IsTemporaryName(e->d_name)) {
            names.emplace_back(e->d_name);
        }
    }
    const int dfd = dirfd(d);
    for (const std::string& name : names) {
        int fd =
            openat(dfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dfd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            unlinkat(dfd, name.c_str(), 0);
        }
        close(fd);
    }
    closedir(d);
}

std::string ProgramFolder(const std::string& program) {
    std::string folder = Parent(program);
    char buf[PATH_MAX];
    return realpath(folder.c_str(), buf) != nullptr ? std::string(buf) : folder;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PosixDosEnvironment::PosixDosEnvironment(std::string devices, const std::string& program)
    : map_(std::move(devices)) {
    std::string folder = ProgramFolder(program);
    std::string name = BaseName(program);
    std::string dir = map_.DosPathOf(folder);
    if (!dir.empty() && dir.back() != '\\') {
        dir += '\\';
    }
    // The path must lead back to the folder: a Linux name with a backslash
    // in it, or a path too long for the 79 bytes, cannot be used.
    DosPath parsed;
    bool usable =
        !dir.empty() && dir.size() + name.size() <= kModuleFileNameMax &&
        ParseDosPath(dir, &parsed) &&
        DosPathOf(map_.LinuxPath(parsed)) + (parsed.Components.empty() ? "" : "\\") == dir;
    if (!usable) {
        char letter = map_.FirstFreeLetter();
        if (letter == 0) {
            letter = 'A';  // every letter is mapped: A is hidden for this run
        }
        map_.Lend(letter, folder);
        dir = std::string{letter, ':', '\\'};
    }
    module_ = Bounded(dir + name, kModuleFileNameMax);
}

PosixDosEnvironment::~PosixDosEnvironment() {
    for (const int fd : folderFds_) {
        close(fd);
    }
}

int PosixDosEnvironment::FolderFd(const std::string& dir, Folder& folder) {
    uint64_t device = 0;
    uint64_t inode = 0;
    if (!map_.ListedIdentity(dir, &device, &inode)) {
        return -1;
    }
    if (folder.Fd >= 0 && folder.Device == device && folder.Inode == inode) {
        return folder.Fd;
    }
    // Opened at its first use, or once more for the folder that has come to
    // the path since; the old one stays open for a file still to be named
    // there.
    const int fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        return -1;
    }
    if (fstat(fd, &st) != 0 || st.st_dev != device || st.st_ino != inode) {
        close(fd);  // changed again since the listing looked: go by the path
        return -1;
    }
    folderFds_.push_back(fd);
    folder.Fd = fd;
    folder.Device = device;
    folder.Inode = inode;
    return fd;
}

std::unique_ptr<PosixDosEnvironment> PosixDosEnvironment::ForThisProcess() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string program = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "./install";
    return std::make_unique<PosixDosEnvironment>(DriveMap::DevicesFromEnvironment(), program);
}

std::string PosixDosEnvironment::WindowsDirectory() const {
    DosPath path;
    ParseDosPath("C:\\WINDOWS", &path);
    std::string made;
    map_.MakeDirectories(path, &made);  // a failure shows at the first file
    return FormatDosPath(path);
}

std::string PosixDosEnvironment::SystemDirectory() const {
    DosPath path;
    ParseDosPath("C:\\WINDOWS\\SYSTEM", &path);
    std::string made;
    map_.MakeDirectories(path, &made);
    return FormatDosPath(path);
}

Status PosixDosEnvironment::Map(std::string_view dos_path, std::string* linux_path,
                                DriveMap::Seen* seen) const {
    DosPath path;
    if (!ParseDosPath(dos_path, &path)) {
        linux_path->clear();
        return DosFailure(kDosPathNotFound, "no DOS path");
    }
    *linux_path = map_.LinuxPath(path, seen);
    if (linux_path->empty()) {
        return DosFailure(kDosInvalidDrive, "the drive is not mapped");
    }
    return Status::Ok();
}

std::string PosixDosEnvironment::Written(std::string_view dos_path) const {
    DosPath path;
    return ParseDosPath(dos_path, &path) ? map_.WrittenPath(path) : "";
}

Status PosixDosEnvironment::StatMapped(std::string_view dos_path, struct stat* st,
                                       std::string* linux_path) const {
    // A path that resolves as written is what Map answers for it.
    std::string written = Written(dos_path);
    if (!written.empty() && stat(written.c_str(), st) == 0) {
        *linux_path = std::move(written);
        return Status::Ok();
    }
    if (Status mapped = Map(dos_path, linux_path); !mapped) {
        return mapped;
    }
    if (stat(linux_path->c_str(), st) != 0) {
        const Status failed = FailureOn(errno, *linux_path);
        linux_path->clear();
        return failed;
    }
    return Status::Ok();
}

std::string PosixDosEnvironment::LinuxPath(std::string_view dos_path) const {
    DosEnvironment::Seen seen = DosEnvironment::Seen::kUnknown;
    return LinuxPathSeen(dos_path, &seen);
}

std::string PosixDosEnvironment::LinuxPathSeen(std::string_view dos_path,
                                               DosEnvironment::Seen* seen) const {
    DriveMap::Seen found = DriveMap::Seen::kNothing;
    std::string linux_path;
    Map(dos_path, &linux_path, &found);
    lastLookup_ = {std::string(dos_path), linux_path, found, changes_};
    *seen = found == DriveMap::Seen::kExists    ? DosEnvironment::Seen::kSomething
            : found == DriveMap::Seen::kMissing ? DosEnvironment::Seen::kNothing
                                                : DosEnvironment::Seen::kUnknown;
    return linux_path;
}

std::string PosixDosEnvironment::TakeLookup(std::string_view dos_path, DriveMap::Seen* seen) const {
    std::string linux_path;
    if (lastLookup_.Changes == changes_ && lastLookup_.DosPath == dos_path) {
        linux_path = std::move(lastLookup_.LinuxPath);
        *seen = lastLookup_.Seen;
    }
    lastLookup_ = {};
    return linux_path;
}

std::string PosixDosEnvironment::DosPathOf(std::string_view linux_path) const {
    return map_.DosPathOf(linux_path);
}

int64_t PosixDosEnvironment::FreeSpace(char drive) const {
    std::string root = map_.Root(drive);
    struct statvfs vfs {};
    if (root.empty() || statvfs(root.c_str(), &vfs) != 0) {
        return -1;
    }
    uint64_t bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(bytes > kMax ? kMax : bytes);
}

std::string PosixDosEnvironment::LendDrive(std::string_view linux_dir) {
    std::string dir(linux_dir);
    char buf[PATH_MAX];
    struct stat st {};
    if (dir.empty() || dir[0] != '/' || realpath(dir.c_str(), buf) == nullptr ||
        stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "";
    }
    const std::string real = buf;
    char letter = 0;
    for (char l = 'A'; l <= 'Z' && letter == 0; ++l) {
        std::string root = map_.Root(l);
        if (!root.empty() && realpath(root.c_str(), buf) != nullptr && real == buf) {
            letter = l;
        }
    }
    if (letter == 0) {
        letter = map_.FirstFreeLetter();
        if (letter == 0) {
            return "";
        }
        map_.Lend(letter, real);
    }
    return std::string{letter, ':', '\\'};
}

Status PosixDosEnvironment::OpenForReading(std::string_view dos_path,
                                           std::unique_ptr<ReadStream>* stream,
                                           DosFileStamp* stamp) {
    auto openRead = [](const std::string& path) {
        int fd;
        do {
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    // A path that opens as written is what Map answers for it.
    std::string linux_path = Written(dos_path);
    int fd = linux_path.empty() ? -1 : openRead(linux_path);
    if (fd < 0) {
        if (Status mapped = Map(dos_path, &linux_path); !mapped) {
            return mapped;
        }
        fd = openRead(linux_path);
    }
    if (fd < 0) {
        return FailureOn(errno, linux_path);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return DosFailure(kDosAccessDenied, "not a regular file");
    }
    if (stamp != nullptr) {
        stamp->Attributes = AttributesOf(st);
        stamp->HasTime = TimeOf(st, &stamp->Time);
    }
    // O_NONBLOCK, which kept the open of a FIFO or device from waiting, does
    // nothing to a regular file's reads: it may stay.
    *stream = std::make_unique<FileReadStream>(std::make_unique<PosixFile>(fd),
                                               static_cast<int64_t>(st.st_size));
    return Status::Ok();
}

Status PosixDosEnvironment::Create(std::string_view dos_path,
                                   std::unique_ptr<DosOutputFile>* file) {
    DriveMap::Seen seen = DriveMap::Seen::kNothing;
    Status mapped;
    std::string linux_path = TakeLookup(dos_path, &seen);
    if (linux_path.empty()) {
        mapped = Map(dos_path, &linux_path, &seen);
    }
    if (!mapped) {
        return mapped;
    }
    // Only a writable regular file is replaced: not a directory, device or
    // FIFO, and not a read-only file, even for a user who could write it.
    // (A name the map has just seen missing needs no second look.)
    const std::string refused = seen == DriveMap::Seen::kMissing ? "" : Unreplaceable(linux_path);
    if (!refused.empty()) {
        return DosFailure(kDosAccessDenied, refused);
    }
    const std::string dir = Parent(linux_path);
    // Not a structured binding: the lambdas below capture the iterator.
    const auto emplaced = folders_.try_emplace(dir);
    const auto folder = emplaced.first;
    if (emplaced.second) {
        RemoveStaleTemporaries(dir);
    }
    const int dir_fd = FolderFd(dir, folder->second);
    auto refuse = [&](int sys_error) {
        const int code = DosErrorFromErrno(sys_error);
        return DosFailureOfErrno(sys_error, code == kDosFileNotFound ? kDosPathNotFound : code);
    };
    // The mode a file made here gets: the umask's and the folder's default
    // ACL's, the same for every file of the folder.
    auto made = [&](int fd, std::string temp) {
        if (folder->second.Mode == 0) {
            struct stat st {};
            if (fstat(fd, &st) != 0) {
                const int sys_error = errno;
                if (!temp.empty()) {
                    unlink(temp.c_str());
                }
                close(fd);
                return refuse(sys_error);
            }
            folder->second.Mode = st.st_mode | S_IFREG;
        }
        // A temporary is renamed by its path; a nameless file is named in
        // the folder open.
        const int name_in = temp.empty() ? dir_fd : -1;
        *file = std::make_unique<PosixOutputFile>(fd, std::move(temp), linux_path,
                                                  folder->second.Mode, map_, &changes_, name_in);
        return Status::Ok();
    };
    // A file with no name until Commit: a killed copy leaves nothing.
    static const bool kLinkable = access("/proc/self/fd", X_OK) == 0;
    if (kLinkable) {
        int fd;
        do {
            fd = dir_fd >= 0 ? openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666)
                             : open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            return made(fd, "");
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return refuse(errno);
        }
    }
    // Else a fresh name, created here and locked by us; a name someone else
    // holds, or one swept away before our lock, is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = dir + "/" + TemporaryName(BaseName(linux_path));
        int fd;
        do {
            fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                      0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return refuse(errno);
        }
        struct stat st {};
        // A file system without flock keeps its temporaries unlocked: a
        // later sweep leaves them alone.
        const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (locked && fstat(fd, &st) == 0 && st.st_nlink > 0) {
            folder->second.Mode = st.st_mode | S_IFREG;
            return made(fd, temp);
        }
        close(fd);
    }
    return DosFailure(kDosGeneralFailure, "no temporary name was free");
}

bool PosixDosEnvironment::SameFile(std::string_view dos_path, std::string_view other) const {
    // `other` first: a name the map has just seen missing (a new file, as
    // most of a copy's destinations are) needs no more look.
    DriveMap::Seen seen = DriveMap::Seen::kNothing;
    std::string second = TakeLookup(other, &seen);
    if (second.empty()) {
        Map(other, &second, &seen);
    }
    lastLookup_ = {std::string(other), second, seen, changes_};
    struct stat a {};
    struct stat b {};
    std::string first;
    return !second.empty() && seen != DriveMap::Seen::kMissing && stat(second.c_str(), &b) == 0 &&
           StatMapped(dos_path, &a, &first) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Status PosixDosEnvironment::MakeDirectory(std::string_view dos_path) {
    lastLookup_ = {};
    DriveMap::Seen seen = DriveMap::Seen::kNothing;
    std::string linux_path;
    if (Status mapped = Map(dos_path, &linux_path, &seen); !mapped) {
        return mapped;
    }
    // A name just seen to exist is refused as mkdir refuses it (EEXIST
    // comes before any other reason), without the call.
    if (seen == DriveMap::Seen::kExists) {
        return DosFailureOfErrno(EEXIST, DosErrorFromErrno(EEXIST));
    }
    if (mkdir(linux_path.c_str(), 0777) != 0) {
        const int sys_error = errno;
        const int code = DosErrorFromErrno(sys_error);
        return DosFailureOfErrno(sys_error, code == kDosFileNotFound ? kDosPathNotFound : code);
    }
    map_.Remember(linux_path);
    return Status::Ok();
}

Status PosixDosEnvironment::GetAttributes(std::string_view dos_path, uint16_t* attributes) {
    struct stat st {};
    std::string linux_path;
    if (Status found = StatMapped(dos_path, &st, &linux_path); !found) {
        return found;
    }
    *attributes = AttributesOf(st);
    return Status::Ok();
}

Status PosixDosEnvironment::SetAttributes(std::string_view dos_path, uint16_t attributes) {
    lastLookup_ = {};
    struct stat st {};
    std::string linux_path;
    if (Status found = StatMapped(dos_path, &st, &linux_path); !found) {
        return found;
    }
    const mode_t mode = ModeFor(st.st_mode, S_ISDIR(st.st_mode), attributes);
    if (chmod(linux_path.c_str(), mode) != 0) {
        return FailureOn(errno, linux_path);
    }
    return Status::Ok();
}

Status PosixDosEnvironment::GetFileTime(std::string_view dos_path, DosDateTime* stamp) {
    struct stat st {};
    std::string linux_path;
    if (Status found = StatMapped(dos_path, &st, &linux_path); !found) {
        return found;
    }
    return TimeOf(st, stamp) ? Status::Ok()
                             : DosFailure(kDosGeneralFailure, "the time has no local time");
}

Status PosixDosEnvironment::SetFileTime(std::string_view dos_path, DosDateTime stamp) {
    lastLookup_ = {};
    const time_t seconds = SecondsOf(stamp);
    // A path that resolves as written is what Map answers for it.
    const std::string written = Written(dos_path);
    if (!written.empty() && seconds != static_cast<time_t>(-1) && SetModified(written, seconds)) {
        return Status::Ok();
    }
    std::string linux_path;
    if (Status mapped = Map(dos_path, &linux_path); !mapped) {
        return mapped;
    }
    if (seconds == static_cast<time_t>(-1)) {
        return DosFailure(kDosGeneralFailure, "the date cannot be set");
    }
    if (!SetModified(linux_path, seconds)) {
        return FailureOn(errno, linux_path);
    }
    return Status::Ok();
}
