// The Windows and system directories as the installer names them: DOS paths
// on the drive map, such as C:\WINDOWS and C:\WINDOWS\SYSTEM.
#pragma once

#include <string>

class SystemDirectories {
  public:
    virtual ~SystemDirectories() = default;
    // The Windows directory as a DOS path, such as C:\WINDOWS.
    virtual std::string WindowsDirectory() const = 0;
    // The Windows system directory as a DOS path, such as C:\WINDOWS\SYSTEM.
    virtual std::string SystemDirectory() const = 0;
};
