// Huge DX window sizes from a program: no window is made, and a DX window asked to grow there or to
// go full screen at such a size keeps a size it can hold, in child processes whose address space is
// limited (a frame of 100,000 x 100,000 pixels would need 40 GB). The embedding style, which takes
// the window's frame away and sizes it again, returns in every state of a DX window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "gen/commands/render_facade.h"
#include "gen/commands/windows.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/placement/window_coordinates.h"
#include "render/facade/windows/dx_windows.h"
#include "tests/render/facade/facade_fixture.h"
#include "tests/support/system/memory_limit.h"

namespace orv::render::facade::test {
namespace {

constexpr std::int32_t kHuge = 100000;
constexpr std::uint64_t kHeadroom = 2ULL << 30;

// Reports a failed check on standard error and answers 1 from the child's body.
#define CHILD_CHECK(condition, what)                                         \
    do {                                                                     \
        if (!(condition)) {                                                  \
            std::fprintf(stderr, "failed: %s\n", std::string(what).c_str()); \
            return 1;                                                        \
        }                                                                    \
    } while (false)

// The size the window's frames are drawn at follows its client area, which a window can hold.
bool HoldsItsSize(std::uintptr_t window) {
    const DXWindowRecord* record = GetDXWindowRecord(window);
    if (record == nullptr) return false;
    platform::win::RECT client{};
    platform::win::GetClientRect(record->window->GetSafeHwnd(), &client);
    return client.right <= 16384 && client.bottom <= 16384 && record->width <= 16384 && record->height <= 16384;
}

using DXWindowSizeLimit = FacadeTest;

TEST_F(DXWindowSizeLimit, HugeDXWindowsAreNotMade) {
    EXPECT_EQ(orv::test::ExitCodeUnderMemoryLimit(
                  kHeadroom,
                  [] {
                      gui::CQuonWnd* parent = gui::MakeWindowSimple(300, 200, 0, 1, 1);
                      CHILD_CHECK(parent != nullptr, "a window of 300 x 200");
                      for (std::int32_t fullscreen : {0, 1})
                          for (std::uintptr_t on : {std::uintptr_t{0}, parent->Handle()})
                              for (const auto& [w, h] : {std::pair{kHuge, 30}, std::pair{30, kHuge},
                                                         std::pair{kHuge, kHuge}, std::pair{2147483647, 2147483647}}) {
                                  CHILD_CHECK(cmd::MakeWindowDX(w, h, 32, fullscreen, on, 0) == 0,
                                              std::to_string(w) + " x " + std::to_string(h) +
                                                  (fullscreen != 0 ? " full screen" : "") +
                                                  (on != 0 ? " on a window" : ""));
                                  DrawAllDXWindows();
                              }
                      // Not one was made: the 3D engine was never left running.
                      CHILD_CHECK(DxWindows().empty(), "no DX window");
                      return 0;
                  }),
              0);
}

TEST_F(DXWindowSizeLimit, ADXWindowAskedForAHugeSizeKeepsOneItCanHold) {
    EXPECT_EQ(orv::test::ExitCodeUnderMemoryLimit(
                  kHeadroom,
                  [] {
                      const std::uintptr_t window = cmd::MakeWindowDX(64, 48, 32, 0, 0, 0);
                      CHILD_CHECK(window != 0, "a DX window of 64 x 48");
                      // Full screen in each form at a huge size: the display's size or a mode it lists.
                      for (std::int32_t flags : {0, 1, 2, 4, 6}) {
                          CHILD_CHECK(cmd::SetWindowFullscreen(window, 1, kHuge, kHuge, 32, flags) == 1,
                                      "full screen, flags " + std::to_string(flags));
                          DrawAllDXWindows();
                          CHILD_CHECK(HoldsItsSize(window), "full screen, flags " + std::to_string(flags));
                          cmd::SetWindowFullscreen(window, 0, 0, 0, 0, 0);
                      }
                      cmd::SetWindowWidth(window, kHuge, 0);
                      cmd::SetWindowHeight(window, kHuge, 1);
                      platform::win::PumpPendingMessages();
                      DrawAllDXWindows();
                      CHILD_CHECK(HoldsItsSize(window), "SetWindowWidth and SetWindowHeight");
                      return 0;
                  }),
              0);
}

struct DxState {
    const char* name;
    std::function<void(std::uintptr_t)> enter;
};

TEST_F(DXWindowSizeLimit, TheEmbeddingStyleReturnsInEveryStateOfADXWindow) {
    const DxState states[] = {
        {"shown", [](std::uintptr_t) {}},
        {"hidden", [](std::uintptr_t w) { cmd::SetWindowVisible(w, 0, 0); }},
        {"maximised", [](std::uintptr_t w) { cmd::SetWindowMaximized(w); }},
        {"minimised", [](std::uintptr_t w) { cmd::SetWindowMinimized(w); }},
        {"frameless", [](std::uintptr_t w) { cmd::SetWindowHasFrame(w, 0); }},
        {"asked for a huge width", [](std::uintptr_t w) { cmd::SetWindowWidth(w, kHuge, 0); }},
        {"in windowed full screen", [](std::uintptr_t w) { cmd::SetWindowFullscreen(w, 1, 0, 0, 0, 0); }},
        {"in exclusive full screen", [](std::uintptr_t w) { cmd::SetWindowFullscreen(w, 1, 640, 480, 32, 1); }},
        {"in full screen keeping its frame size",
         [](std::uintptr_t w) { cmd::SetWindowFullscreen(w, 1, 640, 480, 32, 6); }},
    };
    for (const DxState& state : states)
        for (const bool onAWindow : {false, true}) {
            const int code = orv::test::ExitCodeUnderMemoryLimit(kHeadroom, [&] {
                alarm(60);  // a call that never returns ends the child
                gui::CQuonWnd* parent = gui::MakeWindowSimple(300, 200, 0, 1, 1);
                CHILD_CHECK(parent != nullptr, "a window of 300 x 200");
                const std::uintptr_t window = cmd::MakeWindowDX(64, 48, 32, 0, onAWindow ? parent->Handle() : 0, 0);
                CHILD_CHECK(window != 0, "a DX window of 64 x 48");
                state.enter(window);
                DrawAllDXWindows();
                for (int i = 0; i < 2; ++i) {
                    cmd::SetWindowEmbedStyle(window, 17);
                    platform::win::PumpPendingMessages();
                    DrawAllDXWindows();
                }
                CHILD_CHECK(HoldsItsSize(window), "the window's size");
                return 0;
            });
            EXPECT_EQ(code, 0) << state.name << (onAWindow ? " on a window" : "");
        }
}

}  // namespace
}  // namespace orv::render::facade::test
