/*
 * Runs update-desktop-database as a child process with its three standard streams on /dev/null and
 * waits for it to end, reporting no outcome to the caller.
 */
#include "platform/desktop/desktop_database.h"

#include <cerrno>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

void UpdateDesktopDatabase(const std::string& applicationsDir) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv needs pointers to mutable characters, hence the local copies.
    std::string dir = applicationsDir;
    char tool[] = "update-desktop-database";
    char quiet[] = "--quiet";
    char* argv[] = {tool, quiet, dir.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, tool, &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // A signal can interrupt the wait; retrying on EINTR keeps the finished child from staying
        // a zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
