// Where the Windows directory, C:\WINDOWS, lies on this machine: the C: drive
// of the drive map ($DOSDEVICES, by default $XDG_DATA_HOME/dosdevices, whose
// c: links to a directory; a missing c: is made to point at drive_c beside
// it), and on that drive the directory WINDOWS, matched without regard to
// case and created when missing.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

// The Linux path of the Windows directory into `*path`, created on first
// use; a failure, with `*path` "", when it cannot be made.
Status WindowsDirectory(std::string* path);

// The Linux path of the file `name` (a bare name such as "SNIPVAUL.INI") in
// the Windows directory into `*path`: an existing file whose name matches
// without regard to case, else `name` as written. A failure, with `*path`
// "", when the directory cannot be made.
Status WindowsDirectoryFile(std::string_view name, std::string* path);
