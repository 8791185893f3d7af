// Attaching a full vault (32 767 items): index load plus the walk of the
// whole data file that checks it; the same with the index dropped (every
// item recovered);
// and one --store into a vault of 32 766 items, in process and, when
// SNIPVAULT_EXE names the program, as a whole process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/dialogs/no_dialog_host.h"
#include "platform/headless/files/memory_file_system.h"
#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/window/headless_message_queue.h"
#include "platform/text.h"
#include "store/store_cli.h"
#include "store/store_commands.h"
#include "tests/support/temp_dir.h"

// Times StoreCommands attaching a full vault with its index file, attaching it without one, and
// storing a single item through RunStoreCommandLine or a spawned program. VaultDir builds two
// source vaults in memory on first use and writes them to a temporary directory. The recovery and
// store benchmarks work on copies in subdirectories, so the source files serve each benchmark
// unchanged. An unexpected result goes to SkipWithError, which makes the library report an error
// instead of a time.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The services that the StoreCommands constructor asks for, held in one object that is declared
// before the commands using it. The clock is fixed, so results do not depend on the day of the
// run.
struct Services {
    HeadlessClipboard Clipboard;
    NoDialogHost Dialogs;
    HeadlessFileOpenDialog FileOpen;
    HeadlessHelpEngine Help;
    HeadlessMessageQueue Queue;
    FixedClock Clock{LocalTime{1995, 7, 3}};
};

// A directory holding full.CDF/NDX (32 767 items) and less.CDF/NDX (32 766),
// made once per run and removed at exit.
const fs::path& VaultDir() {
    // Must come before dir, whose initializer uses it. Being static, it keeps the files on disk
    // for the later benchmarks too.
    static const TempDir vault;
    static const fs::path dir = [] {
        const fs::path& d = vault.path();
        // The second vault is one item short of the index's limit, which leaves room for the one
        // item the store benchmarks add.
        for (int count : {32767, 32766}) {
            // A new file system and new commands for each count, so the second vault does not
            // start with the items of the first.
            MemoryFileSystem io;
            Services s;
            StoreCommands cmds(s.Clipboard, s.Dialogs, s.FileOpen, s.Help, s.Queue, s.Clock, &io);
            cmds.AttachDataFile("/v/vault");
            for (int i = 0; i < count; ++i) {
                ItemFields f = {};
                const std::string subject = "item " + std::to_string(i);
                CopyBounded(f.Subject, sizeof f.Subject, subject);
                CopyBounded(f.Source, sizeof f.Source, "bench");
                CopyBounded(f.Date, sizeof f.Date, "07/03/95");
                // The filler makes the item sizes vary: item 5 ends in five x's, item 199 in 199,
                // and item 200 has none again.
                const std::string text = "Text of " + subject + "\r\n" + std::string(i % 200, 'x');
                CopyBounded(f.Text, sizeof f.Text, text);
                cmds.StoreItem(f);
            }
            // Closing writes the modified index, so the contents of the NDX file are read only
            // after this.
            cmds.CloseFiles();
            const std::string name = count == 32767 ? "full" : "less";
            WriteFileBytes((d / (name + ".CDF")).string(), io.Contents("/v/vault.CDF"));
            WriteFileBytes((d / (name + ".NDX")).string(), io.Contents("/v/vault.NDX"));
        }
        return d;
    }();
    return dir;
}

void BM_AttachFullVault(benchmark::State& state) {
    const std::string path = (VaultDir() / "full").string();
    Services s;
    for (auto _ : state) {
        StoreCommands cmds(s.Clipboard, s.Dialogs, s.FileOpen, s.Help, s.Queue, s.Clock);
        // An index left modified would mean that attaching had changed it, and CloseFiles would
        // then write it, adding a cost that this benchmark does not mean to measure.
        if (cmds.AttachDataFile(path.c_str()) != StoreCommands::AttachResult::kAttached ||
            cmds.Index().Count() != 32767 || cmds.Index().Modified()) {
            state.SkipWithError("attach failed");
            break;
        }
        cmds.CloseFiles();  // unmodified: the index file is not written
    }
}
BENCHMARK(BM_AttachFullVault)->Unit(benchmark::kMillisecond);

