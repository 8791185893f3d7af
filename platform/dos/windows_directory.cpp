#include "platform/dos/windows_directory.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The entry of `dir` named `name` without regard to case, or "".
std::string FindNoCase(const std::string& dir, std::string_view name) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return "";
    std::string found;
    while (struct dirent* e = readdir(d)) {
        if (SameNoCase(e->d_name, name)) {
            found = e->d_name;
            if (found == name)
                break;  // an exact match is preferred
        }
    }
    closedir(d);
    return found;
}

// Makes `path` and its missing parents (mode 0700 for new ones).
bool MakeDirs(const std::string& path) {
    if (path.empty() || IsDirectory(path))
        return true;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash))) {
        return false;
    }
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string DevicesDirectory() {
    const char* devices = getenv("DOSDEVICES");
    if (devices != nullptr && *devices != '\0')
        return devices;
    const char* data = getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/')
        return std::string(data) + "/dosdevices";
    const char* home = getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/dosdevices";
}

}  // namespace

std::string WindowsDirectory(std::string* err) {
    std::string devices = DevicesDirectory();
    if (!MakeDirs(devices)) {
        *err = "cannot make " + devices + ": " + strerror(errno);
        return "";
    }
    std::string drive = devices + "/c:";
    struct stat st {};
    if (lstat(drive.c_str(), &st) != 0) {
        std::string target = devices + "/drive_c";
        if (!MakeDirs(target) || symlink("drive_c", drive.c_str()) != 0) {
            if (errno != EEXIST) {
                *err = "cannot make " + drive + ": " + strerror(errno);
                return "";
            }
        }
    }
    if (!IsDirectory(drive)) {
        *err = drive + " is not a directory";
        return "";
    }
    std::string name = FindNoCase(drive, "WINDOWS");
    std::string windows = drive + "/" + (name.empty() ? "WINDOWS" : name);
    if (!MakeDirs(windows)) {
        *err = "cannot make " + windows + ": " + strerror(errno);
        return "";
    }
    return windows;
}

std::string WindowsDirectoryFile(std::string_view name, std::string* err) {
    std::string dir = WindowsDirectory(err);
    if (dir.empty())
        return "";
    std::string found = FindNoCase(dir, name);
    return dir + "/" + (found.empty() ? std::string(name) : found);
}
