/*
 * Gives window tests a known engine, clock, cursor and input state, and undoes it afterwards,
 * sweeping up top-level windows that are still open. Its helpers create windows and bars, measure
 * in screen coordinates, and inject mouse input, pumping the queue before they return. The
 * recorder works separately: its constructor saves the installed engine and ports, then puts
 * itself in their place. From then on a port call finds the current recorder through a file-wide
 * pointer and lands in one of its virtual methods. Recorders can nest, provided they are destroyed
 * in the reverse order of their construction.
 */
#include "tests/gui/windows/window_fixture.h"

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/objects/window_list.h"
#include "host/app/state/host_state.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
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
    // Both flags are read before the test body can change them, so TearDown puts back the values
    // this test started with.
    savedPause_ = host::Host().pauseOnSizeMove;
    savedInProgramCode_ = host::Host().inProgramCode;
}

void WindowFixture::TearDown() {
    // Queued messages are handled while their windows still exist, so the sweep below starts from
    // what their handlers leave open.
    win::PumpPendingMessages();
    // A handle is turned back into a window right before its kill; one that no longer names a
    // window is skipped.
    for (std::uintptr_t handle : gui::TopLevelHandles())
        if (CQuonWnd* found = gui::WindowFromHandle(handle)) gui::KillQuonWindow(found);
    // Counted after the sweep, so a window reported here is one that killing the top-level windows
    // did not remove.
    EXPECT_EQ(gui::CountWindows(), 0) << "a test left windows behind";
    host::Host().pauseOnSizeMove = savedPause_;
    host::Host().inProgramCode = savedInProgramCode_;
    win::ReleaseCapture();
    win::ClipCursor(nullptr);
    host::FreeCallbackSlot();
    gui::ResetCreationDefaults();
    platform::clock::UseRealClock();
}

// Fields not set here keep their value-initialised defaults. A null parent becomes handle 0, which
// gives a top-level window.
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
    // The rectangle is passed as two points, its top left and bottom right corners, hence the
    // count of 2. The null target window stands for the screen.
    win::MapWindowPoints(Hwnd(window), nullptr, reinterpret_cast<win::POINT*>(&rect), 2);
    return rect;
}

win::POINT WindowFixture::ClientToScreenPoint(const CQuonWnd* window, int x, int y) {
    win::POINT point{x, y};
    win::ClientToScreen(Hwnd(window), &point);
    return point;
}

// Injection alone leaves the mouse messages queued; pumping them here lets a test check the effect
// as soon as the call returns.
void WindowFixture::Move(int x, int y) {
    win::InjectMouseMove(x, y);
    win::PumpPendingMessages();
}

void WindowFixture::Left(bool down) {
    win::InjectMouseButton(0, down);
    win::PumpPendingMessages();
}

// The bar is created as a plain child and gets its kind afterwards, then is linked into the
// parent's list by hand. The parent must not be null.
CQuonWnd* WindowFixture::DockBarHost(CQuonWnd* parent, gui::GadgetKind kind, int height) {
    CQuonWnd* bar = Make(0, 0, 100, height, parent);
    bar->gadgetKind = kind;
    AppendListNode(parent->bars, bar->barNode, bar);
    return bar;
}

