// Leaves a picture of the drawing calls in the build folder (canvas_shapes.png) for a person to
// look at; the pixel tests are the checks.
#include <gtest/gtest.h>

#include "platform/gdi/blit.h"
#include "tests/platform/gdi/canvas_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win::canvas_tests {
namespace {

TEST(CanvasScreenshotTest, ShapesPicture) {
    Canvas canvas(160, 120);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    RECT all{0, 0, 160, 120};
    FillRect(canvas.dc, &all, face);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
    HBRUSH yellow = CreateSolidBrush(RGB(250, 220, 60));
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen), oldBrush = SelectObject(canvas.dc, yellow);
    Rectangle(canvas.dc, 10, 10, 70, 50);
    Ellipse(canvas.dc, 80, 10, 150, 60);
    for (int i = 0; i < 8; ++i) {
        MoveToEx(canvas.dc, 10, 60 + i * 6, nullptr);
        LineTo(canvas.dc, 70, 110 - i * 6);
    }
    Canvas tile(8, 8);
    RECT quarter{0, 0, 4, 4}, other{4, 4, 8, 8};
    FillRect(tile.dc, &quarter, yellow);
    FillRect(tile.dc, &other, yellow);
    StretchBlt(canvas.dc, 80, 70, 64, 40, tile.dc, 0, 0, 8, 8, SRCCOPY);
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(yellow);
    EXPECT_TRUE(test::WriteSurfacePng(canvas.Pixels(), test::ScreenshotPath("canvas_shapes.png")));
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
