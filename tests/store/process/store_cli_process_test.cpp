// The store's command line of the real snipvault program, run as a process
// without a display; the files' bytes are checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/raw_file.h"
#include "temp_dir.h"

extern char** environ;

namespace {

// Code stays -1 when the program could not be started or was ended by a signal. Exit codes run
// from 0 to 255, so the two cannot be confused.
struct Outcome {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// The test's folder holds both the vault files and the child's three standard streams. Run returns
// after the child has ended, so a test may look at the vault files at once.
class StoreCliProcessTest : public ::testing::Test {
  protected:
    // Runs snipvault with `args`, `input` on its standard input, and no
    // display in its environment.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
                const std::vector<std::string>& extraEnv = {}) {
        const std::string in = dir.File("stdin"), out = dir.File("stdout"),
                          err = dir.File("stderr");
        // Written even when empty, so the child meets an end of input and not the test's own
        // terminal.
        WriteFileBytes(in, input);
        // The arrays hold pointers into program, args and env, which must stay unchanged until
        // posix_spawn returns. Both arrays end with a null pointer.
        std::vector<char*> argv{program.data()};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string v = *e;
            // Without these variables the window program finds no display, whatever session the
            // tests run in. The = in the prefix spares longer names with the same start.
            if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
                v.rfind("QT_QPA_PLATFORM=", 0) != 0) {
                env.push_back(v);
            }
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        // Pointers are taken only once env is complete, as a vector that grows moves its strings.
        std::vector<char*> envp;
        for (std::string& v : env) {
            envp.push_back(v.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        // O_TRUNC clears what an earlier Run in the same test left, so Out and Err belong to this
        // run alone.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        Outcome o;
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0 &&
            waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            o.Code = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        o.Out = ReadFileBytes(out);
        o.Err = ReadFileBytes(err);
        return o;
    }

    TempDir dir;
    std::string program = SNIPVAULT_EXE;
};

TEST_F(StoreCliProcessTest, StoreWritesTheDesignedBytesAndReadsThemBack) {
    const std::string f = dir.File("vault.txt");
    Outcome r = Run({"--store", f, "--subject", "Hello", "--date", "01/02/03"}, "abc");
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The length is given because a string built from a plain literal would stop at its first NUL.
    // The date stands apart since \0 followed by its 01 would read as one octal escape. The parts
    // add up to 13+10+5+5+13+8 = 54.
    EXPECT_EQ(ReadFileBytes(dir.File("vault.CDF")), std::string("\x08"
                                                                "CF_TEXT\0"
                                                                "\x29\0\0\0"
                                                                "\x06\0\0\0Hello\0"
                                                                "\x01\0\0\0\0"
                                                                "\x01\0\0\0\0"
                                                                "\x09\0\0\0"
                                                                "01/02/03\0"
                                                                "\x04\0\0\0abc\0",
                                                                54));
    // 0x11 is 17, the name with its NUL, so the header takes 1+17+4 = 22 bytes. The blocks take
    // 6+6+10+12+8 = 42, the stored 0x2a, and 22+42 = 64.
    EXPECT_EQ(ReadFileBytes(dir.File("vault.NDX")), std::string("\x11SNIP VAULT INDEX\0"
                                                                "\x2a\0\0\0"
                                                                "\x02\0\0\0\x01\0"
                                                                "\x02\0\0\0\x32\0"
                                                                "\x06\0\0\0Hello\0"
                                                                "\x08\0\0\0"
                                                                "CF_TEXT\0"
                                                                "\x04\0\0\0\0\0\0\0",
                                                                64));

    ASSERT_EQ(Run({"--store", f, "--subject", "Two lines"}, "one\ntwo\n").Code, 0);
    r = Run({"--list", f});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, "Hello\nTwo lines\n");
    r = Run({"--read", f, "Two lines"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, "one\ntwo\n");
}

TEST_F(StoreCliProcessTest, ExitCodesForRefusalsAndUsage) {
    const std::string f = dir.File("v");
    ASSERT_EQ(Run({"--store", f, "--subject", "a"}, "x").Code, 0);
    const std::string data = ReadFileBytes(dir.File("v.CDF"));

    // A store or read that is refused gives 1, a command line that cannot be used gives 2. This
    // subject exists already; the one of 25 characters below is one longer than the field keeps
    // beside its NUL.
    EXPECT_EQ(Run({"--store", f, "--subject", "a"}, "y").Code, 1);
    EXPECT_EQ(Run({"--read", f, "missing"}).Code, 1);
    EXPECT_EQ(Run({"--store", f, "--subject", std::string(25, 's')}, "y").Code, 2);
    EXPECT_EQ(Run({"--store", f}, "y").Code, 2);
    EXPECT_EQ(Run({"--nonsense"}).Code, 2);
    EXPECT_EQ(ReadFileBytes(dir.File("v.CDF")), data);

    {
        RawFile held(dir.File("v.CDF").c_str());  // as a running Snipvault holds it
        ASSERT_TRUE(held.HoldsLock());
        // Subject b is new, so only the lock held above can be the ground for the refusal.
        Outcome r = Run({"--store", f, "--subject", "b"}, "z");
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find("in use"), std::string::npos) << r.Err;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("v.CDF")), data);

