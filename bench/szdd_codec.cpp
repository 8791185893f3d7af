// Expanding and compressing 25 MB of mixed binaries (the Qt shared libraries
// of this machine, concatenated and cut to size at start): our reader and
// libmspack's SZDD decompressor, each writing the expanded file and each
// expanding memory into memory (the decoder alone), and our compressor.
#include <benchmark/benchmark.h>

#include <mspack.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    std::vector<uint8_t> packed;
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

// The decoder alone: the compressed bytes in memory, expanded in 64 KiB
// reads into one buffer that is never written out.
void BM_ExpandOursInMemory(benchmark::State& state) {
    Fixture& f = Data();
    std::vector<uint8_t> buf(64 * 1024);
    SzddBuffers blocks;
    size_t total = 0;
    for (auto _ : state) {
        SzddReader reader(std::make_unique<SzddMemorySource>(f.packed.data(), f.packed.size()),
                          &blocks);
        total = 0;
        for (int32_t n; (n = reader.Read(buf.data(), buf.size())) > 0;) {
            total += static_cast<size_t>(n);
            benchmark::DoNotOptimize(buf.data());
        }
    }
    if (total != f.input.size()) {
        state.SkipWithError("short expansion");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.input.size()));
}
BENCHMARK(BM_ExpandOursInMemory)->Unit(benchmark::kMillisecond)->MinTime(2);

// libmspack through a memory "file system": the input file is the packed
// bytes, the output a buffer that takes every write and keeps none.
struct MemFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    bool output = false;
    size_t written = 0;
};

Fixture* g_mem_fixture = nullptr;

mspack_file* MemOpen(mspack_system*, const char* name, int mode) {
    auto* file = new MemFile;
    file->output = mode != MSPACK_SYS_OPEN_READ;
    if (!file->output) {
        file->data = g_mem_fixture->packed.data();
        file->size = g_mem_fixture->packed.size();
    }
    (void)name;
    return reinterpret_cast<mspack_file*>(file);
}
void MemClose(mspack_file* f) {
    delete reinterpret_cast<MemFile*>(f);
}
int MemRead(mspack_file* f, void* buf, int bytes) {
    auto* file = reinterpret_cast<MemFile*>(f);
    size_t n = std::min(static_cast<size_t>(bytes), file->size - file->pos);
    std::memcpy(buf, file->data + file->pos, n);
    file->pos += n;
    return static_cast<int>(n);
}
int MemWrite(mspack_file* f, void* buf, int bytes) {
    auto* file = reinterpret_cast<MemFile*>(f);
    benchmark::DoNotOptimize(buf);
    file->written += static_cast<size_t>(bytes);
    return bytes;
}
int MemSeek(mspack_file* f, off_t offset, int mode) {
    auto* file = reinterpret_cast<MemFile*>(f);
    off_t base = mode == MSPACK_SYS_SEEK_START ? 0
                 : mode == MSPACK_SYS_SEEK_CUR ? static_cast<off_t>(file->pos)
                                               : static_cast<off_t>(file->size);
    off_t to = base + offset;
    if (to < 0 || static_cast<size_t>(to) > file->size) {
        return -1;
    }
    file->pos = static_cast<size_t>(to);
    return 0;
}
off_t MemTell(mspack_file* f) {
    return static_cast<off_t>(reinterpret_cast<MemFile*>(f)->pos);
}
void MemMessage(mspack_file*, const char*, ...) {}
void* MemAlloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}
void MemFree(void* p) {
    std::free(p);
}
void MemCopy(void* src, void* dest, size_t bytes) {
    std::memmove(dest, src, bytes);
}

void BM_ExpandLibmspackInMemory(benchmark::State& state) {
    Fixture& f = Data();
    g_mem_fixture = &f;
    mspack_system sys{MemOpen,    MemClose, MemRead, MemWrite, MemSeek, MemTell,
                      MemMessage, MemAlloc, MemFree, MemCopy,  nullptr};
    msszdd_decompressor* d = mspack_create_szdd_decompressor(&sys);
    for (auto _ : state) {
        if (d->decompress(d, "in", "out") != MSPACK_ERR_OK) {
            state.SkipWithError("libmspack failed");
            break;
        }
    }
    mspack_destroy_szdd_decompressor(d);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.input.size()));
}
BENCHMARK(BM_ExpandLibmspackInMemory)->Unit(benchmark::kMillisecond)->MinTime(2);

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
