// The cost of calling into the runtime through a bound client slot, against a call of the same
// function through a plain function pointer. The function is FreeEngineMemory with a null block,
// which the binder stores in slot 2 of every client table exactly as it stores command entries.

#include <benchmark/benchmark.h>

#include <vector>

#include "host/command_binder.h"
#include "host/engine_memory.h"
#include "orrivane/client_commands.h"

namespace {

using FreeFn = void (*)(void*);

std::vector<orv::EntryWord>& BoundProgramTable() {
    static std::vector<orv::EntryWord> table = [] {
        std::vector<orv::EntryWord> t(orv::kCommandTableWords, 0);
        t[0] = 2;
        t[1] = orv::kCommandCount;
        orv::CommandBinder binder(orv::RuntimeCommandTables());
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
    orv::EntryWord* table = BoundProgramTable().data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table);  // the slot is read from the table on every call
        reinterpret_cast<FreeFn>(table[orv::client::kFreeFunctionSlot])(nullptr);
    }
}
BENCHMARK(BoundClientSlot);

void TypedClientCall(benchmark::State& state) {
    orv::EntryWord* table = BoundProgramTable().data();
    orv::client::CommandCells cells(table + orv::kFirstCommandSlot, table + orv::client::kFreeFunctionSlot);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table);
        cells.Free(nullptr);
    }
}
BENCHMARK(TypedClientCall);

}  // namespace

BENCHMARK_MAIN();
