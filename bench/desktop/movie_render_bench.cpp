// The movie player against the canvas alone, in one run: 600 frames of a 640 x 480 movie of 500
// moving shapes (solid rectangles, triangles and gradient squares) advanced and drawn by the player,
// against the same 500 filled paths at the same places drawn with the anti-aliased filler directly
// (edges added and filled with the same paints, no movie). The ratio is the price of the timeline,
// the display list, the shape records and the paint set-up.
//
// The movie is written and read before timing starts. The repetitions run interleaved
// (bench/support/interleaved_main.cpp).

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bench/support/summary_lines.h"
#include "platform/swf/flash_player.h"
#include "platform/swf/rasterizer.h"
#include "tests/platform/swf/movie_writer.h"

namespace {

namespace swf = orv::platform::swf;
namespace win = orv::platform::win;
using orv::test::swf::Colour;

constexpr int kShapes = 500;
constexpr int kFrames = 600;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

const bool kRatio = orv::bench::AddRatioLine(
    {"player (600 frames, 500 shapes) / direct fills", "Movie_Player", "Movie_DirectFills", 0.0});

// Where shape i is on frame f, in pixels.
std::pair<double, double> Position(int i, int f) {
    return {static_cast<double>((i * 37 + f * 3) % (kWidth - 40)),
            static_cast<double>((i * 53 + f * 2) % (kHeight - 40))};
}

Colour ColourOf(int i) {
    return Colour{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i % 200),
                  static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i % 2 == 0 ? 255 : 160)};
}

// The shape's outline at the origin (a rectangle, a triangle or a square with a gradient).
std::vector<std::pair<double, double>> Outline(int i) {
    switch (i % 3) {
        case 0:
            return {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
        case 1:
            return {{0, 0}, {25, 8}, {8, 30}};
        default:
            return {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    }
}

const std::vector<std::uint8_t>& MovieBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        orv::test::swf::MovieWriter writer(kWidth, kHeight, 30, kFrames);
        for (int i = 0; i < kShapes; ++i) {
            const int id = i + 1;
            if (i % 3 == 0) writer.RectangleShape(id, 0, 0, 30, 20, ColourOf(i));
            if (i % 3 == 1) writer.PolygonShape(id, Outline(i), ColourOf(i));
            if (i % 3 == 2) writer.GradientShape(id, 0, 0, 40, 40, false, {ColourOf(i), ColourOf(i + 90)});
        }
        for (int f = 0; f < kFrames; ++f) {
            for (int i = 0; i < kShapes; ++i) {
                orv::test::swf::Place place;
                place.depth = i + 1;
                place.character = f == 0 ? i + 1 : 0;
                place.move = f != 0;
                std::tie(place.x, place.y) = Position(i, f);
                writer.PlaceObject(place);
            }
            writer.ShowFrame();
        }
        return writer.Finish(false);
    }();
    return bytes;
}

void Movie_Player(benchmark::State& state) {
    swf::FlashPlayer player;
    if (player.LoadMovieBytes(MovieBytes().data(), MovieBytes().size()) != swf::S_OK) {
        state.SkipWithError("the movie was not read");
        return;
    }
    win::Surface surface(kWidth, kHeight);
    for (auto _ : state) {
        player.Rewind();
        player.Play();
        for (int f = 0; f < kFrames; ++f) {
            player.Render(surface);
            player.Advance();
        }
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(Movie_Player)->Unit(benchmark::kMillisecond);

void Movie_DirectFills(benchmark::State& state) {
    struct Path {
        std::vector<std::pair<double, double>> points;
        swf::Paint paint;
    };
    std::vector<Path> paths;
    for (int i = 0; i < kShapes; ++i) {
        Path path;
        path.points = Outline(i);
        const Colour c = ColourOf(i);
        if (i % 3 == 2) {
            const Colour d = ColourOf(i + 90);
            path.paint.kind = swf::Paint::Kind::Linear;
            path.paint.ramp = swf::MakeRamp({{0, swf::Rgba{c.r, c.g, c.b, c.a}}, {255, swf::Rgba{d.r, d.g, d.b, d.a}}});
        } else {
            path.paint.color = swf::Rgba{c.r, c.g, c.b, c.a};
        }
        paths.push_back(std::move(path));
    }
    swf::Rasterizer raster;
    win::Surface surface(kWidth, kHeight);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            std::fill(surface.pixels.begin(), surface.pixels.end(), 0xFFFFFFu);
            raster.Begin(kWidth, kHeight);
            for (int i = 0; i < kShapes; ++i) {
                const auto [x, y] = Position(i, f);
                Path& path = paths[i];
                const auto& p = path.points;
                for (std::size_t k = 0; k < p.size(); ++k) {
                    const auto& a = p[k];
                    const auto& b = p[(k + 1) % p.size()];
                    raster.AddLine(a.first + x, a.second + y, b.first + x, b.second + y);
                }
                if (path.paint.kind == swf::Paint::Kind::Linear) {
                    // Gradient square to pixels: 40 pixels across, centred on the square.
                    path.paint.toGradient = swf::Matrix{
                        32768.0 / 40, 0, 0, 32768.0 / 40, -(x + 20) * 32768.0 / 40, -(y + 20) * 32768.0 / 40};
                }
                raster.Fill(surface, path.paint);
            }
        }
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(Movie_DirectFills)->Unit(benchmark::kMillisecond);

}  // namespace
