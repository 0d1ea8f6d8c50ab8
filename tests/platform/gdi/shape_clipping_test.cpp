// Shapes reaching past the surface: the part on the surface has the pixels of the whole shape, and a
// shape far larger than the surface draws its visible part (leaves canvas_clipped_shapes.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/gdi/text.h"
#include "tests/platform/gdi/canvas_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win::canvas_tests {
namespace {

void Clear(Canvas& canvas) {
    const Surface& s = canvas.Pixels();
    RECT all{0, 0, s.width, s.height};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// The line's pixels as the step-by-step walk lays them (the last point left out), each a square
// dot of the pen's width, cut to the surface.
Surface WalkedLine(int width, int height, POINT from, POINT to, int penWidth) {
    Surface s(width, height, 0x00FFFFFF);
    const auto dot = [&](int x, int y) {
        const int before = (std::max(penWidth, 1) - 1) / 2;
        for (int py = y - before; py < y - before + std::max(penWidth, 1); ++py)
            for (int px = x - before; px < x - before + std::max(penWidth, 1); ++px)
                if (px >= 0 && py >= 0 && px < width && py < height) s.Row(py)[px] = 0;
    };
    const int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    const int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    int error = dx + dy, x = from.x, y = from.y;
    while (x != to.x || y != to.y) {
        dot(x, y);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    return s;
}

// Pixel (x, y) of `part` against (x + dx, y + dy) of `whole` over all of `part`; the first
// difference is reported.
void ExpectSamePixels(const Surface& part, const Surface& whole, int dx, int dy) {
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            if ((part.At(x, y) & 0xFFFFFF) != (whole.At(x + dx, y + dy) & 0xFFFFFF)) {
                ADD_FAILURE() << "differs at (" << x << ", " << y << ")";
                return;
            }
}

TEST(ShapeClippingTest, LinesCutToTheSurfaceLayTheWalksPixels) {
    // Every line between points of a grid reaching past a 12 x 12 surface on all sides, with a thin
    // and a wide pen.
    Canvas canvas(12, 12);
    for (int penWidth : {1, 4}) {
        HPEN pen = CreatePen(PS_SOLID, penWidth, kBlack);
        HGDIOBJ old = SelectObject(canvas.dc, pen);
        for (int x0 = -7; x0 <= 19; x0 += 3)
            for (int y0 = -7; y0 <= 19; y0 += 3)
                for (int x1 = -8; x1 <= 20; x1 += 4)
                    for (int y1 = -8; y1 <= 20; y1 += 4) {
                        Clear(canvas);
                        MoveToEx(canvas.dc, x0, y0, nullptr);
                        ASSERT_TRUE(LineTo(canvas.dc, x1, y1));
                        SCOPED_TRACE("pen " + std::to_string(penWidth) + " from (" + std::to_string(x0) + ", " +
                                     std::to_string(y0) + ") to (" + std::to_string(x1) + ", " + std::to_string(y1) +
                                     ")");
                        ExpectSamePixels(canvas.Pixels(), WalkedLine(12, 12, {x0, y0}, {x1, y1}, penWidth), 0, 0);
                        if (HasFailure()) return;
                    }
        SelectObject(canvas.dc, old);
        DeleteObject(pen);
    }
}

struct ShapeCase {
    const char* name;
    std::function<void(HDC, int)> draw;  // draws the shape shifted right and down by the offset
};

TEST(ShapeClippingTest, ShapesPartlyOutsideMatchTheShapeDrawnWhole) {
    // Each shape is drawn on a 40 x 30 surface it reaches past, and on a large surface that holds
    // all of it, moved by 80 pixels: the small surface shows the same pixels.
    const ShapeCase cases[] = {
        {"shallow line", [](HDC dc, int o) { MoveToEx(dc, -37 + o, 3 + o, nullptr), LineTo(dc, 71 + o, 24 + o); }},
        {"steep line", [](HDC dc, int o) { MoveToEx(dc, 30 + o, -50 + o, nullptr), LineTo(dc, 5 + o, 66 + o); }},
        {"rectangle", [](HDC dc, int o) { Rectangle(dc, -20 + o, -10 + o, 25 + o, 50 + o); }},
        {"rectangle right", [](HDC dc, int o) { Rectangle(dc, 30 + o, 5 + o, 70 + o, 20 + o); }},
        {"ellipse", [](HDC dc, int o) { Ellipse(dc, -30 + o, -12 + o, 33 + o, 41 + o); }},
        {"ellipse corner", [](HDC dc, int o) { Ellipse(dc, 25 + o, 18 + o, 62 + o, 49 + o); }},
        {"text", [](HDC dc, int o) { TextOut(dc, -13 + o, -4 + o, "Wavy text", 9); }},
        {"text bottom", [](HDC dc, int o) { TextOut(dc, 3 + o, 22 + o, "gjpq", 4); }},
    };
    for (int penWidth : {1, 5}) {
        for (const ShapeCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", pen " + std::to_string(penWidth));
            Canvas part(40, 30), whole(200, 200);
            for (Canvas* canvas : {&part, &whole}) {
                HPEN pen = CreatePen(PS_SOLID, penWidth, kBlue);
                HBRUSH brush = CreateSolidBrush(kRed);
                HGDIOBJ oldPen = SelectObject(canvas->dc, pen), oldBrush = SelectObject(canvas->dc, brush);
                c.draw(canvas->dc, canvas == &part ? 0 : 80);
                SelectObject(canvas->dc, oldPen);
                SelectObject(canvas->dc, oldBrush);
                DeleteObject(pen);
                DeleteObject(brush);
            }
            ExpectSamePixels(part.Pixels(), whole.Pixels(), 80, 80);
        }
    }
}

// A line through (50, 40) along (p, q), reaching k steps of it either way.
struct Direction {
    int p, q;
};

TEST(ShapeClippingTest, FarLinesDrawTheirVisiblePart) {
    // A line from two billion pixels away crossing the surface lays the pixels of the same line from
    // a few hundred pixels away (the walk along a direction of whole steps repeats every step).
    const Direction directions[] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 3}, {-3, 2}, {7, 5}, {-1, -4}};
    Canvas far(100, 80), near(100, 80);
    for (const Direction& d : directions) {
        SCOPED_TRACE("direction (" + std::to_string(d.p) + ", " + std::to_string(d.q) + ")");
        const int k = 2000000000 / std::max(std::abs(d.p), std::abs(d.q));
        Clear(far);
        Clear(near);
        MoveToEx(far.dc, 50 - k * d.p, 40 - k * d.q, nullptr);
        ASSERT_TRUE(LineTo(far.dc, 50 + k * d.p, 40 + k * d.q));
        MoveToEx(near.dc, 50 - 200 * d.p, 40 - 200 * d.q, nullptr);
        ASSERT_TRUE(LineTo(near.dc, 50 + 200 * d.p, 40 + 200 * d.q));
        ExpectSamePixels(far.Pixels(), near.Pixels(), 0, 0);
        EXPECT_EQ(far.At(50, 40), kBlack);
    }
}

