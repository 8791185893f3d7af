// A file that only grows by whole lines: each Append is one write(2) of the
// whole line at the end of the file (O_APPEND), so once Append returns the
// line is in the kernel's hands and a killed program keeps it. Sync puts
// what was appended on the disk itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/status.h"

class AppendFile {
  public:
    // Over `fs` (not owned; FileSystem::Default() when null).
    explicit AppendFile(FileSystem* fs = nullptr);
    // Closes the file (without a Sync).
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens `path` for appending, creating it with mode 0600 when missing.
    // A symbolic link or anything but a regular file is refused. A failure
    // is about `path`, its message "cannot open: REASON".
    Status Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // The size of the file when it was opened.
    long long SizeAtOpen() const { return sizeAtOpen_; }
    // Appends `bytes` whole. A short write is completed; on a failure
    // ("cannot write: REASON") what reached the file may be a cut line
    // (which readers of such files skip).
    Status Append(std::string_view bytes);
    // Puts the appended lines on disk (fdatasync); a failure as Append's.
    Status Sync();

  private:
    FileSystem* fs_;
    std::unique_ptr<File> file_;
    long long sizeAtOpen_ = 0;
    std::string path_;
};
