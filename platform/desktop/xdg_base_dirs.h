// The user's XDG base directories that menus live under.
#pragma once

#include <string>

struct XdgBaseDirs {
    std::string DataHome;    // $XDG_DATA_HOME, by default ~/.local/share
    std::string ConfigHome;  // $XDG_CONFIG_HOME, by default ~/.config
};

// The directories from the environment. A variable that is unset, empty or
// not an absolute path is ignored for its default under $HOME. Returns false
// with *err set when a default is needed and $HOME is not an absolute path.
bool XdgBaseDirsFromEnvironment(XdgBaseDirs* dirs, std::string* err);
