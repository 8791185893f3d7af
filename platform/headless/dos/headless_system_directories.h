// Fixed Windows and system directories, for tests and the unattended
// installer.
#pragma once

#include <string>
#include <utility>

#include "platform/dos/system_directories.h"

// Hands back two stored paths, which start as the constructor's arguments or its defaults. Each is
// set on its own, so changing the Windows directory leaves the system directory where it was.
// Paths are kept as given, without any check.
class HeadlessSystemDirectories : public SystemDirectories {
  public:
    explicit HeadlessSystemDirectories(std::string windows = "C:\\WINDOWS",
                                       std::string system = "C:\\WINDOWS\\SYSTEM")
        : windows_(std::move(windows)), system_(std::move(system)) {}

    std::string WindowsDirectory() const override { return windows_; }
    std::string SystemDirectory() const override { return system_; }

    void SetWindowsDirectory(std::string path) { windows_ = std::move(path); }
    void SetSystemDirectory(std::string path) { system_ = std::move(path); }

  private:
    std::string windows_;
    std::string system_;
};
