/*
 * Finds the Linux path of C:\WINDOWS, or of a file in it, through a drive map built anew on each
 * call.
 */
#include "platform/dos/windows_directory.h"

#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"

namespace {

// Makes the Windows directory `dos` names on `map`; its Linux path into
// `*path`.
Status MakeWindowsDirectory(const DriveMap& map, const DosPath& dos, std::string* path) {
    return map.MakeDirectories(dos, path);
}

DosPath WindowsDosPath() {
    DosPath dos;
    ParseDosPath("C:\\WINDOWS", &dos);
    return dos;
}

}  // namespace

Status WindowsDirectory(std::string* path) {
    const DriveMap map(DriveMap::DevicesFromEnvironment());
    return MakeWindowsDirectory(map, WindowsDosPath(), path);
}

Status WindowsDirectoryFile(std::string_view name, std::string* path) {
    const DriveMap map(DriveMap::DevicesFromEnvironment());
    DosPath dos = WindowsDosPath();
    // The directory is made first, so that the file is then looked up in one that exists.
    if (Status status = MakeWindowsDirectory(map, dos, path); !status) {
        return status;
    }
    // Added as one component without parsing, which is why `name` must be bare.
    dos.Components.emplace_back(name);
    *path = map.LinuxPath(dos);
    return Status::Ok();
}
