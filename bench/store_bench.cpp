// The subject index at its largest (32 767 entries): Add and Find the
// straightforward way (a linear scan, kept here only for comparison) and the
// table's own way, and Save and Load of the full index file.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/files/memory_file_system.h"
#include "store/raw_file.h"
#include "store/subject_index.h"
#include "tests/support/temp_dir.h"

namespace {

// Times Add and Find over one shared list of entries, for a linear table and for SubjectIndex,
// then times SubjectIndex's Save and Load through a RawFile, once on disk and once over a
// MemoryFileSystem. Both tables see the same subjects in the same order. The Add benchmarks build
// a new table in each iteration, while the Find and Load ones prepare their data before the timed
// loop. An iteration of Add or Find covers the whole list, and the items-processed figure brings
// that back to single calls.
constexpr int kEntries = kIndexMaxEntries;

const std::vector<IndexEntry>& Entries() {
    static const std::vector<IndexEntry> entries = [] {
        std::vector<IndexEntry> v(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            v[i].SetSubject(("Clipping number " + std::to_string(i)).c_str());
            v[i].SetTypeName("CF_TEXT");
            // Offsets run from 0 to 32766 * 60 = 1965960, so they fit 32 bits and can't be
            // mistaken for the -1 that LinearIndex::Find returns when nothing matches.
            v[i].Offset = i * 60;
        }
        return v;
    }();
    return entries;
}

// A table that scans every entry and grows by copying in steps of 50.
class LinearIndex {
  public:
    // Returns 1 when the entry is stored and 0 when its subject is already there, leaving the
    // table as it was. Filling it with 32767 distinct subjects takes about 537 million string
    // compares.
    int Add(const IndexEntry& entry) {
        for (int i = 0; i < count_; ++i) {
            if (std::strcmp(entries_[i].Subject, entry.Subject) == 0) {
                return 0;
            }
        }
        // The old entries are copied before the new array replaces them. A full load of 32767
        // entries grows the table 655 times, from 50 places to 32800.
        if (count_ == capacity_) {
            auto grown = std::make_unique<IndexEntry[]>(capacity_ + 50);
            for (int i = 0; i < capacity_; ++i) {
                grown[i] = entries_[i];
            }
            entries_ = std::move(grown);
            capacity_ += 50;
        }
        entries_[count_++] = entry;
        return 1;
    }
    int32_t Find(const char* subject) const {
        int32_t answer = -1;
        // The scan does not stop at a match, so a hit costs as much as a miss. Add refuses
        // repeated subjects, so at most one entry can match.
        for (int i = 0; i < count_; ++i) {
            if (std::strcmp(entries_[i].Subject, subject) == 0) {
                answer = entries_[i].Offset;
            }
        }
        return answer;
    }

  private:
    int count_ = 0;
    int capacity_ = 50;
    std::unique_ptr<IndexEntry[]> entries_ = std::make_unique<IndexEntry[]>(50);
};

void BM_AddLinear(benchmark::State& state) {
    for (auto _ : state) {
        LinearIndex index;
        for (const IndexEntry& e : Entries()) {
            benchmark::DoNotOptimize(index.Add(e));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
// The work grows with the square of the entry count, so the pass is fixed at one instead of being
// repeated to fill the library's minimum time.
BENCHMARK(BM_AddLinear)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AddHashed(benchmark::State& state) {
    for (auto _ : state) {
        SubjectIndex index;
        for (const IndexEntry& e : Entries()) {
            benchmark::DoNotOptimize(index.Add(e));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_AddHashed)->Unit(benchmark::kMillisecond);

void BM_FindLinear(benchmark::State& state) {
    LinearIndex index;
    for (const IndexEntry& e : Entries()) {
        index.Add(e);
    }
    for (auto _ : state) {
        for (const IndexEntry& e : Entries()) {
            benchmark::DoNotOptimize(index.Find(e.Subject));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FindLinear)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FindHashed(benchmark::State& state) {
    SubjectIndex index;
    for (const IndexEntry& e : Entries()) {
        index.Add(e);
    }
    for (auto _ : state) {
        for (const IndexEntry& e : Entries()) {
            benchmark::DoNotOptimize(index.Find(e.Subject));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FindHashed)->Unit(benchmark::kMillisecond);

void Fill(SubjectIndex& index) {
    for (const IndexEntry& e : Entries()) {
        index.Add(e);
    }
}

// Save on disk: temporary file, fsync, rename.
void BM_SaveFile(benchmark::State& state) {
    // Declared before the file, so the directory is destroyed after it.
    TempDir dir;
    RawFile file(dir.File("vault.NDX").c_str());
    SubjectIndex index;
    for (auto _ : state) {
        state.PauseTiming();
        // Filling runs with the clock stopped, so that the figure covers Save alone.
        Fill(index);
        state.ResumeTiming();
        benchmark::DoNotOptimize(index.Save(file));
    }
    state.counters["bytes"] = static_cast<double>(file.Length());
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state) {
    TempDir dir;
    RawFile file(dir.File("vault.NDX").c_str());
    SubjectIndex index;
    Fill(index);
    index.Save(file);
    for (auto _ : state) {
        index.Load(file);
        benchmark::DoNotOptimize(index.Count());
    }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

// The same two without the disk: what the format code itself costs.
void BM_SaveMemory(benchmark::State& state) {
    // The RawFile is given this object's address, so it is declared first and outlives the file.
    MemoryFileSystem io;
    RawFile file("vault.NDX", &io);
    SubjectIndex index;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(index);
        state.ResumeTiming();
        benchmark::DoNotOptimize(index.Save(file));
    }
}
BENCHMARK(BM_SaveMemory)->Unit(benchmark::kMillisecond);

void BM_LoadMemory(benchmark::State& state) {
    MemoryFileSystem io;
    RawFile file("vault.NDX", &io);
    SubjectIndex index;
    Fill(index);
    index.Save(file);
    for (auto _ : state) {
        index.Load(file);
        benchmark::DoNotOptimize(index.Count());
    }
}
BENCHMARK(BM_LoadMemory)->Unit(benchmark::kMillisecond);

}  // namespace
