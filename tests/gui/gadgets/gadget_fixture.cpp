/*
 * Prepares the window fixture for gadget tests and gives them helpers for input, text results and
 * pictures. Setup asks for client-sized windows and builds the GUI ID table after the base setup;
 * teardown frees the table after the base teardown. The input helpers run the pending messages
 * before they return, so a test can check the effects at once. Recorded hosts gather in one static
 * list, which setup empties.
 */
#include "tests/gui/gadgets/gadget_fixture.h"

#include "base/engine_memory.h"
#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/core/gui_ids.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/painting/screen_image.h"
#include "platform/win/placement/window_coordinates.h"
#include "tests/support/screen/surface_png.h"

namespace orv::test {

namespace win = platform::win;

void GadgetFixture::SetUp() {
    WindowCommandFixture::SetUp();
    // Hosts are made with the client area asked for, so that their controls get that size.
    gui::SetCreationClientSize(1);
    gui::InitGuiIdTable();
    Calls().clear();
}

void GadgetFixture::TearDown() {
    WindowCommandFixture::TearDown();
    gui::FreeGuiIdTable();
}

win::HWND GadgetFixture::ControlOf(std::uintptr_t host) {
    gui::CQuonWnd* window = gui::WindowFromHandle(host);
    // Null for a handle without a window and for a window that hosts nothing.
    if (window == nullptr || window->hostedControl == nullptr) return nullptr;
    return static_cast<gui::Gadget*>(window->hostedControl)->Control().GetSafeHwnd();
}

void GadgetFixture::ClickAt(win::HWND hwnd, int x, int y) {
    win::RECT client{};
    win::GetClientRect(hwnd, &client);
    // Each axis is decided alone: in a 200 x 120 client area, (-1, 10) clicks at (100, 10).
    win::POINT point{x < 0 ? client.right / 2 : x, y < 0 ? client.bottom / 2 : y};
    win::ClientToScreen(hwnd, &point);
    win::InjectClick(point.x, point.y);
    win::PumpPendingMessages();
}

void GadgetFixture::Key(int scanCode, bool extended) {
    win::InjectKeyDown(scanCode, extended);
    win::InjectKeyUp(scanCode, extended);
    win::PumpPendingMessages();
}

std::string GadgetFixture::Text(char* block) {
    if (block == nullptr) return "<null>";
    std::string text(block);
    // Copied first, then freed: the caller must not use the block again.
    FreeEngineMemory(block);
    return text;
}

void GadgetFixture::Screenshot(const win::RECT& area, const std::string& name) {
    win::PumpPendingMessages();
    const win::Surface surface = win::ComposeScreen(area);
    EXPECT_TRUE(WriteSurfacePng(surface, ScreenshotPath(name)));
}

std::vector<std::uintptr_t>& GadgetFixture::Calls() {
    static std::vector<std::uintptr_t> calls;
    return calls;
}

void GadgetFixture::Record(std::uintptr_t host) { Calls().push_back(host); }

}  // namespace orv::test
