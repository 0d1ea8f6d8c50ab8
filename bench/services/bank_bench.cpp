// Bank pokes and peeks against memcpy on a plain buffer of the same size, in the same run.
// Sequential 4-byte values (PokeInt / PeekInt through the bare entries, and through the validating
// entries of a bound program table that check the bank handle on every call) over banks of 64 KB
// (one chunk), 4 MB (8 chunks) and 64 MB (128 chunks); one value at the start of a 64 KB bank
// against the last value of banks of 1 MB, 64 MB and 512 MB (1,024 chunks), which shows whether
// locating an offset depends on the bank's size; and 64 KB blocks (CopyPtrToBank /
// CopyBankToPtr) over a 64 MB bank.
//
// Every bank and buffer is written before timing starts, so neither side pays for first touches
// of fresh pages. The repetitions run interleaved (bench/support/interleaved_main.cpp).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/validating_cells.h"
#include "gen/client_commands.h"
#include "gen/commands/banks.h"
#include "host/binding/command_binder.h"
#include "services/banks/bank.h"

namespace {

constexpr std::int32_t kBlock = 64 * 1024;

using orv::bench::ValidatingCells;

// A bank of `size` bytes whose every page has been written.
std::uintptr_t TouchedBank(std::int32_t size) {
    std::uintptr_t bank = orv::cmd::MakeBank(size);
    std::vector<std::uint8_t> block(kBlock, 0x5A);
    for (std::int32_t offset = 0; offset < size; offset += kBlock)
        orv::cmd::CopyPtrToBank(bank, block.data(), offset, kBlock);
    return bank;
}

void SetCounters(benchmark::State& state, std::int64_t bytes, std::int64_t items) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * items);
}

// --- 4-byte values ---

void PokeInt_Bank(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::uintptr_t bank = TouchedBank(size);
    for (auto _ : state)
        for (std::int32_t offset = 0; offset < size; offset += 4) orv::cmd::PokeInt(bank, offset, offset);
    benchmark::DoNotOptimize(orv::cmd::PeekInt(bank, size - 4));
    orv::cmd::KillBank(bank);
    SetCounters(state, size, size / 4);
}
BENCHMARK(PokeInt_Bank)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PokeInt_ValidatingEntry(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    orv::client::CommandCells cmd = ValidatingCells();
    std::uintptr_t bank = TouchedBank(size);
    for (auto _ : state)
        for (std::int32_t offset = 0; offset < size; offset += 4) cmd.PokeInt(bank, offset, offset);
    benchmark::DoNotOptimize(cmd.PeekInt(bank, size - 4));
    orv::cmd::KillBank(bank);
    SetCounters(state, size, size / 4);
}
BENCHMARK(PokeInt_ValidatingEntry)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PokeInt_Memcpy(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
    for (auto _ : state) {
        for (std::int32_t offset = 0; offset < size; offset += 4) std::memcpy(buffer.data() + offset, &offset, 4);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(buffer.data());
    SetCounters(state, size, size / 4);
}
BENCHMARK(PokeInt_Memcpy)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PeekInt_Bank(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::uintptr_t bank = TouchedBank(size);
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::int32_t offset = 0; offset < size; offset += 4) sum += orv::cmd::PeekInt(bank, offset);
        benchmark::DoNotOptimize(sum);
    }
    orv::cmd::KillBank(bank);
    SetCounters(state, size, size / 4);
}
BENCHMARK(PeekInt_Bank)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PeekInt_ValidatingEntry(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    orv::client::CommandCells cmd = ValidatingCells();
    std::uintptr_t bank = TouchedBank(size);
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::int32_t offset = 0; offset < size; offset += 4) sum += cmd.PeekInt(bank, offset);
        benchmark::DoNotOptimize(sum);
    }
    orv::cmd::KillBank(bank);
    SetCounters(state, size, size / 4);
}
BENCHMARK(PeekInt_ValidatingEntry)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PeekInt_Memcpy(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
    benchmark::DoNotOptimize(buffer.data());
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::int32_t offset = 0; offset < size; offset += 4) {
            std::int32_t value;
            std::memcpy(&value, buffer.data() + offset, 4);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    SetCounters(state, size, size / 4);
}
BENCHMARK(PeekInt_Memcpy)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

// --- One value, again and again, at the start of a 64 KB bank or at the end of larger banks ---

