// The software canvas against the plain memory calls that move the same bytes, in the same run: a
// 1920 x 1080 32-bit BitBlt (SRCCOPY) between two memory device contexts against memcpy of the
// 8,294,400 bytes, and a FillRect of the whole bitmap with a solid brush against memset of them (a
// fill of one repeated byte, the best case for memset; std::fill of the 32-bit pixel is shown too).
//
// Then shapes reaching two billion pixels past an 800 x 600 surface (a line, a wide-pen rectangle and
// ellipse, a text run of a million characters starting a billion pixels to the left) against the
// same shapes cut to the surface by hand: what a shape costs is what the surface shows of it.
//
// Every bitmap and buffer is written before timing starts. The repetitions run interleaved
// (bench/support/interleaved_main.cpp).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/painting/gdi_objects.h"

namespace {

using namespace orv::platform::win;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

struct MemoryCanvas {
    MemoryCanvas(int width = kWidth, int height = kHeight) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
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

constexpr int kFar = 2000000000;

// One far shape drawn over an 800 x 600 surface with a 3-pixel pen and a solid brush.
template <typename Draw>
void FarShape(benchmark::State& state, Draw draw) {
    MemoryCanvas dest(800, 600);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 128));
    HBRUSH brush = CreateSolidBrush(RGB(250, 220, 60));
    HGDIOBJ oldPen = SelectObject(dest.dc, pen), oldBrush = SelectObject(dest.dc, brush);
    for (auto _ : state) draw(dest.dc);
    benchmark::DoNotOptimize(GetPixel(dest.dc, 400, 300));
    SelectObject(dest.dc, oldPen);
    SelectObject(dest.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// The diagonal through the surface's middle at a slope of 3/4, from two billion pixels away and
// from its corners.
void Line_Far(benchmark::State& state) {
    FarShape(state, [](HDC dc) {
        MoveToEx(dc, 400 - kFar, 300 - kFar / 4 * 3, nullptr);
        LineTo(dc, 400 + kFar, 300 + kFar / 4 * 3);
    });
}
BENCHMARK(Line_Far)->Unit(benchmark::kMillisecond);

void Line_OnSurface(benchmark::State& state) {
    FarShape(state, [](HDC dc) {
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 800, 600);
    });
}
BENCHMARK(Line_OnSurface)->Unit(benchmark::kMillisecond);

// A rectangle and an ellipse whose top edges cross the surface.
void Rectangle_Far(benchmark::State& state) {
    FarShape(state, [](HDC dc) { Rectangle(dc, -kFar, 300, kFar, kFar); });
}
BENCHMARK(Rectangle_Far)->Unit(benchmark::kMillisecond);

void Ellipse_Far(benchmark::State& state) {
    FarShape(state, [](HDC dc) { Ellipse(dc, -kFar / 2, 300, kFar / 2, kFar); });
}
BENCHMARK(Ellipse_Far)->Unit(benchmark::kMillisecond);

void Ellipse_OnSurface(benchmark::State& state) {
    FarShape(state, [](HDC dc) { Ellipse(dc, 0, 0, 800, 600); });
}
BENCHMARK(Ellipse_OnSurface)->Unit(benchmark::kMillisecond);

// A million characters from a billion pixels to the left, against the 100 of them that fall on the
// surface drawn alone.
void Text_Far(benchmark::State& state) {
    const std::string text(1 << 20, 'x');
    FarShape(state, [&](HDC dc) { TextOut(dc, -1000000000, 300, text.c_str(), static_cast<int>(text.size())); });
}
BENCHMARK(Text_Far)->Unit(benchmark::kMillisecond);

void Text_OnSurface(benchmark::State& state) {
    const std::string text(100, 'x');
    FarShape(state, [&](HDC dc) { TextOut(dc, 0, 300, text.c_str(), static_cast<int>(text.size())); });
}
BENCHMARK(Text_OnSurface)->Unit(benchmark::kMillisecond);

}  // namespace
