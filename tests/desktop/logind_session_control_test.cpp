// Ending the session and restarting through logind, on a bus of the test's
// own where nobody answers for logind, and once that bus has gone: each is
// a refusal the finish step can tell, at once, not a hang.
#include "platform/desktop/logind_session_control.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "temp_dir.h"

namespace {

// A bus daemon listening on `socket`, where anyone may send to anyone.
pid_t StartBus(const TempDir& dir, const std::string& socket) {
    const std::string config = dir.File("bus.conf");
    WriteFileBytes(
        config,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
        "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:path=" +
            socket +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
            "</policy></busconfig>\n");
    const pid_t pid = fork();
    if (pid == 0) {
        // It says on standard error what it cannot set up as a user.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        execlp("dbus-daemon", "dbus-daemon", "--nofork", ("--config-file=" + config).c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
}

TEST(LogindSessionControlTest, WithoutLogindOnTheBusEachCallIsRefused) {
    TempDir dir;
    const std::string socket = dir.File("bus");
    const pid_t bus = StartBus(dir, socket);
    ASSERT_GT(bus, 0);
    ASSERT_TRUE(std::filesystem::exists(socket)) << "dbus-daemon did not start";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);

    LogindSessionControl session;
    // The bus answers that no one has logind's name.
    EXPECT_FALSE(session.EndSession());
    EXPECT_FALSE(session.RebootSystem());

    // The bus goes away under the connection that is kept.
    kill(bus, SIGTERM);
    waitpid(bus, nullptr, 0);
    EXPECT_FALSE(session.EndSession());
    EXPECT_FALSE(session.RebootSystem());
}

}  // namespace
