// Expanding and compressing 25 MB of mixed binaries (the Qt shared libraries
// of this machine, concatenated and cut to size at start): our reader and
// libmspack's SZDD decompressor, each writing the expanded file, and our
// compressor.
#include <benchmark/benchmark.h>

#include <mspack.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/szdd/szdd_compressor.h"
#include "platform/szdd/szdd_reader.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kInputSize = 25'000'000;

struct Fixture {
    TempDir dir;
    std::vector<uint8_t> input;
    std::string packed_path;
    size_t packed_size = 0;

    Fixture() {
        std::vector<fs::path> libs;
        for (const auto& e : fs::directory_iterator("/usr/lib/x86_64-linux-gnu")) {
            std::string name = e.path().filename().string();
            if (name.rfind("libQt6", 0) == 0 && name.find(".so.6.") != std::string::npos &&
                e.is_regular_file()) {
                libs.push_back(e.path());
            }
        }
        std::sort(libs.begin(), libs.end());
        while (input.size() < kInputSize && !libs.empty()) {
            for (const fs::path& p : libs) {
                std::ifstream in(p, std::ios::binary);
                input.insert(input.end(), std::istreambuf_iterator<char>(in), {});
                if (input.size() >= kInputSize) {
                    break;
                }
            }
        }
        if (input.size() < kInputSize) {
            std::fprintf(stderr, "no Qt libraries to make the input from\n");
            std::exit(1);
        }
        input.resize(kInputSize);
        std::vector<uint8_t> packed;
        std::string err;
        SzddCompress(input.data(), input.size(), 'N', &packed, &err);
        packed_size = packed.size();
        packed_path = (dir.path() / "MIXED.BI_").string();
        std::ofstream(packed_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(packed.data()),
                   static_cast<std::streamsize>(packed.size()));
        // libmspack must read back what we wrote, or the figures mean nothing.
        msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
        std::string out = (dir.path() / "check.bin").string();
        bool same = d->decompress(d, packed_path.c_str(), out.c_str()) == MSPACK_ERR_OK;
        mspack_destroy_szdd_decompressor(d);
        std::ifstream back(out, std::ios::binary);
        std::vector<uint8_t> expanded((std::istreambuf_iterator<char>(back)), {});
        if (!same || expanded != input) {
            std::fprintf(stderr, "libmspack does not expand our output to the input\n");
            std::exit(1);
        }
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void BM_ExpandOurs(benchmark::State& state) {
    Fixture& f = Data();
    std::string out = (f.dir.path() / "ours.bin").string();
    std::vector<uint8_t> buf(64 * 1024);
    for (auto _ : state) {
        int err = 0;
        auto reader = SzddReader::Open(f.packed_path, &err);
        FILE* w = std::fopen(out.c_str(), "wb");
        for (int32_t n; (n = reader->Read(buf.data(), buf.size())) > 0;) {
            std::fwrite(buf.data(), 1, static_cast<size_t>(n), w);
        }
        std::fclose(w);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.input.size()));
}
BENCHMARK(BM_ExpandOurs)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ExpandLibmspack(benchmark::State& state) {
    Fixture& f = Data();
    std::string out = (f.dir.path() / "mspack.bin").string();
    msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
    for (auto _ : state) {
        d->decompress(d, f.packed_path.c_str(), out.c_str());
    }
    mspack_destroy_szdd_decompressor(d);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.input.size()));
}
BENCHMARK(BM_ExpandLibmspack)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CompressOurs(benchmark::State& state) {
    Fixture& f = Data();
    std::vector<uint8_t> packed;
    for (auto _ : state) {
        std::string err;
        SzddCompress(f.input.data(), f.input.size(), 'N', &packed, &err);
        benchmark::DoNotOptimize(packed.data());
    }
    state.counters["output_bytes"] = static_cast<double>(packed.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.input.size()));
}
BENCHMARK(BM_CompressOurs)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
