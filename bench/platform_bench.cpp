// Portable platform helpers: template parsing (done once per program start),
// profile reads and writes, and the text conversions on an item-sized text.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_template.h"
#include "platform/files/profile_file.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadSource(const char* relative) {
    return ReadFileBytes(std::string(SNIP_SOURCE_DIR) + "/" + relative);
}

void BM_ParseDialogTemplates(benchmark::State& state) {
    // Both files are read and joined before the loop, so only the parse is timed, and the byte
    // rate counts the two together.
    const std::string text =
        ReadSource("resources/utility/snipvault.dlg") + ReadSource("resources/install/install.dlg");
    for (auto _ : state) {
        std::vector<DialogTemplate> out;
        benchmark::DoNotOptimize(ParseDialogTemplates(text, &out).IsOk());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDialogTemplates);

// A WIN.INI-sized profile: 20 sections of 20 keys.
std::string BigProfile() {
    // Comes to 8290 bytes: ten sections of 414 and, with a two-digit number in the header, ten of
    // 415.
    std::string s;
    for (int sec = 0; sec < 20; ++sec) {
        s += "[Section" + std::to_string(sec) + "]\r\n";
        for (int k = 0; k < 20; ++k) {
            s += "Key" + std::to_string(k) + "=some value " + std::to_string(k) + "\r\n";
        }
        s += "\r\n";
    }
    return s;
}

void BM_ProfileParseAndGet(benchmark::State& state) {
    const std::string text = BigProfile();
    for (auto _ : state) {
        // Asks for the last key of the last section, in lower case where the text has "Section19"
        // and "Key19", so a hit depends on matching without regard to case.
        benchmark::DoNotOptimize(ProfileText::Parse(text).Get("section19", "key19"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ProfileParseAndGet);

void BM_GetPrivateProfileStringFromFile(benchmark::State& state) {
    const TempDir dir;
    const std::string path = dir.File("WIN.INI");
    // The unnamed stream closes at the end of this statement, so the whole profile is written out
    // before the first read.
    std::ofstream(path, std::ios::binary) << BigProfile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetPrivateProfileString("Section10", "Key10", "", 80, path));
    }
}
BENCHMARK(BM_GetPrivateProfileStringFromFile);

// Each write is a temporary, an fsync and a rename: the disk dominates.
void BM_WritePrivateProfileString(benchmark::State& state) {
    const TempDir dir;
    const std::string path = dir.File("WIN.INI");
    std::ofstream(path, std::ios::binary) << BigProfile();
    int n = 0;
    for (auto _ : state) {
        // The counter gives each pass a new value, so no write finds its own text already in
        // place.
        benchmark::DoNotOptimize(
            WritePrivateProfileString("Section10", "Key10", std::to_string(n++), path));
    }
}
BENCHMARK(BM_WritePrivateProfileString)->Unit(benchmark::kMicrosecond);

void BM_LineEndsOnItemText(benchmark::State& state) {
    std::string text;
    // 82 lines of 25 characters make 2050; the cut to 2047 takes the last three, leaving 81 line
    // ends and an unfinished last line.
    while (text.size() < 2047) {
        text += "a line of clipboard text\n";
    }
    text.resize(2047);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CrLfToLf(LfToCrLf(text)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LineEndsOnItemText);

void BM_ShowAsTextWindows1252(benchmark::State& state) {
    std::string text(2047, 'a');
    // 128 of the 2047 characters become 0xE9, an accented e in Windows-1252. Each is followed by a
    // plain 'a', which UTF-8 does not allow after that byte, so the text is not valid UTF-8.
    for (size_t i = 0; i < text.size(); i += 16) {
        text[i] = '\xE9';
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShowAsText(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ShowAsTextWindows1252);

}  // namespace
