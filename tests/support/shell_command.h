// Running other programs through the shell from a test.
#pragma once

#include <cstdlib>
#include <string>

// Runs `command` through the shell; true when it exits with 0.
inline bool RunCommand(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Single-quotes a path for the shell.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}
