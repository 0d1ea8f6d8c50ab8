// Bank pokes and peeks against memcpy on a plain buffer of the same size, in the same run.
// Sequential 4-byte values (PokeInt / PeekInt through the bare entries, and through the validating
// entries of a bound program table that check the bank handle on every call) over banks of 64 KB
// (one chunk), 4 MB (8 chunks) and 64 MB (128 chunks), where every value's offset is located by
// walking the chunk sizes; and 64 KB blocks (CopyPtrToBank / CopyBankToPtr) over a 64 MB bank.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gen/commands/banks.h"
#include "host/binding/command_binder.h"
#include "gen/client_commands.h"
#include "services/banks/bank.h"
#include "tests/support/bound_table.h"

namespace {

// kLarge is a whole multiple of this, so the block loops end exactly at the last byte and need no
// shorter final copy.
constexpr std::int32_t kBlock = 64 * 1024;

// Commands called as a program bound with strict handle checks calls them.
orv::client::CommandCells ValidatingCells() {
    // Built on the first call and kept until the program ends, so both validating benchmarks use
    // the same table. They call this before their timed loop, which keeps the binding out of the
    // measured time.
    static const orv::test::BoundTable table(2);
    return table.Cells();
}

// Takes the bytes and items of one iteration and multiplies them by the iteration count, so it is
// called after the timed loop. The products need 64 bits: 32 iterations over 64 MB already make
// 2^31 bytes.
void SetCounters(benchmark::State& state, std::int64_t bytes, std::int64_t items) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * items);
}

// --- 4-byte values ---

void PokeInt_Bank(benchmark::State& state) {
    // The value given to Arg is the size in bytes. It must be a multiple of 4, or the last value
    // of the loop would reach past the end.
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::uintptr_t bank = orv::cmd::MakeBank(size);
    // Only this loop is timed; making and killing the bank stay outside it.
    for (auto _ : state)
        for (std::int32_t offset = 0; offset < size; offset += 4) orv::cmd::PokeInt(bank, offset, offset);
    // Reads back the last whole value, at offset 65532 for a 64 KB bank, so that the poked data
    // has a use.
    benchmark::DoNotOptimize(orv::cmd::PeekInt(bank, size - 4));
    orv::cmd::KillBank(bank);
    SetCounters(state, size, size / 4);
}
BENCHMARK(PokeInt_Bank)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

// Runs the same loop as PokeInt_Bank, but calls through the table's cells, so the difference
// between the two results is the price of the validating entries.
void PokeInt_ValidatingEntry(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    orv::client::CommandCells cmd = ValidatingCells();
    std::uintptr_t bank = cmd.MakeBank(size);
    for (auto _ : state)
        for (std::int32_t offset = 0; offset < size; offset += 4) cmd.PokeInt(bank, offset, offset);
    benchmark::DoNotOptimize(cmd.PeekInt(bank, size - 4));
    cmd.KillBank(bank);
    SetCounters(state, size, size / 4);
}
BENCHMARK(PokeInt_ValidatingEntry)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PokeInt_Memcpy(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    // The vector is zero-filled here, so its memory has been written once before the timing
    // starts.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
    for (auto _ : state) {
        // The compiler sees this whole loop and may join the small stores into wider ones, which
        // belongs to the baseline that the bank calls are held against.
        for (std::int32_t offset = 0; offset < size; offset += 4) std::memcpy(buffer.data() + offset, &offset, 4);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(buffer.data());
    SetCounters(state, size, size / 4);
}
BENCHMARK(PokeInt_Memcpy)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PeekInt_Bank(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::uintptr_t bank = orv::cmd::MakeBank(size);
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::int32_t offset = 0; offset < size; offset += 4) sum += orv::cmd::PeekInt(bank, offset);
        // Gives the sum a use in each iteration, so that the compiler cannot drop the additions as
        // dead code.
        benchmark::DoNotOptimize(sum);
    }
    orv::cmd::KillBank(bank);
    SetCounters(state, size, size / 4);
}
BENCHMARK(PeekInt_Bank)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PeekInt_ValidatingEntry(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    // The cells are fetched once before the loop, which therefore times the calls through them and
    // not their lookup.
    orv::client::CommandCells cmd = ValidatingCells();
    std::uintptr_t bank = cmd.MakeBank(size);
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::int32_t offset = 0; offset < size; offset += 4) sum += cmd.PeekInt(bank, offset);
        benchmark::DoNotOptimize(sum);
    }
    cmd.KillBank(bank);
    SetCounters(state, size, size / 4);
}
BENCHMARK(PeekInt_ValidatingEntry)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void PeekInt_Memcpy(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
    // Lets the buffer's address escape before the loop. The compiler must then take ClobberMemory
    // below as a possible change to the buffer and load the values again in the next iteration,
    // instead of reusing the earlier sum.
    benchmark::DoNotOptimize(buffer.data());
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::int32_t offset = 0; offset < size; offset += 4) {
            std::int32_t value;
            // Copies the bytes into an int because reading the byte buffer through a cast int
            // pointer would break the aliasing rules.
            std::memcpy(&value, buffer.data() + offset, 4);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    SetCounters(state, size, size / 4);
}
BENCHMARK(PeekInt_Memcpy)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

