#include "platform/files/profile_lock.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/atomic_file.h"
#include "platform/files/profile_file.h"
#include "temp_dir.h"

namespace {

// Two processes each write their own keys, one write at a time, into the
// same profile: without the lock a write between another's read and rename
// drops that other's key. Every key of both must be there at the end.
TEST(ProfileLockTest, TwoProcessesKeepEveryEntry) {
    TempDir dir;
    const std::string ini = dir.File("SHARED.INI");
    ASSERT_TRUE(WritePrivateProfileString("Start", "Here", "1", ini));
    constexpr int kRounds = 150;
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
        children[who] = fork();
        ASSERT_GE(children[who], 0);
        if (children[who] == 0) {
            bool ok = true;
            for (int i = 0; i < kRounds; ++i) {
                // Both a section of their own and a shared one.
                const std::string section = i % 2 == 0 ? "Shared" : "Own" + std::to_string(who);
                ok = WritePrivateProfileString(section,
                                               "K" + std::to_string(who) + "_" + std::to_string(i),
                                               std::to_string(i), ini)
                         .IsOk() &&
                     ok;
            }
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int lost = 0;
    for (int who = 0; who < 2; ++who) {
        for (int i = 0; i < kRounds; ++i) {
            const std::string section = i % 2 == 0 ? "Shared" : "Own" + std::to_string(who);
            const std::string key = "K" + std::to_string(who) + "_" + std::to_string(i);
            if (GetPrivateProfileString(section, key, "", 32, ini) != std::to_string(i)) {
                ++lost;
            }
        }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(GetPrivateProfileString("Start", "Here", "", 8, ini), "1");
}

// The lock outlives the rename that replaces the file: a second holder
// waits until the first lets go, whatever was renamed meanwhile.
TEST(ProfileLockTest, HeldAcrossTheReplacementOfTheFile) {
    TempDir dir;
    const std::string ini = dir.File("A.INI");
    int go[2];
    int got[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(got), 0);
    // The child is made before the lock is taken, so it shares none of it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 0;
        if (read(go[0], &c, 1) != 1) {
            _exit(1);
        }
        ProfileLock mine;
        c = mine.Acquire(ini) ? 'y' : 'n';
        _exit(write(got[1], &c, 1) == 1 ? 0 : 1);
    }
    close(got[1]);
    ProfileLock held;
    const Status locked = held.Acquire(ini);
    ASSERT_TRUE(locked) << locked.ToString();
    ASSERT_EQ(write(go[1], "g", 1), 1);
    // The file is replaced while the lock is held; the child still waits.
    const Status written = WriteFileAtomic(ini, std::string("[S]\r\nK=1\r\n"));
    ASSERT_TRUE(written) << written.ToString();
    usleep(200 * 1000);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the child got the lock while it was held";
    held.Release();
    char c = 0;
    EXPECT_EQ(read(got[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(go[0]);
    close(go[1]);
    close(got[0]);
}

TEST(ProfileLockTest, MissingFolderIsAnError) {
    TempDir dir;
    ProfileLock lock;
    const Status locked = lock.Acquire(dir.File("none/X.INI"));
    EXPECT_EQ(locked.GetKind(), Status::Kind::kNotFound);
    EXPECT_NE(locked.ToString().find("none"), std::string::npos) << locked.ToString();
    const Status written = WritePrivateProfileString("S", "K", "V", dir.File("none/X.INI"));
    EXPECT_EQ(written.GetKind(), Status::Kind::kNotFound);
    EXPECT_FALSE(written.Message().empty());
}

}  // namespace
