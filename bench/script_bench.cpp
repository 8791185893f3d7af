// Loading and writing an install script with the most files a list holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "script/script_io.h"
#include "script/script_types.h"
#include "tests/support/temp_dir.h"

namespace {

// The static's initializer registers the types on the first call only. Benchmarks that read or
// write a script come through here first, so each works when it is run alone by a filter.
const TypeRegistry& Types() {
    static const bool registered = [] {
        RegisterScriptTypes();
        return true;
    }();
    (void)registered;
    return Registry();
}

// A script with `files` files over three disks, as a product would have.
std::unique_ptr<ScriptRoot> BigRoot(int files) {
    auto root = std::make_unique<ScriptRoot>();
    root->BannerTitle = "Benchmark Product";
    root->TargetDir = "C:\\BENCH";
    // Replaces the list while it is still empty; done after the inserts, it would drop the files.
    root->Files = FileList(100, 100, false);
    for (int d = 1; d <= 3; ++d) {
        std::string id = "DISK" + std::to_string(d);
        root->Disks.Insert(std::make_unique<ScriptDisk>(id, "Disk " + std::to_string(d)));
    }
    for (int i = 0; i < files; ++i) {
        char name[16];
        // Five digits keep the names in ascending order as they are made, F00000.DL_ to F16379.DL_
        // for 16380 files; ten characters and the NUL fit the buffer.
        std::snprintf(name, sizeof name, "F%05d.DL_", i);
        auto f = std::make_unique<ScriptFile>();
        f->SourceName = name;
        f->Description = std::string("Copying library ") + name;
        // Files go round the disks: 0 to DISK1, 1 to DISK2, 2 to DISK3, 3 to DISK1 again. The ids
        // must match those inserted above.
        f->DiskId = "DISK" + std::to_string(1 + i % 3);
        f->SourceSubdir = "LIB";
        f->Size = 10000 + i;
        f->Group = static_cast<int16_t>(210 + i % 4);
        f->DestKind = 310;
        f->DestSubdir = "SYSTEM";
        root->Files.Insert(std::move(f));
    }
    return root;
}

const std::string& BigScriptBytes() {
    // Built once, on first use, and shared by both reading benchmarks. The fixed clock keeps the
    // time of the run out of the bytes.
    static const std::string bytes = [] {
        Types();
        auto root = BigRoot(16380);
        FixedClock clock(LocalTime{1994, 6, 15, 14, 30, 0});
        std::string out;
        WriteScriptBytes(*root, ScriptString("A:\\"), clock, &out);
        return out;
    }();
    return bytes;
}

void BM_LoadScriptFile16380(benchmark::State& state) {
    const std::string& bytes = BigScriptBytes();
    const TempDir dir;
    const std::string path = dir.File("INSTALL.INF");
    WriteFileBytes(path, bytes);
    for (auto _ : state) {
        ScriptReadResult r = ReadScriptFile(path, Types());
        // A failed or short load would give a flattering time, so it is reported as an error;
        // SkipWithError does not leave the loop, hence the break.
        if (!r.Ok() || r.Script->Files.Count() != 16380) {
            state.SkipWithError("script did not load");
            break;
        }
        benchmark::DoNotOptimize(r.Script.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadScriptFile16380)->Unit(benchmark::kMillisecond);

void BM_ReadScriptBytes16380(benchmark::State& state) {
    const std::string& bytes = BigScriptBytes();
    for (auto _ : state) {
        // The same bytes without the file, so the gap to the benchmark above is the file's share.
        // Freeing the script is timed in both.
        ScriptReadResult r = ReadScriptBytes(bytes, Types());
        benchmark::DoNotOptimize(r.Script.get());
    }
}
BENCHMARK(BM_ReadScriptBytes16380)->Unit(benchmark::kMillisecond);

void BM_WriteScript16380(benchmark::State& state) {
    Types();
    auto root = BigRoot(16380);
    FixedClock clock(LocalTime{1994, 6, 15, 14, 30, 0});
    for (auto _ : state) {
        // The script is built once outside the loop, but the output starts empty each pass, so
        // growing the string is part of the time.
        std::string out;
        WriteScriptBytes(*root, ScriptString("A:\\"), clock, &out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteScript16380)->Unit(benchmark::kMillisecond);

void BM_BuildSortedFileList16380(benchmark::State& state) {
    for (auto _ : state) {
        // Times making and freeing the 16380 entries and their strings too, not just the inserts.
        auto root = BigRoot(16380);
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_BuildSortedFileList16380)->Unit(benchmark::kMillisecond);

}  // namespace
