// Making and killing entities through the record heap: 1,000 pivots made and killed in turn, the
// churn of a program's bullets or particles, which the heap serves from the free blocks of the
// chunks it keeps; and 100,000 pivots made and all killed, the making and the killing timed apart,
// with the memory the record heap holds (in MiB) and the process's resident memory at the peak and
// after the kill.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/record_arena.h"
#include "bench/support/engine_start.h"
#include "scene/entities/entity_record.h"

namespace {

using namespace orv;

constexpr double kMiB = 1024.0 * 1024.0;

// The process's resident memory in MiB, from the kernel's page counts.
double ResidentMiB() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0.0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    return read == 2 ? static_cast<double>(resident) * 4096.0 / kMiB : 0.0;
}

bool MakePivots(std::vector<scene::EntityRecord*>& pivots, std::size_t count) {
    pivots.clear();
    for (std::size_t i = 0; i < count; ++i) {
        scene::EntityRecord* pivot = scene::CreatePivot(nullptr);
        if (pivot == nullptr) return false;
        pivots.push_back(pivot);
    }
    return true;
}

void KillPivots(std::vector<scene::EntityRecord*>& pivots) {
    for (scene::EntityRecord* pivot : pivots) scene::DestroyEnt(*pivot);
    pivots.clear();
}

void RecordHeap_PivotChurn(benchmark::State& state) {
    if (!bench::StartEngine(64, 64)) {
        state.SkipWithError("no DX window");
        return;
    }
    constexpr std::size_t kCount = 1000;
    std::vector<scene::EntityRecord*> pivots;
    pivots.reserve(kCount);
    for (auto _ : state) {
        if (!MakePivots(pivots, kCount)) {
            state.SkipWithError("no pivot");
            return;
        }
        KillPivots(pivots);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(RecordHeap_PivotChurn)->Unit(benchmark::kMicrosecond);

// 100,000 pivots made and all killed in each iteration; argument 0 times the making, 1 the killing.
// After a kill that gave chunks back, the next making has the kernel back their pages again.
void RecordHeap_MakeAndKill100k(benchmark::State& state) {
    if (!bench::StartEngine(64, 64)) {
        state.SkipWithError("no DX window");
        return;
    }
    constexpr std::size_t kCount = 100000;
    const bool timeKill = state.range(0) == 1;
    std::vector<scene::EntityRecord*> pivots;
    pivots.reserve(kCount);
    double heapPeak = 0.0;
    double heapAfter = 0.0;
    double residentPeak = 0.0;
    double residentAfter = 0.0;
    for (auto _ : state) {
        if (timeKill) state.PauseTiming();
        if (!MakePivots(pivots, kCount)) {
            state.SkipWithError("no pivot");
            return;
        }
        if (!timeKill) state.PauseTiming();
        heapPeak = static_cast<double>(RecordHeapCommittedBytes()) / kMiB;
        residentPeak = ResidentMiB();
        if (timeKill) state.ResumeTiming();
        KillPivots(pivots);
        if (timeKill) state.PauseTiming();
        heapAfter = static_cast<double>(RecordHeapCommittedBytes()) / kMiB;
        residentAfter = ResidentMiB();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["heap_peak_MiB"] = heapPeak;
    state.counters["heap_after_MiB"] = heapAfter;
    state.counters["rss_peak_MiB"] = residentPeak;
    state.counters["rss_after_MiB"] = residentAfter;
}
BENCHMARK(RecordHeap_MakeAndKill100k)->ArgName("kill")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
