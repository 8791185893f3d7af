// The lock a profile (INI) file is read, changed and written under, so two
// writers, in this process or any other, never lose each other's entries.
//
// The file itself cannot carry the lock: a write replaces it by a rename,
// and a writer waiting on the old file would then lock a file that is no
// longer the profile. The lock is therefore taken on the folder that holds
// the file (an exclusive flock on the directory), which every rename leaves
// in place and which needs no file of its own. Every writer of profiles in
// one folder waits for the others; their writes are short. Readers take no
// lock: they always see a whole file, the old or the new one.
#pragma once

#include <string>

#include "platform/status.h"

class ProfileLock {
  public:
    ProfileLock() = default;
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Waits until this process holds the lock of the folder of `path` (a
    // file's path; a name without a folder means the current folder).
    // A failure ("cannot lock: REASON", about the folder) when the folder
    // cannot be opened or locked.
    Status Acquire(const std::string& path);
    // Lets the next writer in; also done by the destructor.
    void Release();

  private:
    int fd_ = -1;
};
