/*
 * Puts a file in place by the cheapest way that works: nothing when the target already matches,
 * then a hard link, then a copy by the kernel, then plain reads and writes. The new content is
 * built under a temporary name, and one rename at the end makes it appear at the target.
 */
#include "platform/files/file_copy.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/atomic_file.h"

namespace {

// Copies errno first, because the string work after it may change the value.
Status Fail(const std::string& what, const std::string& path) {
    const int sys = errno;
    return Status::FromErrno(sys, path).WithMessage(what + ": " + std::strerror(sys));
}

// A free temporary name beside `to`.
std::string TempName(const std::string& to) {
    // Built from `to` so that the temporary lies in the same folder, as rename cannot cross file
    // systems. mkstemp picks the name by creating a file, which is removed again because link and
    // O_EXCL both refuse a name that exists.
    std::string pattern = to + ".tmpXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        return std::string();
    }
    ::close(fd);
    ::unlink(buf.data());
    return buf.data();
}

}  // namespace

Status PutFileCopy(const std::string& from, const std::string& to, unsigned mode) {
    struct stat src {};
    struct stat dst {};
    if (::stat(from.c_str(), &src) != 0 || !S_ISREG(src.st_mode)) {
        return Fail("cannot read", from);
    }
    if (::lstat(to.c_str(), &dst) == 0 && S_ISREG(dst.st_mode)) {
        // Must be settled before the link below: renaming one name of a file onto another name of
        // the same file does nothing and would leave the temporary behind.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
            return Status::Ok();
        }
        // Sizes are compared first, so files of different length are never read just to be
        // compared.
        if (dst.st_size == src.st_size) {
            std::vector<uint8_t> a, b;
            if (ReadWholeFile(from, &a) && ReadWholeFile(to, &b) && a == b) {
                return Status::Ok();
            }
        }
    }
    const std::string temp = TempName(to);
    if (temp.empty()) {
        return Fail("cannot create", to);
    }
    // Whatever the reason the link fails, such as two file systems, the copy is tried instead. A
    // linked file keeps the source's mode; `mode` counts only for a copy.
    if (::link(from.c_str(), temp.c_str()) != 0) {
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            return Fail("cannot read", from);
        }
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (out < 0) {
            ::close(in);
            return Fail("cannot create", to);
        }
        // The umask cuts the mode given to open: 0666 under 022 would give 0644. fchmod sets it in
        // full.
        bool ok = ::fchmod(out, mode) == 0;
        off_t left = src.st_size;
        while (ok && left > 0) {
            // May copy less than asked. The null offsets make both descriptors' positions advance,
            // so the next round goes on from there.
            const ssize_t n =
                ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // No copy_file_range here: read and write.
                std::vector<uint8_t> bytes;
                // Some bytes may already have been copied, so the output is emptied and rewound
                // before the whole file is written again.
                ok = ReadWholeFile(from, &bytes).IsOk() && ::ftruncate(out, 0) == 0 &&
                     ::lseek(out, 0, SEEK_SET) == 0;
                size_t at = 0;
                while (ok && at < bytes.size()) {
                    const ssize_t w = ::write(out, bytes.data() + at, bytes.size() - at);
                    if (w < 0 && errno == EINTR) {
                        continue;
                    }
                    ok = w > 0;
                    at += w > 0 ? static_cast<size_t>(w) : 0;
                }
                break;
            }
            left -= n;
        }
        ::close(in);
        // close comes first in the condition so that it runs even when the copy has already
        // failed.
        if (::close(out) != 0 || !ok) {
            ::unlink(temp.c_str());
            return Fail("cannot write", to);
        }
    }
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        ::unlink(temp.c_str());
        return Fail("cannot replace", to);
    }
    return Status::Ok();
}
