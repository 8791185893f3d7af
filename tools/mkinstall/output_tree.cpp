/*
 * Writes files under temporary names beside their final places, then dates, syncs and renames them
 * in one Commit. Write records each temporary in files_ and a folder for each file system in
 * syncAt_, while MakeFolders records new folders in madeFolders_. Commit works from those records,
 * and so does RollBack, which the destructor runs while committed_ is still false. SetDate has to
 * come before Commit, because the date is read only there.
 */
#include "tools/mkinstall/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tools/mkinstall/refused.h"

namespace {

// The failure errno names, about `path`: "PATH: WHAT: the system's text".
Status SysError(const std::string& path, const char* what) {
    return SystemRefused(errno, path + ": " + what);
}

// Works on the text alone and never gives an empty result: "out/F" gives "out", "/F" gives "/" and
// a bare "F" gives ".".
std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes all of `data` to `fd`.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // Interrupted before any byte moved, so the same range is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for the message the caller builds
            // from it.
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        // A write may take only a part: with 4 of 10 bytes taken, the next turn sends the other 6.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One sync of the file system that holds `folder`.
bool SyncFileSystemOf(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

OutputTree::~OutputTree() {
    if (!committed_) {
        RollBack();
    }
}

void OutputTree::RollBack() {
    for (const Pending& p : files_) {
        ::unlink(p.Temp.c_str());
    }
    files_.clear();
    // Newest first, so a folder goes before the parent it lies in; rmdir leaves a folder that is
    // not empty.
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) {
        ::rmdir(it->c_str());
    }
    madeFolders_.clear();
}

Status OutputTree::MakeFolders(const std::string& folder) {
    if (folder.empty() || IsFolder(folder)) {
        return Status::Ok();
    }
    // Parents first: with only "out" present, "out/D/S" makes "out/D" and then itself.
    // madeFolders_ so lists a parent before its children, the order RollBack reverses.
    if (Status status = MakeFolders(Parent(folder)); !status) {
        return status;
    }
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        return SysError(folder, "cannot create");
    }
    madeFolders_.push_back(folder);
    return Status::Ok();
}

Status OutputTree::Write(const std::string& path, const void* data, size_t size, bool executable) {
    const std::string folder = Parent(path);
    if (Status status = MakeFolders(folder); !status) {
        return status;
    }
    struct stat st {};
    // lstat does not follow a link, so a link to a folder is not refused: the rename replaces the
    // link itself.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return SysError(path, "cannot replace");
    }
    if (::stat(folder.c_str(), &st) == 0) {
        // emplace keeps the first folder seen for a device, so many files on one file system need
        // one sync.
        syncAt_.emplace(static_cast<unsigned long>(st.st_dev), folder);
    }
    const size_t slash = path.rfind('/');
    // In the target's own folder, since a rename cannot cross file systems: "out/A.TXT" in process
    // 42 becomes "out/.A.TXT.mkinstall-42".
    const std::string temp = folder + "/." +
                             path.substr(slash == std::string::npos ? 0 : slash + 1) +
                             ".mkinstall-" + std::to_string(::getpid());
    int fd;
    do {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                    executable ? 0777 : 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return SysError(path, "cannot create");
    }
    // Recorded before the first byte is written, so that RollBack also removes a file whose write
    // or close fails.
    files_.push_back({temp, path});
    const bool written = WriteAll(fd, static_cast<const char*>(data), size);
    // close may change errno, so the value WriteAll left is kept for the message.
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
        errno = written ? errno : saved;
        return SysError(path, "cannot write");
    }
    return Status::Ok();
}

Status OutputTree::Sync() const {
    for (const auto& [device, folder] : syncAt_) {
        if (!SyncFileSystemOf(folder)) {
            return SysError(folder, "cannot put the files on disk");
        }
    }
    return Status::Ok();
}

Status OutputTree::Commit() {
    // A rename keeps a file's date; a folder's changes with every rename
    // into it, so folders are dated last.
    for (const Pending& p : files_) {
        if (Status status = StampWithSourceDate(p.Temp, date_); !status) {
            return status;
        }
    }
    // Contents first, so that no rename can outlive a crash without them.
    if (Status status = Sync(); !status) {
        return status;
    }
    for (const Pending& p : files_) {
        if (::rename(p.Temp.c_str(), p.Path.c_str()) != 0) {
            return SysError(p.Path, "cannot replace");
        }
    }
    // The new files are in place now, so a failure below is returned but no longer rolls anything
    // back.
    committed_ = true;
    files_.clear();
    for (const std::string& folder : madeFolders_) {
        if (Status status = StampWithSourceDate(folder, date_); !status) {
            return status;
        }
    }
    return Sync();
}