// Arguments: the bank's size and the value's offset. Only the value's page is written beforehand:
// a 512 MB bank is not filled for the sake of one value.
void OneValueArguments(benchmark::internal::Benchmark* b) {
    b->Args({64 << 10, 0});
    for (std::int64_t size : {std::int64_t{1} << 20, std::int64_t{64} << 20, std::int64_t{512} << 20})
        b->Args({size, size - 4});
}

void PeekInt_OneValue(benchmark::State& state, bool validating) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const auto offset = static_cast<std::int32_t>(state.range(1));
    orv::client::CommandCells cmd = ValidatingCells();
    std::uintptr_t bank = orv::cmd::MakeBank(size);
    orv::cmd::PokeInt(bank, 7, offset);
    if (validating) {
        for (auto _ : state) benchmark::DoNotOptimize(cmd.PeekInt(bank, offset));
    } else {
        for (auto _ : state) benchmark::DoNotOptimize(orv::cmd::PeekInt(bank, offset));
    }
    orv::cmd::KillBank(bank);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(PeekInt_OneValue, Bare, false)->Apply(OneValueArguments);
BENCHMARK_CAPTURE(PeekInt_OneValue, ValidatingEntry, true)->Apply(OneValueArguments);

void PokeInt_OneValue(benchmark::State& state, bool validating) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const auto offset = static_cast<std::int32_t>(state.range(1));
    orv::client::CommandCells cmd = ValidatingCells();
    std::uintptr_t bank = orv::cmd::MakeBank(size);
    orv::cmd::PokeInt(bank, 7, offset);
    std::int32_t value = 0;
    if (validating) {
        for (auto _ : state) cmd.PokeInt(bank, ++value, offset);
    } else {
        for (auto _ : state) orv::cmd::PokeInt(bank, ++value, offset);
    }
    benchmark::DoNotOptimize(orv::cmd::PeekInt(bank, offset));
    orv::cmd::KillBank(bank);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(PokeInt_OneValue, Bare, false)->Apply(OneValueArguments);
BENCHMARK_CAPTURE(PokeInt_OneValue, ValidatingEntry, true)->Apply(OneValueArguments);

// --- 64 KB blocks over 64 MB ---

constexpr std::int32_t kLarge = 64 << 20;

void WriteBlocks_Bank(benchmark::State& state) {
    std::uintptr_t bank = TouchedBank(kLarge);
    std::vector<std::uint8_t> block(kBlock, 0x5A);
    for (auto _ : state)
        for (std::int32_t offset = 0; offset < kLarge; offset += kBlock)
            orv::cmd::CopyPtrToBank(bank, block.data(), offset, kBlock);
    orv::cmd::KillBank(bank);
    SetCounters(state, kLarge, kLarge / kBlock);
}
BENCHMARK(WriteBlocks_Bank)->Unit(benchmark::kMillisecond);

void WriteBlocks_Memcpy(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(kLarge);
    std::vector<std::uint8_t> block(kBlock, 0x5A);
    for (auto _ : state) {
        for (std::int32_t offset = 0; offset < kLarge; offset += kBlock)
            std::memcpy(buffer.data() + offset, block.data(), kBlock);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(buffer.data());
    SetCounters(state, kLarge, kLarge / kBlock);
}
BENCHMARK(WriteBlocks_Memcpy)->Unit(benchmark::kMillisecond);

void ReadBlocks_Bank(benchmark::State& state) {
    std::uintptr_t bank = TouchedBank(kLarge);
    std::vector<std::uint8_t> block(kBlock, 1);
    for (auto _ : state) {
        for (std::int32_t offset = 0; offset < kLarge; offset += kBlock) {
            orv::cmd::CopyBankToPtr(bank, block.data(), offset, kBlock);
            benchmark::DoNotOptimize(block.data());
            benchmark::ClobberMemory();
        }
    }
    orv::cmd::KillBank(bank);
    SetCounters(state, kLarge, kLarge / kBlock);
}
BENCHMARK(ReadBlocks_Bank)->Unit(benchmark::kMillisecond);

void ReadBlocks_Memcpy(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(kLarge, 1);
    std::vector<std::uint8_t> block(kBlock);
    for (auto _ : state) {
        for (std::int32_t offset = 0; offset < kLarge; offset += kBlock) {
            std::memcpy(block.data(), buffer.data() + offset, kBlock);
            benchmark::DoNotOptimize(block.data());
            benchmark::ClobberMemory();
        }
    }
    SetCounters(state, kLarge, kLarge / kBlock);
}
BENCHMARK(ReadBlocks_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
