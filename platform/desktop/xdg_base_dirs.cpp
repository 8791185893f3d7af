/*
 * Finds the user's data and config folders, each from its own variable or else from a default
 * below $HOME.
 */
#include "platform/desktop/xdg_base_dirs.h"

#include <cstdlib>

namespace {

Status FromVariable(const char* name, const char* underHome, std::string* out) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] == '/') {
        *out = value;
        return Status::Ok();
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        return Status::Failure(
            Status::Kind::kNotFound, "",
            std::string("$") + name + " is not set and $HOME is not an absolute path");
    }
    std::string h = home;
    // "/home/u//" becomes "/home/u", giving "/home/u/.config"; a home of "/" gives "/.config",
    // without a double slash.
    while (h.size() > 1 && h.back() == '/') {
        h.pop_back();
    }
    *out = (h == "/" ? std::string() : h) + "/" + underHome;
    return Status::Ok();
}

}  // namespace

// If the second lookup fails, DataHome has already been filled in.
Status XdgBaseDirsFromEnvironment(XdgBaseDirs* dirs) {
    if (Status status = FromVariable("XDG_DATA_HOME", ".local/share", &dirs->DataHome); !status) {
        return status;
    }
    return FromVariable("XDG_CONFIG_HOME", ".config", &dirs->ConfigHome);
}