    Outcome r = Run({"--version"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, "snipvault 1.02\n");
}

// Under a file-size limit a store is a full disk: refused and cut back, not
// a kill that leaves a torn record.
TEST_F(StoreCliProcessTest, AFileSizeLimitRefusesTheStoreAndLeavesTheFileWhole) {
    const std::string f = dir.File("v");
    ASSERT_EQ(Run({"--store", f, "--subject", "first"}, "x").Code, 0);
    const std::string data = ReadFileBytes(dir.File("v.CDF"));
    Outcome r;
    {
        // Room for the test's own small files, not for a second record (53
        // bytes). The limit is this process's too while the child runs.
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Only the soft limit goes down; without privileges a lowered hard limit could not be
        // raised again.
        rlimit low = before;
        low.rlim_cur = data.size() + 30;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
        r = Run({"--store", f, "--subject", "second"}, "y");
        setrlimit(RLIMIT_FSIZE, &before);
    }
    // The kernel sends SIGXFSZ for a write beyond the limit, and its default action ends the
    // process. A code of 1 shows that the write came back as an error instead.
    EXPECT_EQ(r.Code, 1) << "a code of -1 is a kill by a signal";
    EXPECT_NE(r.Err.find("could not be written"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadFileBytes(dir.File("v.CDF")), data);
    // The refused record must not show up in the list either.
    EXPECT_EQ(Run({"--list", f}).Out, "first\n");
}

// The drive map of the environment names the file of a DOS path; an
// unmapped drive makes nothing in the current folder.
TEST_F(StoreCliProcessTest, DosPathsGoThroughTheEnvironmentsDriveMap) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "devices");
    fs::create_directories(dir.path() / "drive_d" / "Vaults");
    // The link is called d: while the command says D:, and the folder Vaults is asked for as
    // VAULTS, so both have to be found without regard to case.
    fs::create_directory_symlink(dir.path() / "drive_d", dir.path() / "devices" / "d:");
    // Set in this process, because Run copies the current environment for the child.
    setenv("DOSDEVICES", dir.File("devices").c_str(), 1);
    const fs::path cwd = fs::current_path();
    // The child inherits the current folder. A DOS path taken as a plain file name would leave its
    // file here, where the loop below looks.
    fs::current_path(dir.path());
    Outcome stored = Run({"--store", "D:\\VAULTS\\NOTES", "--subject", "s"}, "text");
    Outcome refused = Run({"--store", "Q:\\NONE.CDF", "--subject", "s"}, "text");
    fs::current_path(cwd);
    unsetenv("DOSDEVICES");
    EXPECT_EQ(stored.Code, 0) << stored.Err;
    EXPECT_TRUE(fs::exists(dir.path() / "drive_d" / "Vaults" / "NOTES.CDF"));
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find("not mapped"), std::string::npos) << refused.Err;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        // A search within the name also catches a file called Q:\NONE.CDF as a whole.
        EXPECT_EQ(e.path().filename().string().find("NONE"), std::string::npos);
    }
}

TEST_F(StoreCliProcessTest, TheCommandLineLoadsNoQtAndTheWindowIsTheProgramBesideIt) {
    // The dynamic loader names every library it loads.
    Outcome version = Run({"--version"}, "", {"LD_DEBUG=libs"});
    EXPECT_EQ(version.Code, 0);
    // Shows that the loader's trace is on; without it the absence of the other names would prove
    // nothing.
    EXPECT_NE(version.Err.find("libc.so"), std::string::npos) << version.Err;
    EXPECT_EQ(version.Err.find("libQt6"), std::string::npos);
#if SNIPVAULT_RUNTIME_INSIDE
    // The C++ runtime is inside the program: libc is the one library a
    // short run maps and binds.
    for (const char* library : {"libstdc++", "libgcc_s", "libm.so"}) {
        EXPECT_EQ(version.Err.find(library), std::string::npos) << library;
    }
#endif

    // No command line: the window program runs in its place (here it finds
    // no display and says so).
    Outcome window = Run({});
    EXPECT_EQ(window.Code, 1);
    EXPECT_NE(window.Err.find("there is no display"), std::string::npos) << window.Err;

    // Alone, without the window program: a message, not a silent failure.
    program = dir.File("snipvault");
    // Copying the bytes does not copy the permission to execute, hence the chmod.
    WriteFileBytes(program, ReadFileBytes(SNIPVAULT_EXE));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    Outcome alone = Run({});
    EXPECT_EQ(alone.Code, 1);
    EXPECT_NE(alone.Err.find("snipvault-window"), std::string::npos) << alone.Err;
    EXPECT_EQ(Run({"--version"}).Code, 0);
}

}  // namespace
