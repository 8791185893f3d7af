/*
 * Answers DOS file calls on a Linux file system: a DOS path is parsed, turned into a Linux path by
 * the drive map and handed to a POSIX call, whose errno comes back as a DOS error code. Calls on
 * names that should already exist try the path as written first, and ask Map only when that fails.
 * Create and MakeDirectory start with Map, because they use what it saw of the name, and tell the
 * map what they made. The constructor may lend a drive letter, so that the program's own folder
 * has a DOS path.
 */
#include "platform/dos/posix_dos_environment.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "platform/dos/dos_error.h"
#include "platform/dos/local_zone.h"
#include "platform/text.h"

namespace {

// A file counts as read-only when none of these bits is set: mode 0464 is still writable here,
// through its group.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kExecBits = S_IXUSR | S_IXGRP | S_IXOTH;

// Returns false so that a bool method can report and leave in one statement. `dos_error` may be
// null, as LinuxPath passes it.
bool Fail(int* dos_error, int code) {
    if (dos_error != nullptr) {
        *dos_error = code;
    }
    return false;
}

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".", so the answer is never empty and can
// go straight to stat or realpath.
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
        // With /c/x/f missing, the code stays "file not found" if /c/x is a directory; if /c/x is
        // missing too, or is a plain file, it becomes "path not found".
        if (stat(Parent(linux_path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            code = kDosPathNotFound;
        }
    }
    return code;
}

// Drops O_NONBLOCK, which kept the open of a FIFO or device from waiting.
void MakeBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
}

// Owns the descriptor from construction to destruction. Copying is deleted because two owners
// would close the same number twice, the second time perhaps on a file opened since.
class PosixOutputFile : public DosOutputFile {
  public:
    explicit PosixOutputFile(int fd) : fd_(fd) {}
    ~PosixOutputFile() override { close(fd_); }
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    // Returns how many bytes were taken; fewer than `size` is the only sign of failure. write may
    // take part of a request, so the loop goes on behind it: if 4096 of 10000 bytes went, the next
    // call starts at data + 4096 and asks for 5904.
    size_t Write(const uint8_t* data, size_t size) override {
        size_t done = 0;
        while (done < size) {
            ssize_t n = write(fd_, data + done, size - done);
            // A signal came before any byte was written, so the same piece is tried again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;  // ENOSPC, EDQUOT, EFBIG, EIO: the count tells
            }
            done += static_cast<size_t>(n);
        }
        return done;
    }

  private:
    int fd_;
};

// The time of `stamp`, a local time; -1 when it has none.
time_t SecondsOf(DosDateTime stamp) {
    LocalTime t = UnpackDosDateTime(stamp);
    struct tm parts {};
    // struct tm counts years from 1900 and months from 0: March 1995 becomes 95 and 2.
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
    // The first entry is the access time, the second the time of change, whose nanoseconds stay 0
    // from the initializer.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = seconds;
    return utimensat(AT_FDCWD, linux_path.c_str(), times, 0) == 0;
}

// The folder is resolved to an absolute path without links, so that it can be compared with the
// drives' directories. If realpath fails, the folder goes on as given.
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

// Settles module_, the DOS path of the program. The folder's place on an existing drive is
// preferred; if that cannot be used, the folder itself becomes the root of a lent drive, and a
// program "install" lent on E: is then E:\install.
PosixDosEnvironment::PosixDosEnvironment(std::string devices, const std::string& program)
    : map_(std::move(devices)) {
    std::string folder = ProgramFolder(program);
    std::string name = BaseName(program);
    std::string dir = map_.DosPathOf(folder);
    // A drive's root already ends in a backslash, a folder below it does not.
    if (!dir.empty() && dir.back() != '\\') {
        dir += '\\';
    }
    // The path must lead back to the folder: a Linux name with a backslash
    // in it, or a path too long for the 79 bytes, cannot be used.
    DosPath parsed;
    // The order matters: `parsed` may be read only after ParseDosPath has filled it. `dir` has its
    // closing backslash by now, so the length test counts it, and the path that comes back gets
    // one too unless it is a root, which brings its own.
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
    // A path on a lent drive has not been measured above: a very long program name can exceed the
    // limit even behind the three characters of the drive.
    module_ = Bounded(dir + name, kModuleFileNameMax);
}

