#pragma once
// The fixture of the skin tests: the window paint fixture with an engine that reaches the skin
// through its hooks and stands in for the window images with canvas bitmaps: an image is the
// address of a TestImage, drawn at natural size (mode 2) or stretched, with its mask colour left
// out when asked.
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "gui/skin/window_skin.h"
#include "tests/gui/windows/window_paint_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::gui {

struct TestImage {
    win::HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
};

class SkinEngine : public test::EngineRecorder {
 public:
    void RepaintSkinnedFrame(void* window) override;
    void PaintSkinnedFrame(void* window, win::HDC dc, win::HRGN region) override;
    void TrackSkinCaptionButtons(std::int32_t kind) override;
    void TrackCaptionButtons() override;
    void KillCloseRequestedWindow() override;
    void ReleaseWindowHoldings(void* window) override;
    void DrawImageInRect(void* image, win::HDC dc, const win::RECT& area, const win::RECT& clip, std::int32_t mode,
                         bool masked, win::COLORREF mask) override;
    ImagePixels ReadImagePixels(void* image) override;

    std::vector<std::pair<void*, win::RECT>> drawnImages;  // each image drawn and its area
};

class SkinTest : public WindowPaintTest {
 protected:
    void SetUp() override;
    void TearDown() override;

    // A visible skinned window, active.
    CQuonWnd* MakeSkinned(int x, int y, int width, int height);
    // A width x height image in one colour (the fixture frees it); its address is its handle.
    WinImage* Image(int width, int height, win::COLORREF colour);
    // Paints the window's pending frame and client area now.
    static void Flush(const CQuonWnd& window);
    // The centre of a skin element on the screen.
    static win::POINT Centre(const CQuonWnd& window, std::int32_t element);

    // Made after the assembled engine is in place, which it gives back at its end.
    std::optional<SkinEngine> engine;
    // The commands as a program calls them, through the validating entries.
    test::BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();

 private:
    std::vector<std::unique_ptr<TestImage>> images_;
    std::thread::id savedMainThread_;
};

}  // namespace orv::gui
