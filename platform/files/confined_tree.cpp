/*
 * Turns a path into a descriptor of the folder holding its last component, then acts on that one
 * name relative to the descriptor. Holds checks the text, OpenParent walks the folders one at a
 * time, and the look, read, hash and list methods start from that walk. The removals go through
 * OpenEntry, which adds a stat of the entry to the walk. No descriptor outlives a call, so each
 * walk begins again at the root. The only state is the root and the allowed first names, both set
 * by the constructor.
 */
#include "platform/files/confined_tree.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sha256.h"

namespace {

// Splits at every '/' and keeps empty parts, so that Holds can refuse them. The loop runs while
// start <= size: "a/" gives "a", then start is 2, equal to the size, and a last "" is added. An
// empty input gives one empty part, so the result has at least one element.
std::vector<std::string> Components(std::string_view rest) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t slash = rest.find('/', start);
        const size_t end = slash == std::string_view::npos ? rest.size() : slash;
        parts.emplace_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Owns a descriptor and closes it on every return path. A negative value means no descriptor, so
// the result of a failed open can be wrapped first and tested afterwards. Copying is deleted
// because two owners would close the same number twice, the second time perhaps after it had been
// given to another file.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

ConfinedTree::Kind KindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        return ConfinedTree::Kind::kFile;
    }
    if (S_ISDIR(st.st_mode)) {
        return ConfinedTree::Kind::kDirectory;
    }
    return ConfinedTree::Kind::kOther;
}

// Opens `name` in `dir` as a regular file for reading without following a
// link; -1 when it is not one.
int OpenRegular(int dir, const std::string& name) {
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps
        // a terminal from becoming the controlling one. Both kinds are then turned away by the
        // fstat below.
        fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    // The type is asked of the open descriptor, not of the name, so it describes the very file
    // that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

ConfinedTree::ConfinedTree(std::string root, std::vector<std::string> firstNames)
    : root_(std::move(root)), firstNames_(std::move(firstNames)) {
    // Holds expects the '/' right after the root's text, so trailing ones are cut: "/data//"
    // becomes "/data". A lone "/" stays, as the root must not become empty.
    while (root_.size() > 1 && root_.back() == '/') {
        root_.pop_back();
    }
}

bool ConfinedTree::Holds(std::string_view path) const {
    // With the root "/data", "/data/a" passes: 7 characters is more than 6, and the character at
    // index 5 is '/'. "/data/" is too short, and "/database/x" fails because index 5 holds 'b'.
    if (root_.empty() || root_[0] != '/' || path.size() <= root_.size() + 1 ||
        path.substr(0, root_.size()) != root_ || path[root_.size()] != '/') {
        return false;
    }
    const std::vector<std::string> parts = Components(path.substr(root_.size() + 1));
    for (const std::string& part : parts) {
        // A NUL is refused because c_str() would end the name there, and the system would open a
        // shorter name than the one checked here.
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) {
            return false;
        }
    }
    if (!firstNames_.empty()) {
        bool allowed = false;
        for (const std::string& first : firstNames_) {
            allowed = allowed || parts[0] == first;
        }
        return allowed;
    }
    return true;
}

// On success *kind still holds kRefused, so callers may read it only after -1. The caller owns the
// descriptor answered.
int ConfinedTree::OpenParent(std::string_view path, std::string* name, Kind* kind) const {
    *kind = Kind::kRefused;
    if (!Holds(path)) {
        return -1;
    }
    const std::vector<std::string> parts = Components(path.substr(root_.size() + 1));
    int dir = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        *kind = errno == ENOENT ? Kind::kMissing : Kind::kRefused;
        return -1;
    }
    // Stops before the last component, which is left for the caller to examine: for "a/b/c" below
    // the root it opens "a", then "b", and answers the descriptor of "b".
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const int next =
            ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved before the close, which may change errno. The parent can go at once, since the
        // child's descriptor stands on its own.
        const int saved = errno;
        ::close(dir);
        if (next < 0) {
            // ELOOP: a link; ENOTDIR: no folder; either way not ours to walk.
            *kind = saved == ENOENT ? Kind::kMissing : Kind::kRefused;
            return -1;
        }
        dir = next;
    }
    *name = parts.back();
    return dir;
}

ConfinedTree::Kind ConfinedTree::Look(std::string_view path) const {
    std::string name;
    Kind kind;
    const Fd dir(OpenParent(path, &name, &kind));
    if (dir.get() < 0) {
        return kind;
    }
    struct stat st {};
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // errno is read while the return value is worked out, before the destructor of `dir`
        // closes the folder.
        return errno == ENOENT ? Kind::kMissing : Kind::kRefused;
    }
    return KindOf(st);
}

