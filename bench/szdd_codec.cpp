// szdd_bench [ROUNDS]: our SZDD reader against libmspack's SZDD decompressor
// on 25 MB inputs made at start, in pairs measured in turn in one run (ours
// first in odd rounds, the peer first in even ones). Each pair prints the
// median speed of each side with its min and max over ROUNDS (default 15)
// and the median of the pair-by-pair ratio of times.
//  - program files: the Qt shared libraries of this machine, concatenated
//    and cut to size;
//  - text: lines of made-up words;
//  - bitmaps: runs of pixels of 3 or 4 bytes with now and then a few odd
//    bytes, as in pictures of few colours (matches a few bytes back);
// each compressed by our compressor (and checked against libmspack's
// expansion before anything is timed), then expanded
//  - in memory: compressed bytes in memory expanded in 64 KiB reads, and in
//    1 KiB reads as the copy engine reads, into a buffer never written
//    out; libmspack through a memory "file system" that drops its writes;
//  - file to file: the packed file read, the expanded one written.
// Compression has no peer in process; bench/szdd_compare.sh pairs it with
// mscompress as whole processes.
#include <mspack.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/szdd/szdd_compressor.h"
#include "platform/szdd/szdd_reader.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kInputSize = 25'000'000;

std::vector<uint8_t> ProgramFiles() {
    std::vector<fs::path> libs;
    for (const auto& e : fs::directory_iterator("/usr/lib/x86_64-linux-gnu")) {
        std::string name = e.path().filename().string();
        if (name.rfind("libQt6", 0) == 0 && name.find(".so.6.") != std::string::npos &&
            e.is_regular_file()) {
            libs.push_back(e.path());
        }
    }
    std::sort(libs.begin(), libs.end());
    std::vector<uint8_t> input;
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
    return input;
}

std::vector<uint8_t> Text() {
    std::mt19937 rnd(1994);
    std::vector<std::string> words(800);
    for (std::string& w : words) {
        size_t n = 2 + rnd() % 8;
        for (size_t k = 0; k < n; ++k) {
            w += static_cast<char>('a' + rnd() % 26);
        }
    }
    std::vector<uint8_t> text;
    while (text.size() < kInputSize) {
        size_t n = 4 + rnd() % 9;
        for (size_t k = 0; k < n; ++k) {
            const std::string& w = words[rnd() % words.size()];
            text.insert(text.end(), w.begin(), w.end());
            text.push_back(k + 1 < n ? ' ' : '\r');
        }
        text.push_back('\n');
    }
    text.resize(kInputSize);
    return text;
}

std::vector<uint8_t> Bitmaps() {
    std::mt19937 rnd(1995);
    std::vector<uint8_t> image;
    while (image.size() < kInputSize) {
        const size_t width = rnd() % 10 < 7 ? 3 : 4;
        uint8_t pixel[4];
        for (uint8_t& b : pixel) {
            b = static_cast<uint8_t>(rnd());
        }
        for (size_t n = 2 + rnd() % 39; n > 0; --n) {
            image.insert(image.end(), pixel, pixel + width);
        }
        if (rnd() % 10 < 3) {
            for (size_t n = 1 + rnd() % 12; n > 0; --n) {
                image.push_back(static_cast<uint8_t>(rnd()));
            }
        }
    }
    image.resize(kInputSize);
    return image;
}

struct Input {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> packed;
    std::string packed_path;
};

Input Prepare(const TempDir& dir, const char* name, std::vector<uint8_t> bytes) {
    Input in{name, std::move(bytes), {}, {}};
    SzddCompress(in.bytes.data(), in.bytes.size(), 'N', &in.packed);
    in.packed_path = (dir.path() / (std::string(name) + ".BI_")).string();
    std::ofstream(in.packed_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(in.packed.data()),
               static_cast<std::streamsize>(in.packed.size()));
    // libmspack must read back what we wrote, or the figures mean nothing.
    msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
    std::string out = (dir.path() / "check.bin").string();
    bool same = d->decompress(d, in.packed_path.c_str(), out.c_str()) == MSPACK_ERR_OK;
    mspack_destroy_szdd_decompressor(d);
    std::ifstream back(out, std::ios::binary);
    std::vector<uint8_t> expanded((std::istreambuf_iterator<char>(back)), {});
    if (!same || expanded != in.bytes) {
        std::fprintf(stderr, "libmspack does not expand our output of %s to the input\n", name);
        std::exit(1);
    }
    return in;
}

// libmspack through a memory "file system": the input file is the packed
// bytes, the output takes every write and keeps none.
struct MemFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    size_t written = 0;
};

const Input* g_mem_input = nullptr;

