// Sequential writing and reading of 64 MB through the file layer that the file commands use, in
// 4-byte values and in 64 KB blocks, each against plain fwrite/fread of the same data in the same
// run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "host/subsystems.h"
#include "services/files/file_object.h"

namespace {

constexpr std::size_t kTotal = 64u << 20;
constexpr std::size_t kBlock = 64u << 10;

std::string ScratchPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/orv_file_bench_" + std::to_string(::getpid()) + "_" + name;
}

void EnsureFileFunctions() {
    static bool ready = [] {
        orv::InitFileFunctionTable();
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

void LayerWrite(benchmark::State& state, std::size_t piece) {
    EnsureFileFunctions();
    const std::string path = ScratchPath("layer");
    std::vector<std::uint8_t> data(piece, 0x5A);
    for (auto _ : state) {
        orv::FileObject* file = orv::OpenFileForWrite(path.c_str(), false);
        for (std::size_t done = 0; done < kTotal; done += piece) orv::WriteFileBytes(file, data.data(), piece);
        orv::CloseFileObject(file);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void LayerRead(benchmark::State& state, std::size_t piece) {
    EnsureFileFunctions();
    const std::string path = ScratchPath("layer_read");
    WriteTestFile(path);
    std::vector<std::uint8_t> data(piece);
    for (auto _ : state) {
        orv::FileObject* file = orv::OpenFileForRead(path.c_str(), false);
        for (std::size_t done = 0; done < kTotal; done += piece) orv::ReadFileBytes(file, data.data(), piece);
        orv::CloseFileObject(file);
        benchmark::DoNotOptimize(data.data());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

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
        for (std::size_t done = 0; done < kTotal; done += piece) benchmark::DoNotOptimize(std::fread(data.data(), 1, piece, f));
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

BENCHMARK_CAPTURE(LayerWrite, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainWrite, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(LayerWrite, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PlainWrite, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LayerRead, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainRead, Values4Bytes, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(LayerRead, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PlainRead, Blocks64K, kBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
