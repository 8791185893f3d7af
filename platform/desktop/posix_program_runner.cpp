/*
 * Starts a program in a new session with this process's environment, and returns once it is
 * spawned, without its process id.
 */
#include "platform/desktop/posix_program_runner.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

Status PosixProgramRunner::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        return Status::Failure(Status::Kind::kInvalid, "", "no program to start");
    }
    // The pointers borrow the strings of `argv`, which outlive the call; the list must end with a
    // null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const bool search = argv[0].find('/') == std::string::npos;
    const int rc = search ? posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ)
                          : posix_spawn(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself, so rc is used, not errno.
    if (rc != 0) {
        return Status::FromErrno(rc, argv[0]);
    }
    return Status::Ok();
}