mspack_file* MemOpen(mspack_system*, const char*, int mode) {
    auto* file = new MemFile;
    if (mode == MSPACK_SYS_OPEN_READ) {
        file->data = g_mem_input->packed.data();
        file->size = g_mem_input->packed.size();
    }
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
int MemWrite(mspack_file* f, void*, int bytes) {
    reinterpret_cast<MemFile*>(f)->written += static_cast<size_t>(bytes);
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
mspack_system g_mem_system{MemOpen,    MemClose, MemRead, MemWrite, MemSeek, MemTell,
                           MemMessage, MemAlloc, MemFree, MemCopy,  nullptr};

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void OursInMemory(const Input& in, size_t chunk) {
    static SzddBuffers blocks;
    static std::vector<uint8_t> buf;
    buf.resize(chunk);
    SzddReader reader(std::make_unique<SzddMemorySource>(in.packed.data(), in.packed.size()),
                      &blocks);
    size_t total = 0;
    size_t last = 0;
    for (int32_t n; (n = reader.Read(buf.data(), buf.size())) > 0;) {
        last = static_cast<size_t>(n);
        total += last;
    }
    // The length and the last read's bytes, a check that costs nothing.
    if (total != in.bytes.size() ||
        std::memcmp(buf.data(), in.bytes.data() + total - last, last) != 0) {
        Fail("our reader expands wrongly");
    }
}

void PeerInMemory(const Input& in) {
    g_mem_input = &in;
    msszdd_decompressor* d = mspack_create_szdd_decompressor(&g_mem_system);
    if (d->decompress(d, "in", "out") != MSPACK_ERR_OK) {
        Fail("libmspack failed");
    }
    mspack_destroy_szdd_decompressor(d);
}

void OursToFile(const Input& in, const std::string& out) {
    std::vector<uint8_t> buf(64 * 1024);
    std::unique_ptr<SzddReader> reader;
    SzddReader::Open(in.packed_path, &reader);
    FILE* w = std::fopen(out.c_str(), "wb");
    if (reader == nullptr || w == nullptr) {
        Fail("cannot open our files");
    }
    for (int32_t n; (n = reader->Read(buf.data(), buf.size())) > 0;) {
        std::fwrite(buf.data(), 1, static_cast<size_t>(n), w);
    }
    std::fclose(w);
}

void PeerToFile(const Input& in, const std::string& out) {
    msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
    if (d->decompress(d, in.packed_path.c_str(), out.c_str()) != MSPACK_ERR_OK) {
        Fail("libmspack failed");
    }
    mspack_destroy_szdd_decompressor(d);
}

double Seconds(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Spread {
    double min, median, max;
};

Spread Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// Runs the pair `rounds` times in turn and prints one line.
void Pair(const char* label, size_t bytes, int rounds, const std::function<void()>& ours,
          const std::function<void()>& peer) {
    ours();  // warm: pages touched, buffers made
    peer();
    std::vector<double> mine, theirs, ratio;
    for (int r = 0; r < rounds; ++r) {
        double a, b;
        if (r % 2 == 0) {
            a = Seconds(ours);
            b = Seconds(peer);
        } else {
            b = Seconds(peer);
            a = Seconds(ours);
        }
        mine.push_back(bytes / a / 1e6);
        theirs.push_back(bytes / b / 1e6);
        ratio.push_back(a / b);
    }
    Spread m = Of(mine), t = Of(theirs), q = Of(ratio);
    std::printf(
        "%-34s ours %7.0f MB/s (%.0f-%.0f)  libmspack %6.0f MB/s (%.0f-%.0f)  time ours/peer "
        "%.3f (%.3f-%.3f)\n",
        label, m.median, m.min, m.max, t.median, t.min, t.max, q.median, q.min, q.max);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    TempDir dir;
    std::vector<Input> inputs;
    inputs.push_back(Prepare(dir, "program files", ProgramFiles()));
    inputs.push_back(Prepare(dir, "text", Text()));
    inputs.push_back(Prepare(dir, "bitmaps", Bitmaps()));
    std::printf("%d rounds a pair; speeds in expanded bytes a second, median (min-max)\n", rounds);
    for (const Input& in : inputs) {
        std::printf("%s: %zu bytes, compressed to %zu\n", in.name, in.bytes.size(),
                    in.packed.size());
    }
    for (const Input& in : inputs) {
        std::string label = std::string(in.name) + ", in memory, 64 KiB reads";
        Pair(
            label.c_str(), in.bytes.size(), rounds, [&] { OursInMemory(in, 64 * 1024); },
            [&] { PeerInMemory(in); });
        label = std::string(in.name) + ", in memory, 1 KiB reads";
        Pair(
            label.c_str(), in.bytes.size(), rounds, [&] { OursInMemory(in, 1024); },
            [&] { PeerInMemory(in); });
        const std::string ours = (dir.path() / "ours.bin").string();
        const std::string peer = (dir.path() / "peer.bin").string();
        label = std::string(in.name) + ", file to file";
        Pair(
            label.c_str(), in.bytes.size(), rounds, [&] { OursToFile(in, ours); },
            [&] { PeerToFile(in, peer); });
    }
    return 0;
}
