#include "platform/desktop/xdg_base_dirs.h"

#include <cstdlib>

namespace {

bool FromVariable(const char* name, const char* underHome, std::string* out, std::string* err) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] == '/') {
        *out = value;
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        *err = std::string("$") + name + " is not set and $HOME is not an absolute path";
        return false;
    }
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') {
        h.pop_back();
    }
    *out = (h == "/" ? std::string() : h) + "/" + underHome;
    return true;
}

}  // namespace

bool XdgBaseDirsFromEnvironment(XdgBaseDirs* dirs, std::string* err) {
    return FromVariable("XDG_DATA_HOME", ".local/share", &dirs->DataHome, err) &&
           FromVariable("XDG_CONFIG_HOME", ".config", &dirs->ConfigHome, err);
}
