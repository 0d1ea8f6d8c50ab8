// Sequential writing and reading of 64 MB through the file layer that the file commands use, in
// 4-byte values and in 64 KB blocks, each against plain fwrite/fread of the same data in the same
// run; and the same work through the file commands as a program calls them (the validating entries
// of a table bound with strict handle checks): WriteInt / ReadInt, and WriteBank / ReadToBank of a
// 64 KB bank.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "host/binding/command_binder.h"
#include "services/files/standard_file_functions.h"
#include "gen/client_commands.h"
#include "services/files/file_object.h"
#include "tests/support/bound_table.h"

namespace {

// Times moving the same 64 MB by three routes: file-layer calls, stdio calls and bound commands. A
// read benchmark first writes its own input file. In each pass the timed loop opens the file,
// moves kTotal bytes in equal pieces and closes it, while creating the input and removing the file
// stay outside the timing. Routes that touch the file layer must set up its function table first,
// which the plain stdio ones do not need.
constexpr std::size_t kTotal = 64u << 20;
// Every piece size must divide kTotal exactly, because the loops step by whole pieces and the
// reported bytes assume kTotal. A pass takes 67,108,864 / 65,536 = 1,024 calls with blocks and
// 16,777,216 with 4-byte values. A 48 KB piece would take 1,366 calls and move 65,568 KB, yet
// still be reported as 65,536 KB.
constexpr std::size_t kBlock = 64u << 10;

// The process id keeps runs going on at the same time apart, and the name keeps the benchmarks of
// one run apart. An unset or empty TMPDIR falls back to /tmp.
std::string ScratchPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/orv_file_bench_" + std::to_string(::getpid()) + "_" + name;
}

// The static's initializer runs once per process, so each benchmark can call this first, whatever
// subset or order is selected.
void EnsureFileFunctions() {
    static bool ready = [] {
        orv::services::InitFileFunctionTable();
        return true;
    }();
    (void)ready;
}

// The 64 MB that the read benchmarks read.
void WriteTestFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::vector<std::uint8_t> block(kBlock, 0x5A);
    for (std::size_t done = 0; done < kTotal; done += kBlock) std::fwrite(block.data(), 1, kBlock, f);
    std::fclose(f);
}

