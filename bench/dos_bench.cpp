// The DOS environment: the target check's canonical expansion, mapping a DOS
// path onto the real drive map (an exact name, and a name that differs in
// case in a directory of 1000 entries), and the copy engine's loop of
// 1024-byte chunks from a source to a new file, real and in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos_path.h"
#include "platform/posix/posix_dos_environment.h"
#include "platform/headless/dos/memory_dos_environment.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_CanonicalDosPath(benchmark::State& state) {
    const std::string text = "c:\\program\\applications\\..\\sub.directory\\app\\";
    for (auto _ : state) {
        benchmark::DoNotOptimize(CanonicalDosPath(text));
    }
}
BENCHMARK(BM_CanonicalDosPath);

// A drive D: whose directory APP holds 1000 files and SETUP.EXE.
struct BigDrive {
    TempDir dir;
    std::unique_ptr<PosixDosEnvironment> env;
    BigDrive() {
        std::filesystem::create_directories(dir.File("d/APP"));
        std::filesystem::create_directories(dir.File("devices"));
        std::filesystem::create_directory_symlink(dir.File("d"), dir.File("devices/d:"));
        for (int i = 0; i < 1000; ++i) {
            WriteFileBytes(dir.File("d/APP/FILE" + std::to_string(i) + ".DAT"), "");
        }
        WriteFileBytes(dir.File("d/APP/Setup.exe"), "");
        env =
            std::make_unique<PosixDosEnvironment>(dir.File("devices"), dir.File("d/APP/Setup.exe"));
    }
};

void BM_LinuxPath(benchmark::State& state) {
    BigDrive drive;
    const std::string path = state.range(0) == 0 ? "D:\\APP\\Setup.exe" : "D:\\APP\\SETUP.EXE";
    for (auto _ : state) {
        benchmark::DoNotOptimize(drive.env->LinuxPath(path));
    }
}
BENCHMARK(BM_LinuxPath)->Arg(0)->Arg(1)->ArgName("case_differs");

// N new files made one after another in one folder, as a copy does.
void BM_CreateManyNewFiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<TempDir>();
        auto env = std::make_unique<PosixDosEnvironment>(dir->File("devices"), dir->File("install"));
        env->MakeDirectory("C:\\APP");
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<DosOutputFile> file;
            if (env->Create("C:\\APP\\FILE" + std::to_string(i) + ".DAT", &file)) {
                file->Commit();
            }
        }
        state.PauseTiming();
        env.reset();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateManyNewFiles)->Arg(1000)->Arg(16380)->Unit(benchmark::kMillisecond);

void Copy(DosEnvironment& env, int64_t size, benchmark::State& state) {
    uint8_t buf[1024];
    for (auto _ : state) {
        std::unique_ptr<ReadStream> source;
        std::unique_ptr<DosOutputFile> dest;
        env.OpenForReading("C:\\SRC.DAT", &source);
        env.Create("C:\\DST.DAT", &dest);
        long n;
        while ((n = source->Read(buf, sizeof buf)) > 0) {
            dest->Write(buf, static_cast<size_t>(n));
        }
        dest->Commit();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

constexpr int64_t kCopySize = 1 << 20;

void BM_CopyReal(benchmark::State& state) {
    TempDir dir;
    PosixDosEnvironment env(dir.File("devices"), dir.File("install"));
    std::unique_ptr<DosOutputFile> file;
    env.Create("C:\\SRC.DAT", &file);
    std::string bytes(kCopySize, 'x');
    file->Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    file->Commit();
    file.reset();
    Copy(env, kCopySize, state);
}
BENCHMARK(BM_CopyReal)->Unit(benchmark::kMillisecond);

void BM_CopyInMemory(benchmark::State& state) {
    MemoryDosEnvironment env;
    env.AddFile("C:\\SRC.DAT", std::string(kCopySize, 'x'));
    Copy(env, kCopySize, state);
}
BENCHMARK(BM_CopyInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
