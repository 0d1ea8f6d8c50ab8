// The string routines of compiled code against std::string doing the same work in the same run:
// appending a one-character text at a time (the text must grow in place, so the total work stays
// linear in the final length), and concatenating two held 1,000-character strings into a new
// string. The routines run through their bare entries, and through the validating entries of a
// bound program table, which add the handle check of every string operand. Both sides get the
// appended text as a zero-terminated text they have to measure (std::string::append of a
// `const char*` that the compiler cannot see through). The allocator keeps the memory that a
// repetition frees, so both sides grow their texts into pages that are already touched rather
// than into fresh ones that the system must map and clear. The repetitions run interleaved
// (bench/support/interleaved_main.cpp).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "bench/support/validating_cells.h"
#include "gen/client_commands.h"
#include "gen/commands/compiled.h"
#include "host/binding/command_binder.h"

namespace {

// Freed memory stays with the allocator (no trimming of the heap's top, no separate mappings for
// large blocks), so a text that grows again reuses touched pages.
const bool g_keepFreedMemory = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

constexpr int kConcatenations = 100000;
constexpr int kPartLength = 1000;

using orv::bench::ValidatingCells;

// A string held by a variable: a temporary of the text with one holder's count.
std::uintptr_t HeldString(const std::string& text) {
    std::uintptr_t s = orv::cmd::tzStrStrictToStr(text.c_str());
    ++reinterpret_cast<std::int32_t*>(s)[6];  // the reference count, at byte 24
    return s;
}

// The one-character text that every append adds, hidden from the optimiser.
const char* OneCharacterText() {
    const char* text = "x";
    benchmark::DoNotOptimize(text);
    return text;
}

void AppendCharacters_Routines(benchmark::State& state) {
    const auto length = state.range(0);
    const char* text = OneCharacterText();
    for (auto _ : state) {
        std::uintptr_t s = orv::cmd::tzMakeStr();
        for (std::int64_t i = 0; i < length; ++i) s = orv::cmd::tzAddStrStrict(s, text);
        benchmark::DoNotOptimize(s);
        orv::cmd::tzKillStr(s);
    }
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(AppendCharacters_Routines)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void AppendCharacters_ValidatingEntries(benchmark::State& state) {
    const auto length = state.range(0);
    orv::client::CommandCells cmd = ValidatingCells();
    const char* text = OneCharacterText();
    for (auto _ : state) {
        std::uintptr_t s = cmd.tzMakeStr();
        for (std::int64_t i = 0; i < length; ++i) s = cmd.tzAddStrStrict(s, text);
        benchmark::DoNotOptimize(s);
        cmd.tzKillStr(s);
    }
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(AppendCharacters_ValidatingEntries)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void AppendCharacters_StdString(benchmark::State& state) {
    const auto length = state.range(0);
    const char* text = OneCharacterText();
    for (auto _ : state) {
        std::string s;
        for (std::int64_t i = 0; i < length; ++i) {
            s.append(text);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(AppendCharacters_StdString)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void Concatenate_Routines(benchmark::State& state) {
    std::uintptr_t a = HeldString(std::string(kPartLength, 'a'));
    std::uintptr_t b = HeldString(std::string(kPartLength, 'b'));
    for (auto _ : state) {
        for (int i = 0; i < kConcatenations; ++i) {
            std::uintptr_t joined = orv::cmd::tzAddStr(a, b);
            benchmark::DoNotOptimize(joined);
            orv::cmd::tzKillStr(joined);
        }
    }
    state.SetItemsProcessed(state.iterations() * kConcatenations);
    orv::cmd::tzKillStr(a);
    orv::cmd::tzKillStr(b);
}
BENCHMARK(Concatenate_Routines)->Unit(benchmark::kMillisecond);

void Concatenate_ValidatingEntries(benchmark::State& state) {
    orv::client::CommandCells cmd = ValidatingCells();
    std::uintptr_t a = HeldString(std::string(kPartLength, 'a'));
    std::uintptr_t b = HeldString(std::string(kPartLength, 'b'));
    for (auto _ : state) {
        for (int i = 0; i < kConcatenations; ++i) {
            std::uintptr_t joined = cmd.tzAddStr(a, b);
            benchmark::DoNotOptimize(joined);
            cmd.tzKillStr(joined);
        }
    }
    state.SetItemsProcessed(state.iterations() * kConcatenations);
    cmd.tzKillStr(a);
    cmd.tzKillStr(b);
}
BENCHMARK(Concatenate_ValidatingEntries)->Unit(benchmark::kMillisecond);

void Concatenate_StdString(benchmark::State& state) {
    const std::string a(kPartLength, 'a'), b(kPartLength, 'b');
    for (auto _ : state) {
        for (int i = 0; i < kConcatenations; ++i) {
            std::string joined = a + b;
            benchmark::DoNotOptimize(joined.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kConcatenations);
}
BENCHMARK(Concatenate_StdString)->Unit(benchmark::kMillisecond);

}  // namespace
