#include "installer/make_dir_path.h"

#include <string>

#include "platform/dos/dos_error.h"
#include "platform/text.h"

namespace {

constexpr size_t kPathMax = 79;
// The backslash that follows "C:" starts the first directory.
constexpr size_t kFirstComponent = 3;

}  // namespace

bool MakeDirPath(DosEnvironment& dos, std::string_view path) {
    const std::string copy = Bounded(path, kPathMax);
    if (copy.size() < kFirstComponent) {
        return true;
    }
    for (size_t i = kFirstComponent; i <= copy.size(); ++i) {
        if (i < copy.size() && copy[i] != '\\') {
            continue;
        }
        int error = kDosOk;
        if (!dos.MakeDirectory(std::string_view(copy).substr(0, i), &error) &&
            error == kDosPathNotFound) {
            return false;
        }
    }
    return true;
}
