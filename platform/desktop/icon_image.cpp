#include "platform/desktop/icon_image.h"

#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool LooksLikeSvg(std::string_view head) {
    size_t i = 0;
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        i = 3;
    }
    while (i < head.size() &&
           (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) {
        ++i;
    }
    head.remove_prefix(i);
    if (head.substr(0, 4) != "<svg" && head.substr(0, 5) != "<?xml" &&
        head.substr(0, 9) != "<!DOCTYPE") {
        return false;
    }
    return head.find("<svg") != std::string_view::npos;
}

}  // namespace

bool IsDesktopIconImage(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    char buf[1024];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        n = ::read(fd, buf, sizeof buf);
    }
    ::close(fd);
    if (n <= 0) {
        return false;
    }
    const std::string_view head(buf, static_cast<size_t>(n));
    if (head.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        return true;
    }
    if (head.substr(0, 9) == "/* XPM */") {
        return true;
    }
    // ICO: reserved 0, type 1, at least one image.
    if (head.size() >= 6 && head.substr(0, 4) == std::string_view("\0\0\1\0", 4) &&
        (head[4] != 0 || head[5] != 0)) {
        return true;
    }
    return LooksLikeSvg(head);
}