TEST(ShapeClippingTest, HugeRectanglesAndEllipsesDrawTheirVisiblePart) {
    Canvas canvas(100, 80);
    HPEN pen = CreatePen(PS_SOLID, 3, kBlue);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen), oldBrush = SelectObject(canvas.dc, brush);
    // All of the surface lies inside: the brush everywhere.
    ASSERT_TRUE(Rectangle(canvas.dc, -2000000000, -2000000000, 2000000000, 2000000000));
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(99, 79), kRed);
    Clear(canvas);
    ASSERT_TRUE(Ellipse(canvas.dc, -2000000000, -2000000000, 2000000000, 2000000000));
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(99, 79), kRed);
    // The top edges cross the surface at y = 40: the pen's three rows there, the brush below.
    Clear(canvas);
    ASSERT_TRUE(Rectangle(canvas.dc, -2000000000, 40, 2000000000, 2000000000));
    EXPECT_EQ(canvas.At(50, 38), kWhite);
    EXPECT_EQ(canvas.At(50, 39), kBlue);
    EXPECT_EQ(canvas.At(50, 41), kBlue);
    EXPECT_EQ(canvas.At(50, 42), kRed);
    Clear(canvas);
    ASSERT_TRUE(Ellipse(canvas.dc, -1000000000, 40, 1000000000, 2000000040));
    EXPECT_EQ(canvas.At(50, 39), kWhite);
    EXPECT_EQ(canvas.At(50, 40), kBlue);
    EXPECT_EQ(canvas.At(50, 60), kRed);
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(ShapeClippingTest, ClippedShapesPicture) {
    // Lines, a rectangle, an ellipse and text each reaching far past a 160 x 120 surface.
    Canvas canvas(160, 120);
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 128)), wide = CreatePen(PS_SOLID, 4, RGB(0, 110, 0));
    HBRUSH yellow = CreateSolidBrush(RGB(250, 220, 60));
    HGDIOBJ oldPen = SelectObject(canvas.dc, wide), oldBrush = SelectObject(canvas.dc, yellow);
    Ellipse(canvas.dc, -900000000, 70, 900000000, 1800000070);
    Rectangle(canvas.dc, 100, -2000000000, 2000000000, 50);
    SelectObject(canvas.dc, thin);
    for (const Direction d : {Direction{1, 0}, Direction{4, 1}, Direction{2, 1}, Direction{1, 1}, Direction{1, 3}}) {
        const int k = 2000000000 / std::max(d.p, d.q);
        MoveToEx(canvas.dc, 80 - k * d.p, 60 + k * d.q, nullptr);
        LineTo(canvas.dc, 80 + k * d.p, 60 - k * d.q);
    }
    TextOut(canvas.dc, -30, 90, "Clipped at both ends of the surface", 35);
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(thin);
    DeleteObject(wide);
    DeleteObject(yellow);
    EXPECT_TRUE(test::WriteSurfacePng(canvas.Pixels(), test::ScreenshotPath("canvas_clipped_shapes.png")));
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
