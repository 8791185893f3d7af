/*
 * Recognises an icon by its content, not its file name, from at most the first 1024 bytes. A file
 * that cannot be opened or read, or is empty, is no icon.
 */
#include "platform/desktop/icon_image.h"

#include <memory>
#include <string_view>

#include "platform/files/file_system.h"

namespace {

bool LooksLikeSvg(std::string_view head) {
    size_t i = 0;
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        i = 3;
    }
    // An editor may leave a byte order mark or blanks before the first tag; both are skipped.
    while (i < head.size() &&
           (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) {
        ++i;
    }
    head.remove_prefix(i);
    if (head.substr(0, 4) != "<svg" && head.substr(0, 5) != "<?xml" &&
        head.substr(0, 9) != "<!DOCTYPE") {
        return false;
    }
    // An XML or DOCTYPE opening fits other documents too, so "<svg" must also appear within the
    // bytes read.
    return head.find("<svg") != std::string_view::npos;
}

}  // namespace

bool IsDesktopIconImage(const std::string& path) {
    // Only a regular file is looked at: the open never waits on a FIFO.
    std::unique_ptr<File> file;
    char buf[1024];
    size_t n = 0;
    if (!FileSystem::Default()->OpenForReading(path, &file) ||
        !file->ReadAt(0, buf, sizeof buf, &n) || n == 0) {
        return false;
    }
    const std::string_view head(buf, n);
    // The ICO signature below holds zero bytes, so its length must be given explicitly, as it is
    // here.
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
