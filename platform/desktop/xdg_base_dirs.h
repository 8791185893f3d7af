// The user's XDG base directories that menus live under.
#pragma once

#include <string>

#include "platform/status.h"

struct XdgBaseDirs {
    std::string DataHome;    // $XDG_DATA_HOME, by default ~/.local/share
    std::string ConfigHome;  // $XDG_CONFIG_HOME, by default ~/.config
};

// The directories from the environment. A variable that is unset, empty or
// not an absolute path is ignored for its default under $HOME. A failure,
// saying which, when a default is needed and $HOME is not an absolute path.
Status XdgBaseDirsFromEnvironment(XdgBaseDirs* dirs);
