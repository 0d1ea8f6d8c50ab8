/*
 * Routes the engine's skin hooks to the real skin code and draws test images pixel by pixel, so
 * that skin tests can check what appears on screen. Opaque window pointers from the engine are
 * cast back to CQuonWnd, and image pointers to TestImage. Setup puts the engine in place and makes
 * the running thread the main thread; teardown undoes both after checking that each image use was
 * returned. The window helpers leave no paint pending, so a test can read pixels straight
 * afterwards.
 */
#include "tests/gui/skin/skin_fixture.h"

#include "gui/skin/caption_buttons.h"
#include "gui/skin/skin_geometry.h"
#include "gui/skin/skin_painter.h"
#include "gui/windows/look/window_skin_switch.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/procedure/active_captions.h"
#include "host/app/state/host_state.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/windows/window_activation.h"

namespace orv::gui {

void SkinEngine::RepaintSkinnedFrame(void* window) {
    // The recorder's own version still runs before the real frame repaint is requested.
    EngineRecorder::RepaintSkinnedFrame(window);
    RequestSkinFrameRepaint(*static_cast<CQuonWnd*>(window));
}
void SkinEngine::PaintSkinnedFrame(void* window, win::HDC dc, win::HRGN region) {
    PaintSkinFrame(*static_cast<CQuonWnd*>(window), dc, region);
}
// The gui:: prefix is needed: inside the class the plain name finds the member without parameters,
// which hides the free function.
void SkinEngine::TrackSkinCaptionButtons(std::int32_t kind) { gui::TrackCaptionButtons(kind); }
void SkinEngine::TrackCaptionButtons() { TrackCaptionButtonsIfMoved(); }
void SkinEngine::KillCloseRequestedWindow() { KillPendingCloseWindow(); }
void SkinEngine::ReleaseWindowHoldings(void* window) { DestroyWindowSkin(*static_cast<CQuonWnd*>(window)); }

void SkinEngine::DrawImageInRect(void* image, win::HDC dc, const win::RECT& area, const win::RECT& clip,
                                 std::int32_t mode, bool masked, win::COLORREF mask) {
    const auto* test = static_cast<const TestImage*>(image);
    // Noted before the surface is looked up, so a draw is listed even when the bitmap gives no
    // surface.
    drawnImages.emplace_back(image, area);
    auto surface = win::GetBitmapSurface(test->bitmap);
    if (!surface) return;
    // In mode 2 the size is the image's own, so the scaling below maps each pixel to itself.
    // Otherwise the nearest lower source pixel is taken: with 12 pixels stretched to 24, column 5
    // reads column 5 * 12 / 24 = 2.
    const int width = mode == 2 ? test->width : area.right - area.left;
    const int height = mode == 2 ? test->height : area.bottom - area.top;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = area.left + x, py = area.top + y;
            // The right and bottom edges of the clip are outside it, as usual for a RECT.
            if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom) continue;
            const std::uint32_t v = surface->At(x * test->width / width, y * test->height / height);
            // Surface pixels hold red in the high byte and a COLORREF holds it in the low one, so
            // the channels are swapped before the mask is compared.
            const win::COLORREF colour = win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
            if (masked && colour == mask) continue;
            win::SetPixelV(dc, px, py, colour);
        }
}

SkinEngine::ImagePixels SkinEngine::ReadImagePixels(void* image) {
    const auto* test = static_cast<const TestImage*>(image);
    return ImagePixels{test->width, test->height, {}};
}

void SkinTest::SetUp() {
    WindowPaintTest::SetUp();
    engine.emplace();
    // Kept so that TearDown can put the old main thread back.
    savedMainThread_ = host::Host().mainThread;
    host::Host().mainThread = std::this_thread::get_id();  // the main-loop step runs here
}

void SkinTest::TearDown() {
    // The base teardown runs while the engine is still in place. The uses are counted after it and
    // before engine.reset(), which destroys the map.
    WindowPaintTest::TearDown();
    for (auto& image : images_) win::DeleteObject(image->bitmap);
    for (const auto& [image, uses] : engine->imageUses) EXPECT_EQ(uses, 0) << "an image use was not given back";
    engine.reset();
    host::Host().mainThread = savedMainThread_;
}

CQuonWnd* SkinTest::MakeSkinned(int x, int y, int width, int height) {
    CQuonWnd* window = Make(x, y, width, height);
    SetWindowIsXP(*window, true);
    win::SetForegroundWindow(window->GetSafeHwnd());
    UpdateActiveCaptions(nullptr);
    Flush(*window);
    return window;
}

WinImage* SkinTest::Image(int width, int height, win::COLORREF colour) {
    auto image = std::make_unique<TestImage>();
    // The reverse of the order in a COLORREF: red is 0x0000FF there and 0xFF0000 as a bitmap
    // pixel.
    const std::uint32_t pixel = win::GetRValue(colour) << 16 | win::GetGValue(colour) << 8 | win::GetBValue(colour);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), pixel);
    image->bitmap = win::CreateBitmap(width, height, 1, 32, pixels.data());
    image->width = width;
    image->height = height;
    images_.push_back(std::move(image));
    // The vector holds pointers, so its growth doesn't move a TestImage and the returned address
    // stays valid until the fixture ends. It must not be read as a real WinImage.
    return reinterpret_cast<WinImage*>(images_.back().get());
}

void SkinTest::Flush(const CQuonWnd& window) {
    win::PumpPendingMessages();
    win::UpdateWindow(window.GetSafeHwnd());
}

win::POINT SkinTest::Centre(const CQuonWnd& window, std::int32_t element) {
    win::RECT r{};
    GetSkinElementRect(window, element, &r, nullptr);
    return win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace orv::gui
