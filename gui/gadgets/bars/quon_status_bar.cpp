#include "gui/gadgets/bars/quon_status_bar.h"

#include <vector>

#include "gui/paint/mem_dc.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/status_bar.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN and the bar's own low bits.
constexpr win::DWORD kStatusBarStyle = 0x46008200;

}  // namespace

bool CQuonStatusBar::CreateControl(CQuonWnd& parent, const win::RECT& client, win::UINT id,
                                   std::uint16_t /*styleWord*/) {
    return Create(kStatusBarStyle, client, &parent, id);
}

win::LRESULT CQuonStatusBar::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    return DockedWindowProc(*this, message, [&]() -> win::LRESULT {
        switch (message) {
            case win::WM_PAINT:
                return PaintOffScreen(lParam);
            case win::WM_ERASEBKGND:
                return 1;
            default:
                return CStatusBarCtrl::WindowProc(message, wParam, lParam);
        }
    });
}

win::LRESULT CQuonStatusBar::PaintOffScreen(win::LPARAM lParam) {
    win::HWND hwnd = GetSafeHwnd();
    win::HDC dc = win::GetWindowDC(hwnd);
    if (dc == nullptr) return CStatusBarCtrl::WindowProc(win::WM_PAINT, 0, lParam);
    win::LRESULT result = 0;
    {
        CMemDC buffer(dc, false, nullptr);
        win::FillRect(buffer.GetSafeHdc(), &buffer.Rect(), win::GetSysColorBrush(win::COLOR_BTNFACE));
        result = CStatusBarCtrl::WindowProc(win::WM_PAINT, reinterpret_cast<win::WPARAM>(buffer.GetSafeHdc()), lParam);
        win::RECT client{};
        win::GetClientRect(hwnd, &client);
        win::ValidateRect(hwnd, &client);
    }  // the buffer is copied to the window here
    win::ReleaseDC(hwnd, dc);
    return result;
}

std::int32_t CQuonStatusBar::AddItem(const char* text) {
    std::vector<int> edges(256, 0);
    const int count = GetParts(256, edges.data());
    if (count > kLastPart) return -1;
    // Parts lie side by side at 100 pixels each. The first part reaches the bar's edge (-1) from
    // creation, which would leave every later part without room: it ends where its number says.
    for (int part = 0; part < count; ++part)
        if (edges[static_cast<std::size_t>(part)] < 0) edges[static_cast<std::size_t>(part)] = part * 100;
    edges[static_cast<std::size_t>(count)] = count * 100;
    SetParts(count + 1, edges.data());
    SetText(text != nullptr ? text : "", count, 0);
    return count - 1;
}

void CQuonStatusBar::SetItem(std::int32_t index, const char* text) {
    // The part after the index, as 16 bits (worked out unsigned: any index is a program's).
    const auto part = static_cast<std::uint16_t>(static_cast<std::uint32_t>(index) + 1u);
    if (part <= kLastPart) SetText(text != nullptr ? text : "", part, 0);
}

CQuonWnd* CreateStatusBarGadget(const WindowCreationRecord* record) {
    return CreateDockedGadget<CQuonStatusBar>(record);
}

CQuonWnd* CreateStatusBarGadgetSized(std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = DockedGadgetRecord(parent, style);
    return CreateStatusBarGadget(&record);
}

}  // namespace orv::gui