std::unique_ptr<PosixDosEnvironment> PosixDosEnvironment::ForThisProcess() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the count it returns.
    // Should it fail, "./install" makes the current directory the program's folder.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string program = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "./install";
    return std::make_unique<PosixDosEnvironment>(DriveMap::DevicesFromEnvironment(), program);
}

std::string PosixDosEnvironment::WindowsDirectory() const {
    DosPath path;
    ParseDosPath("C:\\WINDOWS", &path);
    std::string err;
    map_.MakeDirectories(path, &err);  // a failure shows at the first file
    return FormatDosPath(path);
}

// Like WindowsDirectory, gives the DOS path whether or not the directory could be made.
std::string PosixDosEnvironment::SystemDirectory() const {
    DosPath path;
    ParseDosPath("C:\\WINDOWS\\SYSTEM", &path);
    std::string err;
    map_.MakeDirectories(path, &err);
    return FormatDosPath(path);
}

// An empty result is the sign of failure: "path not found" for a path that does not parse,
// "invalid drive" when the map has no Linux path for it. `*dos_error` is left alone on success.
std::string PosixDosEnvironment::Map(std::string_view dos_path, int* dos_error,
                                     DriveMap::Seen* seen) const {
    DosPath path;
    if (!ParseDosPath(dos_path, &path)) {
        Fail(dos_error, kDosPathNotFound);
        return "";
    }
    std::string linux_path = map_.LinuxPath(path, seen);
    if (linux_path.empty()) {
        Fail(dos_error, kDosInvalidDrive);
    }
    return linux_path;
}

// The first try of the calls on existing names. It reports no error code, because a caller that
// gets "" or a path that fails goes on to Map, which does.
std::string PosixDosEnvironment::Written(std::string_view dos_path) const {
    DosPath path;
    return ParseDosPath(dos_path, &path) ? map_.WrittenPath(path) : "";
}

// Fills `*st` and returns the Linux path it belongs to, so that SetAttributes can change the same
// file it looked at. On failure returns "" with the DOS code set.
std::string PosixDosEnvironment::StatMapped(std::string_view dos_path, struct stat* st,
                                            int* dos_error) const {
    // A path that resolves as written is what Map answers for it.
    std::string written = Written(dos_path);
    if (!written.empty() && stat(written.c_str(), st) == 0) {
        return written;
    }
    std::string linux_path = Map(dos_path, dos_error);
    if (linux_path.empty()) {
        return "";
    }
    if (stat(linux_path.c_str(), st) != 0) {
        // errno is passed by value here, before the stat inside ErrorOf can change it.
        Fail(dos_error, ErrorOf(errno, linux_path));
        return "";
    }
    return linux_path;
}

std::string PosixDosEnvironment::LinuxPath(std::string_view dos_path) const {
    return Map(dos_path, nullptr);
}

std::string PosixDosEnvironment::DosPathOf(std::string_view linux_path) const {
    return map_.DosPathOf(linux_path);
}

// Bytes an ordinary user may still write, or -1 when the drive has no root or cannot be asked.
// 1000 free blocks of 4096 bytes give 4 096 000.
int64_t PosixDosEnvironment::FreeSpace(char drive) const {
    std::string root = map_.Root(drive);
    struct statvfs vfs {};
    if (root.empty() || statvfs(root.c_str(), &vfs) != 0) {
        return -1;
    }
    uint64_t bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // Held to the largest int64_t, since a larger count would turn negative and look like the
    // failure answer.
    return static_cast<int64_t>(bytes > kMax ? kMax : bytes);
}

