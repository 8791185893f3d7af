// A lock that runs of one program take for as long as they run, one at a
// time per user: a file in the user's runtime directory ($XDG_RUNTIME_DIR,
// which only the user can enter) carries an exclusive flock. The lock goes
// with the process, also when it is killed; programs it starts do not
// inherit it.
#pragma once

#include <string>

class RunLock {
  public:
    // `name` is the lock file's name, such as "install.lock".
    explicit RunLock(std::string name);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    enum class Status {
        kHeld,    // this process holds the lock
        kBusy,    // another run holds it
        kNoLock,  // no lock can be had here (no usable folder or file)
    };

    // Takes the lock when it is free, without waiting.
    Status TryAcquire();
    // Waits until the lock is this process's (kHeld), or kNoLock.
    Status Acquire();

    // The lock file's path ("" when no folder could be found).
    const std::string& Path() const { return path_; }

  private:
    bool Open();

    std::string path_;
    int fd_ = -1;
    bool held_ = false;
};
