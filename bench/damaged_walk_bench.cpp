// Listing a damaged data file against a sound one of the same size: the
// attach's walk steps from damage to the next record header, and must read
// each byte about once whatever the damage. Four vaults, no index (each is
// rebuilt in memory, as --list does):
//   Sound2MB       items back to back, about 2 MB
//   BareHeaders2MB the same size of record headers with nothing after them
//   Sound32767     32 767 items
//   WrongSize32767 the same items, each with a size figure one too large
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dialogs/no_dialog_host.h"
#include "platform/headless/desktop/headless_clipboard.h"
#include "platform/headless/desktop/headless_help_engine.h"
#include "platform/headless/dialogs/headless_file_open_dialog.h"
#include "platform/headless/window/headless_message_queue.h"
#include "platform/little_endian.h"
#include "store/store_commands.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t k2MB = 2 * 1024 * 1024;

// One "CF_TEXT" record of `subject` and `text`, its size figure off by `skew`.
std::string ItemRecordBytes(const std::string& subject, const std::string& text, int skew = 0) {
    auto block = [](const std::string& s) {
        std::string b(4, '\0');
        PutLe32(reinterpret_cast<unsigned char*>(b.data()), static_cast<uint32_t>(s.size() + 1));
        return b + s + '\0';
    };
    const std::string body =
        block(subject) + block("bench") + block("") + block("07/03/95") + block(text);
    std::string head(
        "\x08"
        "CF_TEXT\0",
        9);
    std::string size(4, '\0');
    PutLe32(reinterpret_cast<unsigned char*>(size.data()),
            static_cast<uint32_t>(static_cast<int>(body.size()) + skew));
    return head + size + body;
}

std::string Items(int count, int skew, size_t atLeast = 0) {
    std::string out;
    for (int i = 0; i < count || out.size() < atLeast; ++i) {
        const std::string subject = "item " + std::to_string(i);
        out += ItemRecordBytes(subject, "Text of " + subject + "\r\n" + std::string(i % 80, 'x'), skew);
    }
    return out;
}

const fs::path& Vaults() {
    static const TempDir dir;
    static const bool made = [] {
        const std::string sound2 = Items(0, 0, k2MB);
        WriteFileBytes(dir.File("Sound2MB.CDF"), sound2);
        // Header records (length byte, "CF_TEXT", NUL, a size) and nothing else.
        std::string bare;
        while (bare.size() < sound2.size()) {
            bare += std::string(
                "\x08"
                "CF_TEXT\0"
                "\x40\0\0\0",
                13);
        }
        bare.resize(sound2.size());
        WriteFileBytes(dir.File("BareHeaders2MB.CDF"), bare);
        WriteFileBytes(dir.File("Sound32767.CDF"), Items(32767, 0));
        WriteFileBytes(dir.File("WrongSize32767.CDF"), Items(32767, 1));
        return true;
    }();
    (void)made;
    return dir.path();
}

void Walk(benchmark::State& state, const char* name, bool sound) {
    const std::string path = (Vaults() / name).string();
    HeadlessClipboard clipboard;
    NoDialogHost dialogs;
    HeadlessFileOpenDialog fileOpen;
    HeadlessHelpEngine help;
    HeadlessMessageQueue queue;
    FixedClock clock{LocalTime{1995, 7, 3}};
    for (auto _ : state) {
        StoreCommands cmds(clipboard, dialogs, fileOpen, help, queue, clock);
        if (cmds.AttachDataFile(path.c_str(), StoreCommands::Caption::kCallerSets,
                                StoreCommands::AttachMode::kReadOnly) !=
                StoreCommands::AttachResult::kAttached ||
            (cmds.Index().Count() > 0) != sound) {
            state.SkipWithError("not walked as expected");
            break;
        }
        benchmark::DoNotOptimize(cmds.Index().Count());
        cmds.CloseFiles();
        while (queue.Take()) {
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path + ".CDF"));
}

void BM_Sound2MB(benchmark::State& s) {
    Walk(s, "Sound2MB", true);
}
void BM_BareHeaders2MB(benchmark::State& s) {
    Walk(s, "BareHeaders2MB", false);
}
void BM_Sound32767(benchmark::State& s) {
    Walk(s, "Sound32767", true);
}
void BM_WrongSize32767(benchmark::State& s) {
    Walk(s, "WrongSize32767", false);
}
BENCHMARK(BM_Sound2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareHeaders2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sound32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrongSize32767)->Unit(benchmark::kMillisecond);

}  // namespace