// Gives the root, such as "E:\", of a drive that stands for `linux_dir`; "" unless that is an
// absolute path to an existing directory.
std::string PosixDosEnvironment::LendDrive(std::string_view linux_dir) {
    std::string dir(linux_dir);
    char buf[PATH_MAX];
    struct stat st {};
    if (dir.empty() || dir[0] != '/' || realpath(dir.c_str(), buf) == nullptr ||
        stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "";
    }
    // Copied out because the loop below uses `buf` again for each drive's root.
    const std::string real = buf;
    char letter = 0;
    // A directory that is already the root of a drive keeps that letter instead of using up
    // another. Both sides are resolved first, so a root reached through a link matches too.
    for (char l = 'A'; l <= 'Z' && letter == 0; ++l) {
        std::string root = map_.Root(l);
        if (!root.empty() && realpath(root.c_str(), buf) != nullptr && real == buf) {
            letter = l;
        }
    }
    if (letter == 0) {
        letter = map_.FirstFreeLetter();
        // With no letter free the call fails; unlike the constructor, it does not hide a mapped
        // drive.
        if (letter == 0) {
            return "";
        }
        map_.Lend(letter, real);
    }
    return std::string{letter, ':', '\\'};
}

std::unique_ptr<SzddSource> PosixDosEnvironment::OpenForReading(std::string_view dos_path,
                                                                int* dos_error) {
    auto openRead = [](const std::string& path) {
        int fd;
        do {
            // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY
            // keeps a terminal from becoming the controlling one; both are then refused by the
            // fstat below.
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    // A path that opens as written is what Map answers for it.
    std::string linux_path = Written(dos_path);
    int fd = linux_path.empty() ? -1 : openRead(linux_path);
    // The error of the first try is dropped: the name may exist in another spelling, and only the
    // failure after Map counts.
    if (fd < 0) {
        linux_path = Map(dos_path, dos_error);
        if (linux_path.empty()) {
            return nullptr;
        }
        fd = openRead(linux_path);
    }
    if (fd < 0) {
        Fail(dos_error, ErrorOf(errno, linux_path));
        return nullptr;
    }
    struct stat st {};
    // Asks the open descriptor, not the name, so the file checked is the one that will be read. A
    // directory opens for reading without error and is turned away here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Fail(dos_error, kDosAccessDenied);
        return nullptr;
    }
    // O_NONBLOCK, which kept the open of a FIFO or device from waiting, does
    // nothing to a regular file's reads: it may stay.
    return std::make_unique<SzddFdSource>(fd);
}

std::unique_ptr<DosOutputFile> PosixDosEnvironment::Create(std::string_view dos_path,
                                                           int* dos_error) {
    DriveMap::Seen seen = DriveMap::Seen::kNothing;
    std::string linux_path = Map(dos_path, dos_error, &seen);
    if (linux_path.empty()) {
        return nullptr;
    }
    // Only a writable regular file is emptied: not a directory, device or
    // FIFO, and not a read-only file, even for a user who could write it.
    // (A name the map has just seen missing needs no second look.)
    struct stat st {};
    // This look must come before the open, whose O_TRUNC empties the file at once. If stat fails,
    // the open finds the reason.
    if (seen != DriveMap::Seen::kMissing && stat(linux_path.c_str(), &st) == 0 &&
        (!S_ISREG(st.st_mode) || (st.st_mode & kWriteBits) == 0)) {
        Fail(dos_error, kDosAccessDenied);
        return nullptr;
    }
    int fd;
    do {
        fd = open(linux_path.c_str(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int code = DosErrorFromErrno(errno);
        // O_CREAT would have made a missing file, so a "not found" here speaks of the directories
        // leading to it.
        Fail(dos_error, code == kDosFileNotFound ? kDosPathNotFound : code);
        return nullptr;
    }
    // The name may have come to mean something else since the look above, so the opened file is
    // checked again.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Fail(dos_error, kDosAccessDenied);
        return nullptr;
    }
    // Write takes EAGAIN for a final failure, so the descriptor is handed over in blocking mode.
    MakeBlocking(fd);
    // Reached only once the file is open and checked, so a failed create is not remembered.
    map_.Remember(linux_path);
    return std::make_unique<PosixOutputFile>(fd);
}

bool PosixDosEnvironment::MakeDirectory(std::string_view dos_path, int* dos_error) {
    DriveMap::Seen seen = DriveMap::Seen::kNothing;
    std::string linux_path = Map(dos_path, dos_error, &seen);
    if (linux_path.empty()) {
        return false;
    }
    // A name just seen to exist is refused as mkdir refuses it (EEXIST
    // comes before any other reason), without the call.
    if (seen == DriveMap::Seen::kExists) {
        return Fail(dos_error, DosErrorFromErrno(EEXIST));
    }
    if (mkdir(linux_path.c_str(), 0777) != 0) {
        int code = DosErrorFromErrno(errno);
        // mkdir makes one level only, so "not found" means that the parent is missing.
        return Fail(dos_error, code == kDosFileNotFound ? kDosPathNotFound : code);
    }
    map_.Remember(linux_path);
    return true;
}

bool PosixDosEnvironment::GetAttributes(std::string_view dos_path, uint16_t* attributes,
                                        int* dos_error) {
    struct stat st {};
    if (StatMapped(dos_path, &st, dos_error).empty()) {
        return false;
    }
    // A directory of mode 0755 gives kDosDirectory alone; a regular file of mode 0555 gives
    // archive, read-only and executable together.
    uint16_t bits = S_ISDIR(st.st_mode) ? kDosDirectory : kDosArchive;
    if ((st.st_mode & kWriteBits) == 0) {
        bits |= kDosReadOnly;
    }
    // On a directory the execute bits mean leave to search it, so they are not reported.
    if (!S_ISDIR(st.st_mode) && (st.st_mode & kExecBits) != 0) {
        bits |= kDosExecutable;
    }
    *attributes = bits;
    return true;
}

// Only the read-only and executable bits of `attributes` are acted on; the others are accepted and
// ignored.
bool PosixDosEnvironment::SetAttributes(std::string_view dos_path, uint16_t attributes,
                                        int* dos_error) {
    struct stat st {};
    const std::string linux_path = StatMapped(dos_path, &st, dos_error);
    if (linux_path.empty()) {
        return false;
    }
    // Keeps the permissions with the set-id and sticky bits, and drops the file type, which chmod
    // does not take.
    mode_t mode = st.st_mode & 07777;
    if ((attributes & kDosReadOnly) != 0) {
        // Read-only takes 0664 to 0444. The way back gives write to the owner alone, 0644, and a
        // mode with any write bit is left as it is.
        mode &= ~kWriteBits;
    } else if ((mode & kWriteBits) == 0) {
        mode |= S_IWUSR;
    }
    if (!S_ISDIR(st.st_mode)) {
        // Making a 0640 file executable shifts its read bits 0440 to 0110, which gives 0750. A
        // file that has any execute bit already keeps its mode, and directories are passed over so
        // that they stay searchable.
        if ((attributes & kDosExecutable) == 0) {
            mode &= ~kExecBits;
        } else if ((mode & kExecBits) == 0) {
            // Whoever may read the file may run it.
            mode |= ((mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2) | S_IXUSR;
        }
    }
    if (chmod(linux_path.c_str(), mode) != 0) {
        return Fail(dos_error, ErrorOf(errno, linux_path));
    }
    return true;
}

bool PosixDosEnvironment::GetFileTime(std::string_view dos_path, DosDateTime* stamp,
                                      int* dos_error) {
    struct stat st {};
    if (StatMapped(dos_path, &st, dos_error).empty()) {
        return false;
    }
    struct tm parts {};
    time_t seconds = st.st_mtim.tv_sec;
    // Fails when the year does not fit a struct tm; `*stamp` is then left unwritten.
    if (localtime_r(&seconds, &parts) == nullptr) {
        return Fail(dos_error, kDosGeneralFailure);
    }
    *stamp = PackDosDateTime(LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                       parts.tm_hour, parts.tm_min, parts.tm_sec});
    return true;
}

bool PosixDosEnvironment::SetFileTime(std::string_view dos_path, DosDateTime stamp,
                                      int* dos_error) {
    const time_t seconds = SecondsOf(stamp);
    // A path that resolves as written is what Map answers for it.
    const std::string written = Written(dos_path);
    // A stamp without a time skips this try but still goes through Map, so a bad path is reported
    // before a bad stamp.
    if (!written.empty() && seconds != static_cast<time_t>(-1) && SetModified(written, seconds)) {
        return true;
    }
    std::string linux_path = Map(dos_path, dos_error);
    if (linux_path.empty()) {
        return false;
    }
    if (seconds == static_cast<time_t>(-1)) {
        return Fail(dos_error, kDosGeneralFailure);
    }
    if (!SetModified(linux_path, seconds)) {
        return Fail(dos_error, ErrorOf(errno, linux_path));
    }
    return true;
}
