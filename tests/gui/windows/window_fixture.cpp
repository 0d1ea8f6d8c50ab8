#include "tests/gui/windows/window_fixture.h"

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/objects/window_list.h"
#include "host/app/host_state.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/windows/window_coordinates.h"
#include "platform/win/windows/window_placement.h"
#include "runtime/engine_assembly.h"
#include "services/input/input_state.h"

namespace orv::test {

using gui::CQuonWnd;
namespace win = platform::win;

void WindowFixture::SetUp() {
    static bool assembled = false;
    if (!assembled) runtime::AssembleEngine();
    assembled = true;
    platform::clock::UseTestClock(1000);
    gui::ResetCreationDefaults();
    host::CreateCallbackSlot();
    services::input::InitInputState();
    savedPause_ = host::Host().pauseOnSizeMove;
    savedInProgramCode_ = host::Host().inProgramCode;
}

void WindowFixture::TearDown() {
    win::PumpPendingMessages();
    for (std::uintptr_t handle : gui::TopLevelHandles())
        if (CQuonWnd* found = gui::WindowFromHandle(handle)) gui::KillQuonWindow(found);
    EXPECT_EQ(gui::CountWindows(), 0) << "a test left windows behind";
    host::Host().pauseOnSizeMove = savedPause_;
    host::Host().inProgramCode = savedInProgramCode_;
    win::ReleaseCapture();
    win::ClipCursor(nullptr);
    host::FreeCallbackSlot();
    gui::ResetCreationDefaults();
    platform::clock::UseRealClock();
}

CQuonWnd* WindowFixture::Make(int x, int y, int width, int height, CQuonWnd* parent) {
    gui::WindowCreationRecord record{};
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    record.parent = parent != nullptr ? parent->Handle() : 0;
    record.visible = 1;
    return gui::CreateQuonWindow(&record);
}

win::RECT WindowFixture::Outer(const CQuonWnd* window) {
    win::RECT rect{};
    win::GetWindowRect(Hwnd(window), &rect);
    return rect;
}

win::RECT WindowFixture::Client(const CQuonWnd* window) {
    win::RECT rect{};
    win::GetClientRect(Hwnd(window), &rect);
    win::MapWindowPoints(Hwnd(window), nullptr, reinterpret_cast<win::POINT*>(&rect), 2);
    return rect;
}

win::POINT WindowFixture::ClientToScreenPoint(const CQuonWnd* window, int x, int y) {
    win::POINT point{x, y};
    win::ClientToScreen(Hwnd(window), &point);
    return point;
}

void WindowFixture::Move(int x, int y) {
    win::InjectMouseMove(x, y);
    win::PumpPendingMessages();
}

void WindowFixture::Left(bool down) {
    win::InjectMouseButton(0, down);
    win::PumpPendingMessages();
}

}  // namespace orv::test
