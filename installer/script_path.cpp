#include "installer/script_path.h"

#include "platform/dos/dos_path.h"
#include "platform/text.h"

namespace {

constexpr size_t kArgumentMax = 80;  // this long or longer: taken as empty

}  // namespace

std::string_view DosDirectoryOf(std::string_view path) {
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
}

std::string ScriptPathFromCommandLine(std::string_view moduleFileName, std::string_view arguments) {
    const std::string_view directory = DosDirectoryOf(moduleFileName);
    const size_t start = arguments.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return Bounded(std::string(directory) + "INSTALL.INF", kDosPathMax);
    }
    std::string_view argument = arguments.substr(start);
    argument = argument.substr(0, argument.find(' '));
    if (argument.size() >= kArgumentMax) {
        argument = std::string_view();
    }
    if (!DosDirectoryOf(argument).empty()) {
        return Bounded(argument, kDosPathMax);
    }
    return Bounded(std::string(directory) + std::string(argument), kDosPathMax);
}

std::string ScriptPathForArgument(const DosEnvironment& dos, std::string_view argument) {
    if (argument.find('/') != std::string_view::npos) {
        std::string dosPath = dos.DosPathOf(argument);
        // On no drive, or too long for a DOS path: loaded as it stands. The
        // DOS form is one word already, blanks and all: it is not split.
        if (dosPath.empty() || dosPath.size() > kDosPathMax) {
            return std::string(argument);
        }
        return dosPath;
    }
    return ScriptPathFromCommandLine(dos.ModuleFileName(), argument);
}
