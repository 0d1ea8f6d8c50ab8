// Sequential writing and reading of 64 MB, in 4-byte values and in 64 KB blocks, through the file
// layer that the file commands use and through the file commands as a program calls them (the
// validating entries of a table bound with strict handle checks: WriteInt / ReadInt, and
// WriteBank / ReadToBank of a 64 KB bank), each against plain fwrite/fread of the same data in the
// same run.
//
// What each pair times:
// - 4-byte values: only the loop of writes or reads. Opening and closing (where the layer commits
//   the written file to the disk) run with the timer paused on both sides, so the pair compares
//   the cost of one value.
// - 64 KB block writes: the whole file from open to close. The layer commits at close, so the
//   plain side ends with fflush and fsync as well.
// - 64 KB block reads: the whole file from open to close.
// Files to be read are written and committed before timing starts, so no read measurement waits
// for a disk to take dirty pages; buffers and banks are written before timing on both sides. The
// repetitions run interleaved (bench/support/interleaved_main.cpp).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/validating_cells.h"
#include "gen/client_commands.h"
#include "host/binding/command_binder.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"
#include "tests/support/system/scratch_folder.h"

namespace {

constexpr std::size_t kTotal = 64u << 20;
constexpr std::size_t kBlock = 64u << 10;

void EnsureFileFunctions() {
    static bool ready = [] {
        orv::services::InitFileFunctionTable();
        return true;
    }();
    (void)ready;
}

using orv::bench::ValidatingCells;

// Ends a plain stream that was written the way the layer ends a written file: its data committed.
void CommitAndClose(std::FILE* f) {
    std::fflush(f);
    ::fsync(::fileno(f));
    std::fclose(f);
}

// The 64 MB that the read benchmarks read, on the disk before any of them starts.
void WriteTestFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::vector<std::uint8_t> block(kBlock, 0x5A);
    for (std::size_t done = 0; done < kTotal; done += kBlock) std::fwrite(block.data(), 1, kBlock, f);
    CommitAndClose(f);
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

// --- through the file layer ---

void LayerWriteValues(benchmark::State& state) {
    EnsureFileFunctions();
    const std::string path = orv::test::ProgramScratchFolder().File("layer_values");
    const std::uint8_t value[4] = {1, 2, 3, 4};
    for (auto _ : state) {
        state.PauseTiming();
        orv::services::FileObject* file = orv::services::OpenFileForWrite(path.c_str(), false);
        state.ResumeTiming();
        for (std::size_t done = 0; done < kTotal; done += 4) orv::services::WriteFileBytes(file, value, 4);
        state.PauseTiming();
        orv::services::CloseFileObject(file);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    SetBytes(state);
}

void PlainWriteValues(benchmark::State& state) {
    const std::string path = orv::test::ProgramScratchFolder().File("plain_values");
    const std::uint8_t value[4] = {1, 2, 3, 4};
    for (auto _ : state) {
        state.PauseTiming();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        state.ResumeTiming();
        for (std::size_t done = 0; done < kTotal; done += 4) std::fwrite(value, 1, 4, f);
        state.PauseTiming();
        CommitAndClose(f);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    SetBytes(state);
}

void LayerWriteBlocks(benchmark::State& state) {
    EnsureFileFunctions();
    const std::string path = orv::test::ProgramScratchFolder().File("layer_blocks");
    std::vector<std::uint8_t> data(kBlock, 0x5A);
    for (auto _ : state) {
        orv::services::FileObject* file = orv::services::OpenFileForWrite(path.c_str(), false);
        for (std::size_t done = 0; done < kTotal; done += kBlock)
            orv::services::WriteFileBytes(file, data.data(), kBlock);
        orv::services::CloseFileObject(file);
    }
    std::remove(path.c_str());
    SetBytes(state);
}

void PlainWriteBlocksAndFsync(benchmark::State& state) {
    const std::string path = orv::test::ProgramScratchFolder().File("plain_blocks");
    std::vector<std::uint8_t> data(kBlock, 0x5A);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (std::size_t done = 0; done < kTotal; done += kBlock) std::fwrite(data.data(), 1, kBlock, f);
        CommitAndClose(f);
    }
    std::remove(path.c_str());
    SetBytes(state);
}

void LayerRead(benchmark::State& state, std::size_t piece) {
    EnsureFileFunctions();
    const std::string path = orv::test::ProgramScratchFolder().File("layer_read");
    WriteTestFile(path);
    std::vector<std::uint8_t> data(piece, 1);
    for (auto _ : state) {
        orv::services::FileObject* file = orv::services::OpenFileForRead(path.c_str(), false);
        for (std::size_t done = 0; done < kTotal; done += piece) orv::services::ReadFileBytes(file, data.data(), piece);
        orv::services::CloseFileObject(file);
        benchmark::DoNotOptimize(data.data());
    }
    std::remove(path.c_str());
    SetBytes(state);
}

void PlainRead(benchmark::State& state, std::size_t piece) {
    const std::string path = orv::test::ProgramScratchFolder().File("plain_read");
    WriteTestFile(path);
    std::vector<std::uint8_t> data(piece, 1);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        for (std::size_t done = 0; done < kTotal; done += piece)
            benchmark::DoNotOptimize(std::fread(data.data(), 1, piece, f));
        std::fclose(f);
        benchmark::DoNotOptimize(data.data());
    }
    std::remove(path.c_str());
    SetBytes(state);
}

// --- through the file commands ---

void CommandWriteInts(benchmark::State& state) {
    EnsureFileFunctions();
    orv::client::CommandCells cmd = ValidatingCells();
    const std::string path = orv::test::ProgramScratchFolder().File("cmd_ints");
    for (auto _ : state) {
        state.PauseTiming();
        std::uintptr_t file = cmd.WriteFile(path.c_str(), 0);
        state.ResumeTiming();
        for (std::size_t done = 0; done < kTotal; done += 4) cmd.WriteInt(file, static_cast<std::int32_t>(done));
        state.PauseTiming();
        cmd.CloseFile(file);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    SetBytes(state);
}

using WriteFunction = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
using ReadFunction = std::size_t (*)(void*, std::size_t, std::size_t, std::FILE*);

// 4-byte values written with `write`: fwrite, or fwrite_unlocked. The file layer serialises its
// calls and skips the C library's per-call stream lock; the loops without the lock show what the
// commands cost beyond it.
void PlainWriteInts(benchmark::State& state, WriteFunction write, const char* name) {
    const std::string path = orv::test::ProgramScratchFolder().File(name);
    for (auto _ : state) {
        state.PauseTiming();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        state.ResumeTiming();
        for (std::size_t done = 0; done < kTotal; done += 4) {
            const auto value = static_cast<std::int32_t>(done);
            write(&value, 4, 1, f);
        }
        state.PauseTiming();
        CommitAndClose(f);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    SetBytes(state);
}

void CommandReadInts(benchmark::State& state) {
    EnsureFileFunctions();
    orv::client::CommandCells cmd = ValidatingCells();
    const std::string path = orv::test::ProgramScratchFolder().File("cmd_ints_read");
    WriteTestFile(path);
    for (auto _ : state) {
        state.PauseTiming();
        std::uintptr_t file = cmd.ReadFile(path.c_str(), 0);
        state.ResumeTiming();
        std::int32_t sum = 0;
        for (std::size_t done = 0; done < kTotal; done += 4) sum += cmd.ReadInt(file);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        cmd.CloseFile(file);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    SetBytes(state);
}

// 4-byte values read with `read`: fread, or fread_unlocked.
void PlainReadInts(benchmark::State& state, ReadFunction read, const char* name) {
    const std::string path = orv::test::ProgramScratchFolder().File(name);
    WriteTestFile(path);
    for (auto _ : state) {
        state.PauseTiming();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        state.ResumeTiming();
        std::int32_t sum = 0;
        for (std::size_t done = 0; done < kTotal; done += 4) {
            std::int32_t value = 0;
            benchmark::DoNotOptimize(read(&value, 4, 1, f));
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        std::fclose(f);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    SetBytes(state);
}

// A 64 KB bank with every page written.
std::uintptr_t TouchedBlockBank(orv::client::CommandCells& cmd) {
    std::uintptr_t bank = cmd.MakeBank(static_cast<std::int32_t>(kBlock));
    std::vector<std::uint8_t> block(kBlock, 0x5A);
    cmd.CopyPtrToBank(bank, block.data(), 0, static_cast<std::int32_t>(kBlock));
    return bank;
}

void CommandWriteBanks(benchmark::State& state) {
    EnsureFileFunctions();
    orv::client::CommandCells cmd = ValidatingCells();
    const std::string path = orv::test::ProgramScratchFolder().File("cmd_banks");
    std::uintptr_t bank = TouchedBlockBank(cmd);
    for (auto _ : state) {
        std::uintptr_t file = cmd.WriteFile(path.c_str(), 0);
        for (std::size_t done = 0; done < kTotal; done += kBlock) cmd.WriteBank(file, bank, -1);
        cmd.CloseFile(file);
    }
    cmd.KillBank(bank);
    std::remove(path.c_str());
    SetBytes(state);
}

void CommandReadBanks(benchmark::State& state) {
    EnsureFileFunctions();
    orv::client::CommandCells cmd = ValidatingCells();
    const std::string path = orv::test::ProgramScratchFolder().File("cmd_banks_read");
    WriteTestFile(path);
    std::uintptr_t bank = TouchedBlockBank(cmd);
    for (auto _ : state) {
        std::uintptr_t file = cmd.ReadFile(path.c_str(), 0);
        for (std::size_t done = 0; done < kTotal; done += kBlock) cmd.ReadToBank(file, bank, 0, -1);
        cmd.CloseFile(file);
        benchmark::DoNotOptimize(cmd.PeekInt(bank, 0));
    }
    cmd.KillBank(bank);
    std::remove(path.c_str());
    SetBytes(state);
}

BENCHMARK(LayerWriteValues)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PlainWriteValues)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LayerWriteBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainWriteBlocksAndFsync)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LayerRead, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainRead, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(LayerRead, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PlainRead, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CommandWriteInts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainWriteInts, Locked, &std::fwrite, "plain_ints")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainWriteInts, Unlocked, &fwrite_unlocked, "plain_ints_unlocked")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(CommandReadInts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainReadInts, Locked, &std::fread, "plain_ints_read")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainReadInts, Unlocked, &fread_unlocked, "plain_ints_read_unlocked")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(CommandWriteBanks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CommandReadBanks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
