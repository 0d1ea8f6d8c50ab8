// The cost of calling into the runtime through a bound client slot, against a call of the same
// function through a plain function pointer. The function is FreeEngineMemory with a null block,
// which the binder stores in slot 2 of every client table exactly as it stores command entries.

#include <benchmark/benchmark.h>

#include <vector>

#include "gen/command_tables.h"
#include "host/binding/command_binder.h"
#include "base/engine_memory.h"
#include "gen/client_commands.h"

namespace {

using FreeFn = void (*)(void*);

std::vector<orv::host::EntryWord>& BoundProgramTable() {
    static std::vector<orv::host::EntryWord> table = [] {
        std::vector<orv::host::EntryWord> t(orv::kCommandTableWords, 0);
        t[0] = 2;
        t[1] = orv::kCommandCount;
        orv::host::CommandBinder binder(orv::gen::CommandTables());
        binder.BindProgramImportTable(t.data(), true);
        return t;
    }();
    return table;
}

void DirectFunctionPointer(benchmark::State& state) {
    FreeFn fn = &orv::FreeEngineMemory;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn);  // keeps the call indirect
        fn(nullptr);
    }
}
BENCHMARK(DirectFunctionPointer);

void BoundClientSlot(benchmark::State& state) {
    orv::host::EntryWord* table = BoundProgramTable().data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table);  // the slot is read from the table on every call
        reinterpret_cast<FreeFn>(table[orv::client::kFreeFunctionSlot])(nullptr);
    }
}
BENCHMARK(BoundClientSlot);

void TypedClientCall(benchmark::State& state) {
    orv::host::EntryWord* table = BoundProgramTable().data();
    orv::client::CommandCells cells(table + orv::host::kFirstCommandSlot, table + orv::client::kFreeFunctionSlot);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table);
        cells.Free(nullptr);
    }
}
BENCHMARK(TypedClientCall);

// A command through a bound slot: the bare entry (bind flags 1) against its thread-safe stub around
// the same bare entry (bind flags 9), uncontended. The command is GetShutdownFlag, whose work is
// one load, so the difference is the stub's lock take and release.
void CommandThroughSlot(benchmark::State& state, orv::host::EntryWord flags) {
    std::vector<orv::host::EntryWord> table(orv::kCommandTableWords, 0);
    table[0] = flags;
    table[1] = orv::kCommandCount;
    orv::host::CommandBinder binder(orv::gen::CommandTables());
    binder.BindProgramImportTable(table.data(), true);
    orv::client::CommandCells cmd(table.data() + orv::host::kFirstCommandSlot, table.data() + orv::client::kFreeFunctionSlot);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.data());
        benchmark::DoNotOptimize(cmd.GetShutdownFlag());
    }
}
BENCHMARK_CAPTURE(CommandThroughSlot, Bare, 1);
BENCHMARK_CAPTURE(CommandThroughSlot, ThreadSafeStub, 9);

}  // namespace

BENCHMARK_MAIN();