namespace {

// The recorder whose methods the ports reach.
EngineRecorder* g_recorder = nullptr;

// There is no null check, so the recording ports may be called only while a recorder lives.
EngineRecorder& Recorder() { return *g_recorder; }

// The lambdas capture nothing and look the recorder up on each call. That is why putting back the
// pointer is enough to send the same ports to an outer recorder.
gui::WindowPorts RecordingWindowPorts() {
    gui::WindowPorts ports;
    ports.releaseWindowHoldings = [](CQuonWnd& window) { Recorder().ReleaseWindowHoldings(&window); };
    ports.killWindowDrawItems = [](CQuonWnd& window) { Recorder().KillWindowDrawItems(&window); };
    ports.destroyHostedControl = [](CQuonWnd& window) {
        Recorder().DestroyHostedControl(&window, static_cast<std::int32_t>(window.gadgetKind), window.hostedControl);
    };
    ports.hostedControlWindow = [](CQuonWnd& window) {
        return Recorder().HostedControlWindow(&window, static_cast<std::int32_t>(window.gadgetKind),
                                              window.hostedControl);
    };
    ports.repaintSkinnedFrame = [](CQuonWnd& window) { Recorder().RepaintSkinnedFrame(&window); };
    ports.paintSkinnedFrame = [](CQuonWnd& window, win::HDC dc, win::HRGN region) {
        Recorder().PaintSkinnedFrame(&window, dc, region);
    };
    ports.trackSkinCaptionButtons = [](std::int32_t kind) { Recorder().TrackSkinCaptionButtons(kind); };
    ports.holdImage = [](gui::WinImage* image) { Recorder().HoldImage(image); };
    ports.releaseImage = [](gui::WinImage* image) { Recorder().ReleaseImage(image); };
    ports.imageCursor = [](gui::WinImage* image) { return Recorder().ImageCursor(image); };
    ports.imageIcon = [](gui::WinImage* image) { return Recorder().ImageIcon(image); };
    ports.imageHasBitmap = [](gui::WinImage* image) { return Recorder().ImageHasBitmap(image); };
    ports.imageBitmap = [](gui::WinImage* image) { return Recorder().ImageBitmap(image); };
    ports.drawImageInRect = [](gui::WinImage* image, win::HDC dc, const win::RECT& area, const win::RECT& clip,
                               std::int32_t mode, bool masked, win::COLORREF mask) {
        Recorder().DrawImageInRect(image, dc, area, clip, mode, masked, mask);
    };
    ports.readImagePixels = [](gui::WinImage* image) { return Recorder().ReadImagePixels(image); };
    // Both DX ports hand over the hosted control, not the window, so entries in dxInactive are
    // compared with the control's address.
    ports.resizeDxWindow = [](CQuonWnd& window) { Recorder().ResizeDxWindow(window.hostedControl); };
    ports.setDxWindowInactive = [](CQuonWnd& window, bool inactive) {
        Recorder().SetDxWindowInactive(window.hostedControl, inactive);
    };
    ports.runMenuItemCommand = [](gui::MenuItem* item) { Recorder().RunMenuItemCommand(item); };
    ports.drawOwnerDrawnMenuItem = [](CQuonWnd& window, win::DRAWITEMSTRUCT& item) {
        Recorder().DrawOwnerDrawnMenuItem(&window, &item);
    };
    ports.measureOwnerDrawnMenuItem = [](CQuonWnd& window, win::MEASUREITEMSTRUCT& item) {
        Recorder().MeasureOwnerDrawnMenuItem(&window, &item);
    };
    ports.notifyGadget = [](CQuonWnd& window, gui::GadgetEvent event, gui::Gadget* gadget, std::intptr_t item) {
        Recorder().NotifyGadget(&window, event, gadget, item);
    };
    ports.reportFindReplace = [](CQuonWnd& window, const gui::FindReplaceReport& report) {
        Recorder().ReportFindReplace(&window, report);
    };
    ports.destroyFindReplaceBox = [](CQuonWnd& window) { Recorder().DestroyFindReplaceBox(&window); };
    return ports;
}

// Image holds and releases go to the same methods as those of the window ports, so imageUses
// counts both kinds of use together.
services::tray::TrayPorts RecordingTrayPorts() {
    services::tray::TrayPorts ports;
    ports.holdImage = [](gui::WinImage* image) { Recorder().HoldImage(image); };
    ports.releaseImage = [](gui::WinImage* image) { Recorder().ReleaseImage(image); };
    ports.imageIcon = [](gui::WinImage* image) { return Recorder().ImageIcon(image); };
    ports.showMenuPopup = [](std::uintptr_t window, gui::MenuItem* menu, std::int32_t x, std::int32_t y) {
        Recorder().ShowMenuPopup(reinterpret_cast<void*>(window), menu, x, y);
    };
    return ports;
}

}  // namespace

// The initialisers save all four previous values before the body replaces any. The engine is kept
// by reference, so it must outlive the recorder.
EngineRecorder::EngineRecorder()
    : previous_(host::Engine()),
      previousWindowPorts_(gui::GetWindowPorts()),
      previousTrayPorts_(services::tray::GetTrayPorts()),
      previousRecorder_(g_recorder) {
    // Set before the ports go in, because they dereference this pointer as soon as they are
    // called.
    g_recorder = this;
    host::SetEngineSubsystems(this);
    gui::SetWindowPorts(RecordingWindowPorts());
    services::tray::SetTrayPorts(RecordingTrayPorts());
}

// The ports are put back before the pointer, so a recording port is never installed with a null
// recorder behind it.
EngineRecorder::~EngineRecorder() {
    EXPECT_EQ(&host::Engine(), this) << "an engine installed after the recorder outlives it";
    services::tray::SetTrayPorts(previousTrayPorts_);
    gui::SetWindowPorts(previousWindowPorts_);
    host::SetEngineSubsystems(&previous_);
    g_recorder = previousRecorder_;
}

win::HCURSOR EngineRecorder::ImageCursor(void* image) {
    auto found = imageCursors.find(image);
    return found != imageCursors.end() ? found->second : nullptr;
}

void EngineRecorder::RepaintSkinnedFrame(void* window) { repainted.push_back(window); }
void EngineRecorder::SetDxWindowInactive(void* dxWindow, bool inactive) { dxInactive.emplace_back(dxWindow, inactive); }
void EngineRecorder::RunMenuItemCommand(void* item) { menuItems.push_back(item); }
// Only the addresses are kept: a test can compare them, but the contents of the draw item are not
// copied.
void EngineRecorder::DrawOwnerDrawnMenuItem(void* window, void* drawItem) { drawnItems.emplace_back(window, drawItem); }
void EngineRecorder::NotifyGadget(void* window, GadgetEvent event, void* gadget, std::intptr_t item) {
    notices.push_back(Notice{window, event, gadget, item});
}
// The three lists grow together, so one index finds a report and its two texts. A null text is
// stored as "<null>", which keeps it distinct from an empty one.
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
    // Looked up with find because operator[] would insert an entry, and ImageHasBitmap would then
    // answer true for an image the test never gave pixels.
    auto found = imagePixels.find(image);
    return found != imagePixels.end() ? found->second : ImagePixels{};
}

// The answer depends on the window alone; kind and control are ignored, and a window with no entry
// gets null.
win::HWND EngineRecorder::HostedControlWindow(void* window, std::int32_t, void*) {
    auto found = controls.find(window);
    return found != controls.end() ? found->second : nullptr;
}

}  // namespace orv::test
