// The software canvas against the plain memory calls that move the same bytes, in the same run: a
// 1920 x 1080 32-bit BitBlt (SRCCOPY) between two memory device contexts against memcpy of the
// 8,294,400 bytes, and a FillRect of the whole bitmap with a solid brush against memset of them (a
// fill of one repeated byte, the best case for memset; std::fill of the 32-bit pixel is shown too).
//
// Every bitmap and buffer is written before timing starts. The repetitions run interleaved
// (bench/support/interleaved_main.cpp).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/painting/gdi_objects.h"

namespace {

using namespace orv::platform::win;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

struct MemoryCanvas {
    MemoryCanvas() {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    }
    ~MemoryCanvas() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}

void Copy_BitBlt(benchmark::State& state) {
    MemoryCanvas source, dest;
    for (auto _ : state) BitBlt(dest.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(GetPixel(dest.dc, kWidth - 1, kHeight - 1));
    SetBytes(state);
}
BENCHMARK(Copy_BitBlt)->Unit(benchmark::kMillisecond);

void Copy_Memcpy(benchmark::State& state) {
    std::vector<std::uint8_t> source(kBytes, 0xFF), dest(kBytes, 0);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), kBytes);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(dest.back());
    SetBytes(state);
}
BENCHMARK(Copy_Memcpy)->Unit(benchmark::kMillisecond);

void Fill_FillRect(benchmark::State& state) {
    MemoryCanvas dest;
    HBRUSH brush = CreateSolidBrush(RGB(30, 60, 90));
    const RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) FillRect(dest.dc, &all, brush);
    benchmark::DoNotOptimize(GetPixel(dest.dc, kWidth - 1, kHeight - 1));
    DeleteObject(brush);
    SetBytes(state);
}
BENCHMARK(Fill_FillRect)->Unit(benchmark::kMillisecond);

void Fill_Memset(benchmark::State& state) {
    std::vector<std::uint8_t> dest(kBytes, 0);
    for (auto _ : state) {
        std::memset(dest.data(), 0x5A, kBytes);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(dest.back());
    SetBytes(state);
}
BENCHMARK(Fill_Memset)->Unit(benchmark::kMillisecond);

void Fill_StdFillPixels(benchmark::State& state) {
    std::vector<std::uint32_t> dest(kBytes / 4, 0);
    for (auto _ : state) {
        std::fill(dest.begin(), dest.end(), 0x001E3C5Au);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(dest.back());
    SetBytes(state);
}
BENCHMARK(Fill_StdFillPixels)->Unit(benchmark::kMillisecond);

}  // namespace
