/*
 * Cuts the module's path after its last backslash; without one, empty.
 */
#include "platform/dos/dos_environment.h"

std::string DosEnvironment::ModuleDirectory() const {
    std::string path = ModuleFileName();
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