void BM_AttachRecoveringEveryItem(benchmark::State& state) {
    const fs::path dir = VaultDir() / "recover";
    fs::create_directories(dir);
    // Only the data file is copied, and into its own directory, so removing v.NDX below leaves
    // full.NDX alone.
    fs::copy_file(VaultDir() / "full.CDF", dir / "v.CDF", fs::copy_options::overwrite_existing);
    const std::string path = (dir / "v").string();
    Services s;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass has to start without an index file. Removing one that does not exist is no
        // error, so the first pass works as well.
        fs::remove(dir / "v.NDX");
        state.ResumeTiming();
        StoreCommands cmds(s.Clipboard, s.Dialogs, s.FileOpen, s.Help, s.Queue, s.Clock);
        cmds.AttachDataFile(path.c_str());
        if (cmds.Index().Count() != 32767) {
            state.SkipWithError("recovery incomplete");
            break;
        }
        // Dropped without CloseFiles: the rebuilt index is not saved.
    }
}
BENCHMARK(BM_AttachRecoveringEveryItem)->Unit(benchmark::kMillisecond);

// Copies less.* to a scratch vault before each iteration.
struct ScratchVault {
    // Calling VaultDir here builds the source vaults, if need be, when the object is made, which
    // is before the timed loop starts.
    fs::path Dir = VaultDir() / "store";
    ScratchVault() { fs::create_directories(Dir); }
    // A store takes the vault from 32766 items to 32767, its limit, so without a new copy the next
    // iteration would meet a full vault.
    void Reset() {
        for (const char* ext : {".CDF", ".NDX"}) {
            fs::copy_file(VaultDir() / (std::string("less") + ext), Dir / (std::string("v") + ext),
                          fs::copy_options::overwrite_existing);
        }
    }
    // The path has no extension; the files behind it are v.CDF and v.NDX.
    std::string Path() const { return (Dir / "v").string(); }
};

void BM_StoreInProcess(benchmark::State& state) {
    ScratchVault vault;
    FixedClock clock(LocalTime{1995, 7, 3});
    const std::string path = vault.Path();
    const char* argv[] = {"snipvault", "--store", path.c_str(), "--subject", "new item"};
    for (auto _ : state) {
        state.PauseTiming();
        vault.Reset();
        // Made anew in each pass, because a run reads the input stream to its end.
        std::istringstream in("a new item's text\nsecond line\n");
        std::ostringstream out, err;
        state.ResumeTiming();
        if (RunStoreCommandLine(5, argv, in, out, err, clock) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
}
BENCHMARK(BM_StoreInProcess)->Unit(benchmark::kMillisecond);

void BM_StoreProcess(benchmark::State& state) {
    // Taken as a path: posix_spawn, unlike posix_spawnp, does not search PATH.
    const char* exe = std::getenv("SNIPVAULT_EXE");
    if (exe == nullptr) {
        state.SkipWithError("set SNIPVAULT_EXE to the snipvault program");
        // After SkipWithError the range loop ends without running its body.
        for (auto _ : state) {
        }
        return;
    }
    ScratchVault vault;
    const std::string input = (vault.Dir / "input.txt").string();
    WriteFileBytes(input, "a new item's text\nsecond line\n");
    const std::string path = vault.Path();
    for (auto _ : state) {
        state.PauseTiming();
        vault.Reset();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Opens the input file as descriptor 0 in the child, so the program reads the item text as
        // standard input, from the beginning in each pass.
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        char* argv[] = {const_cast<char*>(exe),          const_cast<char*>("--store"),
                        const_cast<char*>(path.c_str()), const_cast<char*>("--subject"),
                        const_cast<char*>("new item"),   nullptr};
        state.ResumeTiming();
        pid_t pid = 0;
        // This value does not read as a normal exit, so when the spawn fails and waitpid is not
        // called, the check below still reports an error.
        int status = -1;
        if (posix_spawn(&pid, exe, &actions, nullptr, argv, environ) == 0) {
            waitpid(pid, &status, 0);
        }
        state.PauseTiming();
        // Released before the status check, so leaving the loop on failure does not leak it.
        posix_spawn_file_actions_destroy(&actions);
        state.ResumeTiming();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("snipvault --store failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreProcess)->Unit(benchmark::kMillisecond);

}  // namespace
