// Exclusive full screen on the window system, taken through the one ExclusiveDisplay by itself, by
// the Direct3D 9 device and by a DXGI swap chain: while held, the display is in the mode and the
// device window is a topmost popup over the mode's area; given back (the device reset to windowed
// or released, the chain released), the display's setting and the window's style, band, place and
// size are what they were.
#include "platform/swap_chain/exclusive_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"
#include "platform/d3d11/dxgi.h"
#include "platform/d3d9/device9.h"
#include "platform/d3d9/direct3d9.h"
#include "platform/gfx/context.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/display_settings.h"
#include "platform/win/windows/window.h"

namespace orv::platform::swap_chain::tests {
namespace {

// Depth, width, height and refresh rate, in that order. The Direct3D 9 and DXGI holders ask for
// the same values, so one comparison serves all of them.
constexpr win::DisplaySettings kMode{32, 800, 600, 60};

win::HWND MakeWindow(win::DWORD style, win::HWND parent, int x, int y, int width, int height) {
    // The static makes the registration run once for the process, since a second one under the
    // same name would fail. A failed registration is remembered too, and each later call then
    // returns null.
    static const bool registered = [] {
        win::WNDCLASS wc{};
        wc.lpfnWndProc = win::DefWindowProc;
        wc.lpszClassName = "OrvExclusiveDisplayTest";
        return win::RegisterClass(&wc) != 0;
    }();
    if (!registered) return nullptr;
    return win::CreateWindowEx(0, "OrvExclusiveDisplayTest", "device window", style | win::WS_VISIBLE, x, y, width,
                               height, parent, nullptr, nullptr, nullptr);
}

// What is checked of a window before, while and after the display is held.
struct WindowState {
    win::LONG_PTR style = 0;
    bool topmost = false;
    win::RECT rect{};  // on the screen
    // Compares style, band and rectangle together, so a single EXPECT_EQ shows that a window is
    // back as it was.
    bool operator==(const WindowState&) const = default;
};

WindowState StateOf(win::HWND window) {
    WindowState state;
    state.style = win::GetWindowLongPtr(window, win::GWL_STYLE);
    // The topmost band is an extended style bit, so it is read apart from the plain style and has
    // to be compared on its own.
    state.topmost = (win::GetWindowLongPtr(window, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0;
    win::GetWindowRect(window, &state.rect);
    return state;
}

win::DisplaySettings CurrentSetting() {
    win::DisplaySettings setting{};
    win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &setting);
    return setting;
}

class ExclusiveDisplayTest : public ::testing::Test {
 protected:
    // A failed assertion here makes the framework skip the test body. The resets keep a mode or a
    // switch left by an earlier test from changing this one.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gfx::OpenContext(&error)) << error;
        win::ResetDisplaySettings();
        d3d9::ResetTestSwitches();
        d3d11::ResetDXGITestSwitches();
    }
    void TearDown() override {
        // Only windows made through Window() are listed. A child made directly with MakeWindow
        // goes when its parent is destroyed.
        for (win::HWND window : windows_) win::DestroyWindow(window);
        win::ResetDisplaySettings();
    }
    win::HWND Window(win::DWORD style, win::HWND parent = nullptr) {
        // The place 70,50 and the size 300x200 match no mode used in these tests, so a window that
        // was not put back cannot pass for a restored one.
        const win::HWND window = MakeWindow(style, parent, 70, 50, 300, 200);
        if (window != nullptr) windows_.push_back(window);
        return window;
    }
    std::vector<win::HWND> windows_;
};

// Asks for exclusive full screen in kMode. The reset to windowed starts from the same values and
// overwrites the ones that differ.
d3d9::PresentParameters9 FullScreenParameters(win::HWND window) {
    d3d9::PresentParameters9 p{};
    p.BackBufferWidth = kMode.pelsWidth;
    p.BackBufferHeight = kMode.pelsHeight;
    p.BackBufferFormat = d3d9::D3DFMT_X8R8G8B8;
    p.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = 0;
    p.FullScreen_RefreshRateInHz = kMode.displayFrequency;
    p.PresentationInterval = d3d9::D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

// A holder of the display: `take` puts the window into exclusive full screen, `giveBack` ends it.
struct Holder {
    const char* name;
    std::function<void(win::HWND)> take;
    std::function<void()> giveBack;
};

// Runs four holders over two window styles, eight rounds in all, each with a new window. A round
// records the window and the display, takes, checks, gives back and compares with the record.
TEST_F(ExclusiveDisplayTest, EveryHolderCoversTheScreenInTheModeAndGivesEverythingBack) {
    ExclusiveDisplay display;
    d3d9::Direct3D9* direct3d = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    // The device and chain pointers live outside the lambdas, which capture them by reference:
    // take fills one in, and giveBack must release it and set it to null before the next round.
    d3d9::Device9* device9 = nullptr;
    d3d11::Device11* device11 = nullptr;
    d3d11::DeviceContext11* context11 = nullptr;
    ASSERT_EQ(d3d11::D3D11CreateDevice(nullptr, d3d11::D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                       d3d11::D3D11_SDK_VERSION, &device11, nullptr, &context11),
              d3d11::S_OK);
    d3d11::DXGISwapChain* chain = nullptr;
    const auto makeDevice9 = [&](win::HWND window) {
        d3d9::PresentParameters9 p = FullScreenParameters(window);
        // An assertion inside a lambda leaves only the lambda, so after a failure the round still
        // goes on to its checks.
        ASSERT_EQ(direct3d->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, window, d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                         &device9),
                  d3d9::D3D_OK);
    };
    const auto releaseDevice9 = [&] {
        // The null check lets this run when no device was made, and clearing the pointer prevents
        // a second release.
        if (device9 != nullptr) device9->Release();
        device9 = nullptr;
    };
    const Holder holders[] = {
        {"the display itself", [&](win::HWND w) { display.Take(w, kMode.pelsWidth, kMode.pelsHeight, 32); },
         [&] { display.GiveBack(); }},
        {"a Direct3D 9 device reset to windowed", makeDevice9,
         [&] {
             // With a null device window Direct3D 9 falls back to the focus window given to
             // CreateDevice, which is the same window here.
             d3d9::PresentParameters9 p = FullScreenParameters(nullptr);
             p.Windowed = 1;
             p.BackBufferWidth = p.BackBufferHeight = 2;
             // Direct3D 9 accepts only a zero refresh rate for windowed parameters, so the 60
             // copied from kMode has to be cleared.
             p.FullScreen_RefreshRateInHz = 0;
             EXPECT_EQ(device9->Reset(&p), d3d9::D3D_OK);
             releaseDevice9();
         }},
        {"a Direct3D 9 device released", makeDevice9, releaseDevice9},
        {"a DXGI swap chain released",
         [&](win::HWND w) {
             d3d11::DXGIFactory* factory = nullptr;
             ASSERT_EQ(d3d11::CreateDXGIFactory(d3d11::kIDXGIFactory, &factory), d3d11::S_OK);
             d3d11::SwapChainDesc11 desc;
             // The refresh rate is a fraction, 60/1, and comes after the width and height.
             desc.BufferDesc = {kMode.pelsWidth, kMode.pelsHeight, {60, 1}, d3d11::DXGI_FORMAT_B8G8R8A8_UNORM, 0, 0};
             desc.OutputWindow = w;
             desc.Windowed = 0;
             EXPECT_EQ(factory->CreateSwapChain(device11, &desc, &chain), d3d11::S_OK);
             // The factory is needed only to make the chain; the chain stays in the outer variable
             // until giveBack.
             factory->Release();
         },
         [&] {
             if (chain != nullptr) chain->Release();
             chain = nullptr;
         }},
    };
    for (const Holder& holder : holders) {
        // The framed style has to gain WS_POPUP and lose its frame, while the popup has it already
        // and must lose only its border.
        for (const win::DWORD style : {win::WS_OVERLAPPEDWINDOW, win::WS_POPUP | win::WS_BORDER}) {
            // All rounds share the same check lines, so the trace is what tells which holder and
            // style failed.
            SCOPED_TRACE(std::string(holder.name) + (style == win::WS_OVERLAPPEDWINDOW ? ", framed" : ", popup"));
            const win::HWND window = Window(style);
            ASSERT_NE(window, nullptr);
            const WindowState before = StateOf(window);
            const win::DisplaySettings desktop = CurrentSetting();

            holder.take(window);
            EXPECT_EQ(CurrentSetting(), kMode);
            const WindowState held = StateOf(window);
            EXPECT_EQ(held.rect, (win::RECT{0, 0, 800, 600}));
            EXPECT_TRUE(held.topmost);
            // WS_POPUP must be the only one of the masked bits left. WS_CAPTION contains the
            // WS_BORDER bit, so this also proves that the bordered popup lost its border while
            // held.
            EXPECT_EQ(held.style & (win::WS_POPUP | win::WS_CAPTION | win::WS_THICKFRAME), win::WS_POPUP);

            holder.giveBack();
            EXPECT_EQ(CurrentSetting(), desktop);
            EXPECT_EQ(StateOf(window), before);
        }
    }
    // Released after the loop, because the swap chain of each round was made on this Direct3D 11
    // device.
    context11->Release();
    device11->Release();
    direct3d->Release();
}

// A child cannot become a topmost popup, so here the style must stay and only the size follows the
// mode.
TEST_F(ExclusiveDisplayTest, AChildTakesTheModesSizeInItsParentAndGoesBack) {
    const win::HWND parent = Window(win::WS_OVERLAPPEDWINDOW);
    ASSERT_NE(parent, nullptr);
    const win::HWND child = MakeWindow(win::WS_CHILD, parent, 12, 8, 100, 80);
    ASSERT_NE(child, nullptr);
    const WindowState before = StateOf(child);
    ExclusiveDisplay display;
    display.Take(child, 640, 480, 32);
    // Take is given a size and a depth but no refresh rate; the 60 expected here is not passed in
    // by the test.
    EXPECT_EQ(CurrentSetting(), (win::DisplaySettings{32, 640, 480, 60}));
    const WindowState held = StateOf(child);
    EXPECT_EQ(held.style, before.style);
    // Only the extent is checked, not the position: the rectangle is in screen coordinates, where
    // a child's corner depends on its parent's place and frame.
    EXPECT_EQ(held.rect.right - held.rect.left, 640);
    EXPECT_EQ(held.rect.bottom - held.rect.top, 480);
    display.GiveBack();
    EXPECT_EQ(StateOf(child), before);
}

// Taken again for the same window, only the mode changes and the first place is kept; taken for
// another window, the first is given back.
TEST_F(ExclusiveDisplayTest, TakenAgainItKeepsTheFirstPlaceOrGivesTheFirstWindowBack) {
    const win::HWND first = Window(win::WS_OVERLAPPEDWINDOW);
    const win::HWND second = Window(win::WS_OVERLAPPEDWINDOW);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const WindowState firstBefore = StateOf(first);
    const WindowState secondBefore = StateOf(second);
    const win::DisplaySettings desktop = CurrentSetting();
    {
        // The inner scope ends the holder while both windows still exist, so the checks after it
        // see what its destructor restored.
        ExclusiveDisplay display;
        display.Take(first, 800, 600, 32);
        // If this second Take saved the window's state anew, the full-screen popup of 800x600
        // would become the state to restore, and the comparison with firstBefore below would fail.
        display.Take(first, 1024, 768, 32);
        EXPECT_EQ(CurrentSetting(), (win::DisplaySettings{32, 1024, 768, 60}));
        EXPECT_EQ(StateOf(first).rect, (win::RECT{0, 0, 1024, 768}));
        // Giving the first window back must not leave the desktop's mode set: the display has to
        // end in the second window's mode.
        display.Take(second, 640, 480, 32);
        EXPECT_EQ(StateOf(first), firstBefore);
        EXPECT_EQ(CurrentSetting(), (win::DisplaySettings{32, 640, 480, 60}));
        EXPECT_EQ(StateOf(second).rect, (win::RECT{0, 0, 640, 480}));
    }  // the holder's end gives the display back
    EXPECT_EQ(StateOf(second), secondBefore);
    EXPECT_EQ(CurrentSetting(), desktop);
}

}  // namespace
}  // namespace orv::platform::swap_chain::tests
