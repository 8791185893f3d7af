/*
 * Read-only queries on the file system. Hashing goes through OpenRegularFile, whose descriptor
 * HashAndCloseFile takes over and closes on success and failure alike, so a caller must not use it
 * afterwards. Functions with out-parameters set them only on success.
 */
#include "platform/files/path_facts.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sha256.h"

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Walks upward and stops at the first folder that exists. With only /a present, "/a/b/c/f" gives
// "/a/b", "/a/b/c"; inserting at the front puts the outermost first.
std::vector<std::string> MissingParents(const std::string& path) {
    std::vector<std::string> missing;
    std::string dir = path;
    for (;;) {
        const size_t slash = dir.rfind('/');
        if (slash == std::string::npos || slash == 0) {
            break;
        }
        dir.resize(slash);
        if (PathExists(dir)) {
            break;
        }
        missing.insert(missing.begin(), dir);
    }
    return missing;
}

int OpenRegularFile(const std::string& path) {
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; fstat then turns away
        // what is not a regular file.
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool HashAndCloseFile(int fd, uint64_t* size, std::string* sha256) {
    Sha256 sha;
    uint64_t total = 0;
    char buf[65536];
    for (;;) {
        // Reading at `total` ignores the descriptor's own position, so hashing starts at byte 0
        // whatever was read before.
        const ssize_t n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(total));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        sha.Update(buf, static_cast<size_t>(n));
        total += static_cast<uint64_t>(n);
    }
    ::close(fd);
    *size = total;
    *sha256 = sha.FinalHex();
    return true;
}

bool HashFileAt(const std::string& path, uint64_t* size, std::string* sha256) {
    const int fd = OpenRegularFile(path);
    return fd >= 0 && HashAndCloseFile(fd, size, sha256);
}

std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr) {
        return names;
    }
    while (const struct dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat st {};
        // lstat describes a link itself, so a link to a folder is left out, as is an entry that
        // vanished since readdir.
        if (name != "." && name != ".." && ::lstat((dir + "/" + name).c_str(), &st) == 0 &&
            S_ISDIR(st.st_mode)) {
            names.push_back(name);
        }
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}
