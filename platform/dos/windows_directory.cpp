#include "platform/dos/windows_directory.h"

#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"

std::string WindowsDirectory(std::string* err) {
    DosPath path;
    ParseDosPath("C:\\WINDOWS", &path);
    DriveMap map(DriveMap::DevicesFromEnvironment());
    return map.MakeDirectories(path, err);
}

std::string WindowsDirectoryFile(std::string_view name, std::string* err) {
    DosPath path;
    ParseDosPath("C:\\WINDOWS", &path);
    DriveMap map(DriveMap::DevicesFromEnvironment());
    if (map.MakeDirectories(path, err).empty()) {
        return "";
    }
    path.Components.emplace_back(name);
    return map.LinuxPath(path);
}
