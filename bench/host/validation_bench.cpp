// The cost of the validating entries against the bare entry, on commands of the small test
// catalogue (tests/fixtures/mini_catalogue.txt) called through a bound client slot: ScaleValue,
// whose entry checks one handle ("plugin"), and MixThree, whose entry checks three ("plugin",
// "entity", "camera" with null allowed), each as the bare entry (bind flags 1), the validating
// entry with strict checks (flags 2) and with quiet probes (flags 4), while 1,000 and 1,000,000
// records are live. The thread-safe stubs (uncontended) around the bare and the validating entry,
// and the bare function through a plain function pointer, for reference.
//
// Run: build/bench/validation_bench
// (10 repetitions in random interleaving, aggregates only; add --benchmark_filter=... to narrow.)
// Compare the medians of one run: Strict/live:N and Quiet/live:N against Bare/live:N.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/validation_support.h"
#include "gen/client_commands.h"
#include "gen/command_tables.h"
#include "gen/commands/mini.h"
#include "host/binding/command_binder.h"
#include "host/binding/object_header.h"
#include "tests/support/engine/bound_table.h"

namespace {

using orv::host::HandleType;
using orv::host::ObjectHeader;

struct Plugin {
    ObjectHeader header{HandleType::Plugin, this};
};
// A camera passes both "entity" and "camera".
struct Camera {
    ObjectHeader entity{HandleType::Entity, this};
    ObjectHeader kind{HandleType::Camera, this};
};

template <class T>
std::uintptr_t H(T& record) {
    return reinterpret_cast<std::uintptr_t>(&record);
}

// Each call's result feeds the next call's argument, as a program's statements depend on each other.
void OneHandle(benchmark::State& state, orv::host::EntryWord flags) {
    Plugin plugin;
    orv::test::BoundTable bound(flags);
    orv::client::CommandCells cmd = bound.Cells();
    orv::bench::LivePopulation population(static_cast<std::size_t>(state.range(0)));
    const std::uintptr_t handle = H(plugin);
    float x = 1.0f;
    for (auto _ : state) benchmark::DoNotOptimize(x = cmd.ScaleValue(handle, x) * 0.5f);
    if (x != 1.0f) state.SkipWithError("a check failed");
}
BENCHMARK_CAPTURE(OneHandle, Bare, orv::host::kBindBare)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(OneHandle, Strict, orv::host::kBindValidating)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(OneHandle, Quiet, orv::host::kBindQuietProbes)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(OneHandle, ThreadSafeStubOverBare, orv::host::kBindThreadSafe | orv::host::kBindBare)
    ->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(OneHandle, ThreadSafeStubOverStrict, orv::host::kBindThreadSafe | orv::host::kBindValidating)
    ->Apply(orv::bench::LiveRecordArgs);

void ThreeHandles(benchmark::State& state, orv::host::EntryWord flags) {
    Plugin plugin;
    Camera camera;
    orv::test::BoundTable bound(flags);
    orv::client::CommandCells cmd = bound.Cells();
    orv::bench::LivePopulation population(static_cast<std::size_t>(state.range(0)));
    const std::uintptr_t a = H(plugin), b = H(camera);
    float x = 1.0f;
    for (auto _ : state) benchmark::DoNotOptimize(x = cmd.MixThree(a, b, b, x) * 0.5f);
    if (x != 1.0f) state.SkipWithError("a check failed");
}
BENCHMARK_CAPTURE(ThreeHandles, Bare, orv::host::kBindBare)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(ThreeHandles, Strict, orv::host::kBindValidating)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(ThreeHandles, Quiet, orv::host::kBindQuietProbes)->Apply(orv::bench::LiveRecordArgs);

// Independent calls: nothing waits for a result, so the loop shows the entries' own work.
void OneHandleIndependent(benchmark::State& state, orv::host::EntryWord flags) {
    Plugin plugin;
    orv::test::BoundTable bound(flags);
    orv::client::CommandCells cmd = bound.Cells();
    orv::bench::LivePopulation population(static_cast<std::size_t>(state.range(0)));
    const std::uintptr_t handle = H(plugin);
    for (auto _ : state) benchmark::DoNotOptimize(cmd.ScaleValue(handle, 1.0f));
}
BENCHMARK_CAPTURE(OneHandleIndependent, Bare, orv::host::kBindBare)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(OneHandleIndependent, Strict, orv::host::kBindValidating)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(OneHandleIndependent, Quiet, orv::host::kBindQuietProbes)->Apply(orv::bench::LiveRecordArgs);

void ThreeHandlesIndependent(benchmark::State& state, orv::host::EntryWord flags) {
    Plugin plugin;
    Camera camera;
    orv::test::BoundTable bound(flags);
    orv::client::CommandCells cmd = bound.Cells();
    orv::bench::LivePopulation population(static_cast<std::size_t>(state.range(0)));
    const std::uintptr_t a = H(plugin), b = H(camera);
    for (auto _ : state) benchmark::DoNotOptimize(cmd.MixThree(a, b, b, 1.0f));
}
BENCHMARK_CAPTURE(ThreeHandlesIndependent, Bare, orv::host::kBindBare)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(ThreeHandlesIndependent, Strict, orv::host::kBindValidating)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(ThreeHandlesIndependent, Quiet, orv::host::kBindQuietProbes)->Apply(orv::bench::LiveRecordArgs);

void PlainFunctionPointer(benchmark::State& state) {
    auto fn = &orv::cmd::ScaleValue;
    Plugin plugin;
    auto handle = H(plugin);
    float x = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn);
        benchmark::DoNotOptimize(x = fn(handle, x) * 0.5f);
    }
}
BENCHMARK(PlainFunctionPointer);

}  // namespace

int main(int argc, char** argv) { return orv::bench::RunInterleaved(argc, argv); }
