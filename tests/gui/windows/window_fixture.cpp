#include "tests/gui/windows/window_fixture.h"

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/objects/window_list.h"
#include "host/app/host_state.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "platform/win/windows/window_coordinates.h"
#include "platform/win/windows/window_placement.h"
#include "runtime/engine_assembly.h"
#include "services/input/input_state.h"

namespace orv::test {

using gui::CQuonWnd;
namespace win = platform::win;

void WindowFixture::SetUp() {
    // Installed afresh for every test: an engine an earlier test installed never carries over.
    runtime::AssembleEngine();
    platform::clock::UseTestClock(1000);
    gui::ResetCreationDefaults();
    host::CreateCallbackSlot();
    services::input::InitInputState();
    // The cursor and the menu record where a fresh process has them: a test never starts under the
    // cursor an earlier test left, nor finds the menu an earlier test showed.
    win::SetCursorPos(0, 0);
    win::ForgetTrackedMenu();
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

CQuonWnd* WindowFixture::DockBarHost(CQuonWnd* parent, gui::GadgetKind kind, int height) {
    CQuonWnd* bar = Make(0, 0, 100, height, parent);
    bar->gadgetKind = kind;
    AppendListNode(parent->bars, bar->barNode, bar);
    return bar;
}

EngineRecorder::EngineRecorder() : previous_(host::Engine()) { host::SetEngineSubsystems(this); }
EngineRecorder::~EngineRecorder() {
    EXPECT_EQ(&host::Engine(), this) << "an engine installed after the recorder outlives it";
    host::SetEngineSubsystems(&previous_);
}

win::HWND EngineRecorder::WindowSystemHandle(std::uintptr_t window) {
    const CQuonWnd* found = gui::WindowFromHandle(window);
    return found != nullptr ? found->GetSafeHwnd() : nullptr;
}

win::HCURSOR EngineRecorder::ImageCursor(void* image) {
    auto found = imageCursors.find(image);
    return found != imageCursors.end() ? found->second : nullptr;
}

void EngineRecorder::RepaintSkinnedFrame(void* window) { repainted.push_back(window); }
void EngineRecorder::SetDxWindowInactive(void* dxWindow, bool inactive) { dxInactive.emplace_back(dxWindow, inactive); }
void EngineRecorder::RunMenuItemCommand(void* item) { menuItems.push_back(item); }
void EngineRecorder::DrawOwnerDrawnMenuItem(void* window, void* drawItem) { drawnItems.emplace_back(window, drawItem); }
void EngineRecorder::NotifyGadget(void* window, GadgetEvent event, void* gadget) {
    notices.push_back(Notice{window, event, gadget});
}
void EngineRecorder::ReportFindReplace(void*, const FindReplaceReport& report) {
    findReplaceReports.push_back(report);
    findTexts.emplace_back(report.findText != nullptr ? report.findText : "<null>");
    replaceTexts.emplace_back(report.replaceText != nullptr ? report.replaceText : "<null>");
}
void EngineRecorder::DestroyFindReplaceBox(void* window) { destroyedFindReplaceBoxes.push_back(window); }

win::HICON EngineRecorder::ImageIcon(void* image) {
    auto found = imageIcons.find(image);
    return found != imageIcons.end() ? found->second : nullptr;
}

EngineRecorder::ImagePixels EngineRecorder::ReadImagePixels(void* image) {
    auto found = imagePixels.find(image);
    return found != imagePixels.end() ? found->second : ImagePixels{};
}

win::HWND EngineRecorder::HostedControlWindow(void* window, std::int32_t, void*) {
    auto found = controls.find(window);
    return found != controls.end() ? found->second : nullptr;
}

}  // namespace orv::test