// --- 64 KB blocks over 64 MB ---

constexpr std::int32_t kLarge = 64 << 20;

void WriteBlocks_Bank(benchmark::State& state) {
    std::uintptr_t bank = orv::cmd::MakeBank(kLarge);
    // One 64 KB source serves all 1024 writes of an iteration, so only the bank side spans the
    // full 64 MB.
    std::vector<std::uint8_t> block(kBlock, 0x5A);
    for (auto _ : state)
        for (std::int32_t offset = 0; offset < kLarge; offset += kBlock)
            orv::cmd::CopyPtrToBank(bank, block.data(), offset, kBlock);
    orv::cmd::KillBank(bank);
    // An item is a block here, not a 4-byte value: 64 MB / 64 KB gives 1024 per iteration.
    SetCounters(state, kLarge, kLarge / kBlock);
}
BENCHMARK(WriteBlocks_Bank)->Unit(benchmark::kMillisecond);

void WriteBlocks_Memcpy(benchmark::State& state) {
    // Zero-filled before the timing starts, so the loop writes to memory that was already touched.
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
    std::uintptr_t bank = orv::cmd::MakeBank(kLarge);
    std::vector<std::uint8_t> block(kBlock, 1);
    for (std::int32_t offset = 0; offset < kLarge; offset += kBlock)  // touched, as the buffer is
        orv::cmd::CopyPtrToBank(bank, block.data(), offset, kBlock);
    for (auto _ : state) {
        for (std::int32_t offset = 0; offset < kLarge; offset += kBlock) {
            orv::cmd::CopyBankToPtr(bank, block.data(), offset, kBlock);
            // Each read lands in the same block and replaces the one before. Marking the block as
            // used after each copy keeps every copy needed, not just the last.
            benchmark::DoNotOptimize(block.data());
            benchmark::ClobberMemory();
        }
    }
    orv::cmd::KillBank(bank);
    SetCounters(state, kLarge, kLarge / kBlock);
}
BENCHMARK(ReadBlocks_Bank)->Unit(benchmark::kMillisecond);

void ReadBlocks_Memcpy(benchmark::State& state) {
    // Holds the same byte value that ReadBlocks_Bank writes into its bank, so both read loops copy
    // equal data.
    std::vector<std::uint8_t> buffer(kLarge, 1);
    std::vector<std::uint8_t> block(kBlock);
    for (auto _ : state) {
        for (std::int32_t offset = 0; offset < kLarge; offset += kBlock) {
            std::memcpy(block.data(), buffer.data() + offset, kBlock);
            // Here the compiler knows what memcpy does and could skip copies that the next one
            // overwrites; the escaped address and the clobber together make each copy count.
            benchmark::DoNotOptimize(block.data());
            benchmark::ClobberMemory();
        }
    }
    SetCounters(state, kLarge, kLarge / kBlock);
}
BENCHMARK(ReadBlocks_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the benchmarks that the BENCHMARK lines registered during static
// initialisation; options such as --benchmark_filter choose among them by name.
BENCHMARK_MAIN();
