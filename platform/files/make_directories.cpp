#include "platform/files/make_directories.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

bool MakeDirectories(const std::string& path, unsigned mode, std::string* err) {
    if (path.empty()) {
        *err = "no directory name";
        return false;
    }
    // Each prefix ending before a '/' (and the whole path), shortest first.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') {
            continue;
        }
        const std::string dir = path.substr(0, at);
        struct stat st;
        if (::stat(dir.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                *err = dir + ": not a directory";
                return false;
            }
            continue;
        }
        if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            *err = dir + ": cannot create: " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
