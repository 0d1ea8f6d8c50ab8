// The cost of the validating entry: one float command with one handle argument, called through a
// bound client slot as a bare entry, as a validating entry with a strict check, as one with a
// quiet probe, and as a thread-safe stub (uncontended) around the bare and the validating entry;
// and, for reference, the bare function through a plain function pointer. The
// command comes from the small test catalogue (tests/fixtures/mini_catalogue.txt).

#include <benchmark/benchmark.h>

#include <vector>

#include "gen/command_tables.h"
#include "gen/commands/mini.h"
#include "gen/commands/numbers.h"
#include "host/binding/command_binder.h"
#include "host/binding/object_header.h"
#include "gen/client_commands.h"

namespace {

struct Plugin {
    orv::host::ObjectHeader header{orv::host::HandleType::Plugin, this};
};

void CallThroughSlot(benchmark::State& state, orv::host::EntryWord flags) {
    std::vector<orv::host::EntryWord> table(orv::kCommandTableWords, 0);
    table[0] = flags;
    table[1] = orv::kCommandCount;
    orv::host::CommandBinder binder(orv::gen::CommandTables());
    binder.BindProgramImportTable(table.data(), true);
    orv::client::CommandCells cmd(table.data() + orv::host::kFirstCommandSlot, table.data() + orv::host::kFreeFunctionSlot);
    Plugin plugin;
    auto handle = reinterpret_cast<std::uintptr_t>(&plugin);
    float x = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x = cmd.ScaleValue(handle, x) * 0.5f);
    }
}

void PlainFunctionPointer(benchmark::State& state) {
    auto fn = &orv::cmd::ScaleValue;
    Plugin plugin;
    auto handle = reinterpret_cast<std::uintptr_t>(&plugin);
    float x = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn);
        benchmark::DoNotOptimize(x = fn(handle, x) * 0.5f);
    }
}
BENCHMARK(PlainFunctionPointer);
BENCHMARK_CAPTURE(CallThroughSlot, Bare, 1);
BENCHMARK_CAPTURE(CallThroughSlot, ValidatingStrictCheck, 2);
BENCHMARK_CAPTURE(CallThroughSlot, ValidatingQuietProbe, 4);
BENCHMARK_CAPTURE(CallThroughSlot, ThreadSafeStubOverBare, 9);
BENCHMARK_CAPTURE(CallThroughSlot, ThreadSafeStubOverValidating, 10);

}  // namespace

BENCHMARK_MAIN();