bool ConfinedTree::ReadFile(std::string_view path, std::string* bytes) const {
    std::string name;
    Kind kind;
    const Fd dir(OpenParent(path, &name, &kind));
    if (dir.get() < 0) {
        return false;
    }
    const Fd file(OpenRegular(dir.get(), name));
    if (file.get() < 0) {
        return false;
    }
    // Cleared only once the file is open, so a refused path leaves *bytes as it was. A read that
    // fails later leaves the part read so far.
    bytes->clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        bytes->append(buf, static_cast<size_t>(n));
    }
}

// Feeds the file to the hash in pieces of up to 64 KiB, so its size does not matter for memory.
// *hex is set only after the whole file was read.
bool ConfinedTree::HashFile(std::string_view path, std::string* hex) const {
    std::string name;
    Kind kind;
    const Fd dir(OpenParent(path, &name, &kind));
    if (dir.get() < 0) {
        return false;
    }
    const Fd file(OpenRegular(dir.get(), name));
    if (file.get() < 0) {
        return false;
    }
    Sha256 sha;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        sha.Update(buf, static_cast<size_t>(n));
    }
    *hex = sha.FinalHex();
    return true;
}

bool ConfinedTree::List(std::string_view path, std::vector<std::string>* names) const {
    std::string name;
    Kind kind;
    const Fd dir(OpenParent(path, &name, &kind));
    if (dir.get() < 0) {
        return false;
    }
    const int fd =
        ::openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // From here the listing owns `fd` and closedir closes it; only when fdopendir fails must it be
    // closed by hand.
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return false;
    }
    names->clear();
    while (const struct dirent* entry = ::readdir(listing)) {
        const std::string n = entry->d_name;
        if (n != "." && n != "..") {
            names->push_back(n);
        }
    }
    ::closedir(listing);
    // readdir gives names in no set order, so sorting makes the result repeatable.
    std::sort(names->begin(), names->end());
    return true;
}

// On success the folder stays open and *st describes the entry itself, even when that is a link.
// Both removals wrap the descriptor in an Fd at once.
int ConfinedTree::OpenEntry(std::string_view path, std::string* name, struct stat* st,
                            Removal* fault) const {
    Kind kind;
    const int dir = OpenParent(path, name, &kind);
    if (dir < 0) {
        *fault = kind == Kind::kMissing ? Removal::kMissing : Removal::kRefused;
        return -1;
    }
    if (::fstatat(dir, name->c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) {
        *fault = errno == ENOENT ? Removal::kMissing : Removal::kFailed;
        ::close(dir);
        return -1;
    }
    return dir;
}

ConfinedTree::Removal ConfinedTree::RemoveFile(std::string_view path,
                                               std::string_view sha256) const {
    std::string name;
    struct stat st {};
    Removal fault = Removal::kFailed;
    const Fd dir(OpenEntry(path, &name, &st, &fault));
    if (dir.get() < 0) {
        return fault;
    }
    if (!S_ISREG(st.st_mode)) {
        return Removal::kRefused;
    }
    // The hash is compared before anything is unlinked: a file that cannot be read gives kFailed
    // and one with other bytes gives kKept, and both stay in place.
    if (!sha256.empty()) {
        std::string hex;
        if (!HashFile(path, &hex)) {
            return Removal::kFailed;
        }
        if (hex != sha256) {
            return Removal::kKept;
        }
    }
    if (::unlinkat(dir.get(), name.c_str(), 0) != 0) {
        return errno == ENOENT ? Removal::kMissing : Removal::kFailed;
    }
    return Removal::kRemoved;
}

ConfinedTree::Removal ConfinedTree::RemoveEmptyFolder(std::string_view path) const {
    std::string name;
    struct stat st {};
    Removal fault = Removal::kFailed;
    const Fd dir(OpenEntry(path, &name, &st, &fault));
    if (dir.get() < 0) {
        return fault;
    }
    if (!S_ISDIR(st.st_mode)) {
        return Removal::kRefused;
    }
    if (::unlinkat(dir.get(), name.c_str(), AT_REMOVEDIR) != 0) {
        // POSIX lets a system report a folder that still has entries with either code. The kernel
        // makes the emptiness check itself, so the folder is not listed first.
        if (errno == ENOTEMPTY || errno == EEXIST) {
            return Removal::kKept;
        }
        return errno == ENOENT ? Removal::kMissing : Removal::kFailed;
    }
    return Removal::kRemoved;
}

// rmdir refuses a folder with entries, so no check is needed before it. The result is dropped: a
// root that stays is no error.
void ConfinedTree::RemoveRootIfEmpty() const {
    ::rmdir(root_.c_str());
}