// Opening and closing are inside the timed loop, as in PlainWrite, so both sides carry the same
// per-pass overhead. The path is reused by each pass and removed once, after timing.
void LayerWrite(benchmark::State& state, std::size_t piece) {
    EnsureFileFunctions();
    const std::string path = ScratchPath("layer");
    std::vector<std::uint8_t> data(piece, 0x5A);
    for (auto _ : state) {
        orv::services::FileObject* file = orv::services::OpenFileForWrite(path.c_str(), false);
        for (std::size_t done = 0; done < kTotal; done += piece) orv::services::WriteFileBytes(file, data.data(), piece);
        orv::services::CloseFileObject(file);
    }
    std::remove(path.c_str());
    // Counts all passes: 2 iterations give 134,217,728 bytes, which the library divides by the
    // measured time to report a rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

// The input is written before the loop and so is not timed. One buffer of a single piece is
// overwritten by each read.
void LayerRead(benchmark::State& state, std::size_t piece) {
    EnsureFileFunctions();
    const std::string path = ScratchPath("layer_read");
    WriteTestFile(path);
    std::vector<std::uint8_t> data(piece);
    for (auto _ : state) {
        orv::services::FileObject* file = orv::services::OpenFileForRead(path.c_str(), false);
        for (std::size_t done = 0; done < kTotal; done += piece) orv::services::ReadFileBytes(file, data.data(), piece);
        orv::services::CloseFileObject(file);
        benchmark::DoNotOptimize(data.data());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

// Mode "wb" truncates the file, so each pass writes it from empty. fclose stays in the timing
// because it hands over what stdio still holds in its buffer, which matters most with 4-byte
// pieces.
void PlainWrite(benchmark::State& state, std::size_t piece) {
    const std::string path = ScratchPath("plain");
    std::vector<std::uint8_t> data(piece, 0x5A);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (std::size_t done = 0; done < kTotal; done += piece) std::fwrite(data.data(), 1, piece, f);
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void PlainRead(benchmark::State& state, std::size_t piece) {
    const std::string path = ScratchPath("plain_read");
    WriteTestFile(path);
    std::vector<std::uint8_t> data(piece);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // Passing each fread result to DoNotOptimize keeps the compiler from treating it as
        // unused.
        for (std::size_t done = 0; done < kTotal; done += piece) benchmark::DoNotOptimize(std::fread(data.data(), 1, piece, f));
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

// Commands called as a program bound with strict handle checks calls them.
orv::client::CommandCells ValidatingCells() {
    // Static, so the binding is done once, on the first call and before that benchmark's timed
    // loop, and the table outlives the benchmarks that use its cells.
    static const orv::test::BoundTable table(2);
    return table.Cells();
}

// Exactly kTotal bytes, so the 16,777,216 ReadInt calls or 1,024 bank reads of one pass consume
// the whole file.
void WriteScratch(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::vector<std::uint8_t> block(kBlock, 0x5A);
    for (std::size_t done = 0; done < kTotal; done += kBlock) std::fwrite(block.data(), 1, kBlock, f);
    std::fclose(f);
}

void CommandWriteInts(benchmark::State& state) {
    EnsureFileFunctions();
    orv::client::CommandCells cmd = ValidatingCells();
    const std::string path = ScratchPath("cmd_ints");
    for (auto _ : state) {
        std::uintptr_t file = cmd.WriteFile(path.c_str(), 0);
        // The byte offset doubles as the value written. The largest, 67,108,860, fits in 32 bits.
        for (std::size_t done = 0; done < kTotal; done += 4) cmd.WriteInt(file, static_cast<std::int32_t>(done));
        cmd.CloseFile(file);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void CommandReadInts(benchmark::State& state) {
    EnsureFileFunctions();
    orv::client::CommandCells cmd = ValidatingCells();
    const std::string path = ScratchPath("cmd_ints_read");
    WriteScratch(path);
    for (auto _ : state) {
        std::uintptr_t file = cmd.ReadFile(path.c_str(), 0);
        std::int32_t sum = 0;
        for (std::size_t done = 0; done < kTotal; done += 4) sum += cmd.ReadInt(file);
        cmd.CloseFile(file);
        benchmark::DoNotOptimize(sum);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

// The bank is made once and reused, so its creation and release are not timed, while the file
// handle is opened and closed in every pass.
void CommandWriteBanks(benchmark::State& state) {
    EnsureFileFunctions();
    orv::client::CommandCells cmd = ValidatingCells();
    const std::string path = ScratchPath("cmd_banks");
    std::uintptr_t bank = cmd.MakeBank(static_cast<std::int32_t>(kBlock));
    for (auto _ : state) {
        std::uintptr_t file = cmd.WriteFile(path.c_str(), 0);
        // The count steps by the bank's full size, so the reported total relies on each call with
        // -1 moving the whole bank.
        for (std::size_t done = 0; done < kTotal; done += kBlock) cmd.WriteBank(file, bank, -1);
        cmd.CloseFile(file);
    }
    cmd.KillBank(bank);
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void CommandReadBanks(benchmark::State& state) {
    EnsureFileFunctions();
    orv::client::CommandCells cmd = ValidatingCells();
    const std::string path = ScratchPath("cmd_banks_read");
    WriteScratch(path);
    std::uintptr_t bank = cmd.MakeBank(static_cast<std::int32_t>(kBlock));
    for (auto _ : state) {
        std::uintptr_t file = cmd.ReadFile(path.c_str(), 0);
        for (std::size_t done = 0; done < kTotal; done += kBlock) cmd.ReadToBank(file, bank, 0, -1);
        cmd.CloseFile(file);
        // Peeking into the bank gives the pass a result that is used.
        benchmark::DoNotOptimize(cmd.PeekInt(bank, 0));
    }
    cmd.KillBank(bank);
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

// The capture name becomes a suffix, as in LayerWrite/Values4Bytes. A layer benchmark and its
// plain counterpart need the same piece and iteration count to be comparable. The fixed count
// replaces the library's own search for one.
BENCHMARK_CAPTURE(LayerWrite, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainWrite, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(LayerWrite, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PlainWrite, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LayerRead, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainRead, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(LayerRead, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PlainRead, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CommandWriteInts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CommandReadInts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CommandWriteBanks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CommandReadBanks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
