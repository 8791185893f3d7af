/*
 * Creates a directory path from the top down, one prefix at a time, since mkdir needs the parent
 * to exist. Directories made before a failure stay.
 */
#include "platform/files/make_directories.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

Status MakeDirectories(const std::string& path, unsigned mode) {
    if (path.empty()) {
        return Status::Failure(Status::Kind::kInvalid, "", "no directory name");
    }
    // Each prefix ending before a '/' (and the whole path), shortest first.
    for (size_t at = 1; at <= path.size(); ++at) {
        // For "/a/b" the prefixes are "/a" at 2 and "/a/b" at 4; starting at 1 means the empty
        // prefix before the leading '/' is never tried.
        if (at != path.size() && path[at] != '/') {
            continue;
        }
        const std::string dir = path.substr(0, at);
        struct stat st;
        if (::stat(dir.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                return Status::FromErrno(ENOTDIR, dir).WithMessage("not a directory");
            }
            continue;
        }
        // EEXIST is accepted because another process may create the directory between the stat and
        // this call.
        if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            const int sys = errno;
            return Status::FromErrno(sys, dir).WithMessage(std::string("cannot create: ") +
                                                           std::strerror(sys));
        }
    }
    return Status::Ok();
}
