// The cost of calling into the runtime through a bound client slot, against a call of the same
// function through a plain function pointer. The function is FreeEngineMemory with a null block,
// which the binder stores in slot 2 of every client table exactly as it stores command entries.
// Then engine commands with handle checks, as bare entries and as validating entries (strict checks
// and quiet probes) while 1,000 and 1,000,000 records are live: GetBankSize checks one handle,
// CopyBank two (no engine command checks more; bench/host/validation_bench.cpp has three). Those call
// with the same handles every time; BankSizeManyHandles calls GetBankSize on 100,000 different
// banks in a shuffled order while a million records are live, so that the checks meet handles
// that no cache holds.
//
// Run: build/bench/command_call_bench
// (10 repetitions in random interleaving, aggregates only; the end of the output gives each
// validating entry's median against its bare entry's from the same run.)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/engine_memory.h"
#include "bench/support/validation_support.h"
#include "gen/client_commands.h"
#include "gen/command_tables.h"
#include "gen/commands/banks.h"
#include "host/binding/command_binder.h"
#include "tests/support/engine/bound_table.h"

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
    orv::client::CommandCells cmd(table.data() + orv::host::kFirstCommandSlot,
                                  table.data() + orv::client::kFreeFunctionSlot);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.data());
        benchmark::DoNotOptimize(cmd.GetShutdownFlag());
    }
}
BENCHMARK_CAPTURE(CommandThroughSlot, Bare, orv::host::kBindBare);
BENCHMARK_CAPTURE(CommandThroughSlot, ThreadSafeStub, orv::host::kBindThreadSafe | orv::host::kBindBare);

// GetBankSize through a bound slot: bare (flags 1), strict checks (2), quiet probes (4).
void BankSizeOneHandle(benchmark::State& state, orv::host::EntryWord flags) {
    const std::uintptr_t bank = orv::cmd::MakeBank(16);
    orv::test::BoundTable bound(flags);
    orv::client::CommandCells cmd = bound.Cells();
    orv::bench::LivePopulation population(static_cast<std::size_t>(state.range(0)));
    std::int32_t sum = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sum += cmd.GetBankSize(bank));
    orv::cmd::KillBank(bank);
    if (sum == 0) state.SkipWithError("a check failed");
}
BENCHMARK_CAPTURE(BankSizeOneHandle, Bare, orv::host::kBindBare)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(BankSizeOneHandle, Strict, orv::host::kBindValidating)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(BankSizeOneHandle, Quiet, orv::host::kBindQuietProbes)->Apply(orv::bench::LiveRecordArgs);

// CopyBank of no bytes between two banks: two handle checks ("memory", and "memory" with null
// allowed) around a command that does little.
void CopyBankTwoHandles(benchmark::State& state, orv::host::EntryWord flags) {
    const std::uintptr_t from = orv::cmd::MakeBank(16), to = orv::cmd::MakeBank(16);
    orv::test::BoundTable bound(flags);
    orv::client::CommandCells cmd = bound.Cells();
    orv::bench::LivePopulation population(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bound.table.data());
        cmd.CopyBank(from, 0, to, 0, 0);
    }
    orv::cmd::KillBank(from);
    orv::cmd::KillBank(to);
}
BENCHMARK_CAPTURE(CopyBankTwoHandles, Bare, orv::host::kBindBare)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(CopyBankTwoHandles, Strict, orv::host::kBindValidating)->Apply(orv::bench::LiveRecordArgs);
BENCHMARK_CAPTURE(CopyBankTwoHandles, Quiet, orv::host::kBindQuietProbes)->Apply(orv::bench::LiveRecordArgs);

// 100,000 banks made among 900,000 other live records (nine after each bank, so that banks and
// other records alternate in memory and in the registry), and the banks' handles in a shuffled
// order.
class ShuffledBanks {
 public:
    static constexpr std::size_t kBanks = 100000, kLive = 1000000;

    ShuffledBanks() {
        const std::size_t before = orv::host::LiveRecordCount();
        const std::size_t others = kLive > before + kBanks ? (kLive - before - kBanks) / kBanks : 0;
        handles_.reserve(kBanks);
        for (std::size_t i = 0; i < kBanks; ++i) {
            handles_.push_back(orv::cmd::MakeBank(16));
            population_.Add(others);
        }
        std::shuffle(handles_.begin(), handles_.end(), std::mt19937_64(54));
    }
    ~ShuffledBanks() {
        for (std::uintptr_t bank : handles_) orv::cmd::KillBank(bank);
    }
    ShuffledBanks(const ShuffledBanks&) = delete;
    ShuffledBanks& operator=(const ShuffledBanks&) = delete;

    const std::vector<std::uintptr_t>& handles() const { return handles_; }

 private:
    std::vector<std::uintptr_t> handles_;
    orv::bench::LivePopulation population_;
};

// GetBankSize on the shuffled banks, each call a different bank: bare, strict checks, quiet probes.
void BankSizeManyHandles(benchmark::State& state, orv::host::EntryWord flags) {
    const ShuffledBanks banks;
    orv::test::BoundTable bound(flags);
    orv::client::CommandCells cmd = bound.Cells();
    const std::uintptr_t* handles = banks.handles().data();
    const std::size_t count = banks.handles().size();
    std::size_t next = 0;
    std::int32_t sum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sum += cmd.GetBankSize(handles[next]));
        if (++next == count) next = 0;
    }
    if (sum == 0) state.SkipWithError("a check failed");
}
BENCHMARK_CAPTURE(BankSizeManyHandles, Bare, orv::host::kBindBare);
BENCHMARK_CAPTURE(BankSizeManyHandles, Strict, orv::host::kBindValidating);
BENCHMARK_CAPTURE(BankSizeManyHandles, Quiet, orv::host::kBindQuietProbes);

}  // namespace

int main(int argc, char** argv) { return orv::bench::RunInterleaved(argc, argv); }
