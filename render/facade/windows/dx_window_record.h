#pragma once
// The record that makes a window object a DX window (its gadget kind is 12), and the process-wide
// list of DX windows in creation order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_types.h"
#include "render/facade/device/facade_objects.h"

namespace orv::gui {
class CQuonWnd;
}

namespace orv::scene {
struct EntityRecord;
struct ViewportRecord;
}  // namespace orv::scene

namespace orv::render::facade {

// Record flags.
inline constexpr std::uint32_t kDxExclusiveRequest = 0x1;   // creation: exclusive full screen asked for
inline constexpr std::uint32_t kDxKeepDisplayMode = 0x2;    // never change the display mode for this window
inline constexpr std::uint32_t kDxKeepSwapChainSize = 0x4;  // keep the chain's size on resizes and restyles
inline constexpr std::uint32_t kDxClosing = 0x8;
inline constexpr std::uint32_t kDxDeviceSwapChain = 0x10;  // renders through the device's own chain
inline constexpr std::uint32_t kDxInactive = 0x80;

struct PrintedLine {
    std::string text;
    std::int32_t height = 0;
};

struct TextEntityNode {
    scene::EntityRecord* entity = nullptr;
    bool visible = false;
};

struct DXWindowRecord {
    std::uint32_t flags = 0;
    gui::CQuonWnd* window = nullptr;
    std::vector<scene::ViewportRecord*> viewports;     // in window order
    scene::ViewportRecord* defaultViewport = nullptr;  // one of viewports, or null

    // Frame pacing.
    std::uint32_t lastFrameTime = 0;
    std::int32_t fpsLimit = 0;  // 0: none
    std::uint32_t fpsPeriodStart = 0;
    std::int32_t fps = 0;
    std::int32_t framesInPeriod = 0;
    std::uintptr_t drawCallback = 0;

    std::int32_t width = 0;  // the area drawn: the client size
    std::int32_t height = 0;

    // Saved for leaving windowed full screen.
    bool savedHadFrame = false;
    std::uint32_t savedSizing = 0;  // the sizing and caption style bits
    platform::win::RECT savedRect{};
    // Saved for leaving exclusive full screen: the window's rectangle (in its parent's client
    // area, on the screen for a top-level window) before it took the mode's size.
    platform::win::RECT exclusiveRect{};

    // Printed text.
    std::int32_t printedHeight = 0;
    std::uint32_t printStamp = 0;
    std::uint32_t frameStamp = 0;
    std::vector<TextEntityNode> textEntities;
    std::vector<PrintedLine> lines;
    std::size_t nextLine = 0;

    IMosk3DSurface9* depthSurface = nullptr;
    IMosk3DSwapChain9* swapChain = nullptr;
    PresentParameters present{};
};

// The DX windows in creation order.
std::vector<DXWindowRecord*>& DxWindows();
// Whether at least one DX window exists: what the 3D commands check before they make anything.
bool DxWindowsExist();

}  // namespace orv::render::facade
