/*
 * Makes a path's directories, parents first, by calling MakeDirectory on ever longer prefixes.
 */
#include "installer/make_dir_path.h"

#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"

namespace {

// The backslash that follows "C:" starts the first directory.
constexpr size_t kFirstComponent = 3;

}  // namespace

bool MakeDirPath(DosEnvironment& dos, std::string_view path) {
    const std::string copy = Bounded(path, kDosPathMax);
    if (copy.size() < kFirstComponent) {
        return true;
    }
    // The index runs one past the last character so that the whole path is the final prefix:
    // "C:\A\B" gives "C:\A" at 4 and itself at 6.
    for (size_t i = kFirstComponent; i <= copy.size(); ++i) {
        if (i < copy.size() && copy[i] != '\\') {
            continue;
        }
        if (dos.MakeDirectory(std::string_view(copy).substr(0, i)).DosCode() == kDosPathNotFound) {
            return false;
        }
    }
    return true;
}
