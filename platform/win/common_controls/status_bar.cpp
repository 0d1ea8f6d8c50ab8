/*
 * Keeps each status bar's parts, their edges, texts and border types, and docks the bar along the
 * bottom of its parent. The SB_ messages edit the parts inside ControlTable's lock and repaint
 * afterwards, while painting works on a copy. Docking happens once at creation and again whenever
 * a placement is about to change, so a parent need not compute the bar's rectangle.
 * ControlProcedureTail takes the remaining messages and makes the state at WM_NCCREATE, before
 * WM_CREATE arrives.
 */
#include "platform/win/common_controls/status_bar.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/common_controls/control_table.h"
#include "platform/win/common_controls/docking.h"
#include "platform/win/common_controls/status_bar_internal.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::platform::win {

namespace {

// A negative rightEdge stretches the part to the client area's right edge, worked out at each
// paint; type holds the drawing bits from SB_SETTEXT.
struct Part {
    int rightEdge = -1;
    std::string text;
    WPARAM type = 0;
};

// Starts with one part across the whole width, so text can be set before any SB_SETPARTS.
struct StatusBar {
    std::vector<Part> parts{Part{}};
};

internal::ControlTable<StatusBar>& Bars() {
    static internal::ControlTable<StatusBar> bars;
    return bars;
}

constexpr int kGap = 2;  // between two parts

void Paint(HWND hwnd, HDC dc) {
    StatusBar bar;
    if (!Bars().Read(hwnd, bar)) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    look::Fill(dc, client, COLOR_BTNFACE);
    int left = 0;
    for (const Part& part : bar.parts) {
        const int right = part.rightEdge < 0 ? client.right : part.rightEdge;
        // A part whose edge doesn't pass the current left is not drawn, but keeps its index and
        // text.
        if (right > left) {
            const RECT box{left, client.top + 2, right, client.bottom};
            if (!(part.type & SBT_NOBORDERS)) {
                const bool raised = (part.type & SBT_POPOUT) != 0;
                look::Fill(dc, RECT{box.left, box.top, box.right, box.top + 1},
                           raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
                look::Fill(dc, RECT{box.left, box.top, box.left + 1, box.bottom},
                           raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
                look::Fill(dc, RECT{box.left, box.bottom - 1, box.right, box.bottom},
                           raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
                look::Fill(dc, RECT{box.right - 1, box.top, box.right, box.bottom},
                           raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            }
            look::Label(dc, part.text, RECT{box.left + 3, box.top, box.right - 2, box.bottom}, false, true);
        }
        // The maximum stops a smaller edge from moving later parts back. Edges 100, 50, 200 draw 0
        // to 100, skip the second part, and draw the third from 104 to 200, since the skipped part
        // still adds its gap.
        left = std::max(left, right) + kGap;
    }
}

LRESULT SetParts(HWND hwnd, WPARAM count, LPARAM lParam) {
    const auto* edges = reinterpret_cast<const int*>(lParam);
    // Refused before anything changes, so the old parts stay.
    if (count == 0 || count > kStatusBarMaxParts || edges == nullptr) return 0;
    Bars().Change(hwnd, 0, [&](StatusBar& bar) {
        // Parts that remain keep their text and type, added ones start empty, and those beyond the
        // count are lost.
        bar.parts.resize(count);
        for (WPARAM i = 0; i < count; ++i) bar.parts[i].rightEdge = edges[i];
        return 0;
    });
    InvalidateRect(hwnd, nullptr, 0);
    return 1;
}

LRESULT GetParts(HWND hwnd, WPARAM room, LPARAM lParam) {
    auto* edges = reinterpret_cast<int*>(lParam);
    return Bars().Change(hwnd, LRESULT{0}, [&](StatusBar& bar) {
        // Copies no more than the caller has room for, yet answers with the full count, so a call
        // with null edges can ask for the number first.
        if (edges != nullptr)
            for (std::size_t i = 0; i < std::min<std::size_t>(room, bar.parts.size()); ++i)
                edges[i] = bar.parts[i].rightEdge;
        return static_cast<LRESULT>(bar.parts.size());
    });
}

LRESULT SetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The low byte is the part and the high byte its type: 0x0102 sets part 2 with type 0x0100.
    const std::size_t index = wParam & 0xFF;
    const char* text = reinterpret_cast<const char*>(lParam);
    const bool done = Bars().Change(hwnd, false, [&](StatusBar& bar) {
        if (index >= bar.parts.size()) return false;
        // The string holds its own copy, so the sender's buffer may go once the message returns;
        // null clears the text.
        bar.parts[index].text = text != nullptr ? text : "";
        bar.parts[index].type = wParam & 0xFF00;
        return true;
    });
    // Only after the Change, when the mutex is free again, and only if a part was changed.
    if (done) InvalidateRect(hwnd, nullptr, 0);
    return done ? 1 : 0;
}

LRESULT GetText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<char*>(lParam);
    return Bars().Change(hwnd, LRESULT{0}, [&](StatusBar& bar) {
        // Here the whole of wParam is the index, with no type bits to mask off.
        if (wParam >= bar.parts.size()) return LRESULT{0};
        const Part& part = bar.parts[wParam];
        // The message carries no buffer size: the buffer must hold the text and its terminating
        // null, and SB_GETTEXTLENGTH gives the length beforehand.
        if (message == SB_GETTEXT && buffer != nullptr) std::memcpy(buffer, part.text.c_str(), part.text.size() + 1);
        // Length in the low word, type in the high word: five characters of type 0x0100 give
        // 0x01000005.
        return MAKELPARAM(static_cast<unsigned>(part.text.size()), static_cast<unsigned>(part.type));
    });
}

}  // namespace

namespace internal {

LRESULT StatusBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            DockNow(hwnd, kStatusBarHeight, false);
            return 0;
        case WM_WINDOWPOSCHANGING:
            // Rewrites the proposed placement in place before it takes effect, so a move or resize
            // asked for by the parent ends docked at the fixed height.
            if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam)) DockPlacement(hwnd, *pos, kStatusBarHeight, false);
            return 0;
        case SB_SETPARTS:
            return SetParts(hwnd, wParam, lParam);
        case SB_GETPARTS:
            return GetParts(hwnd, wParam, lParam);
        case SB_SETTEXT:
            return SetText(hwnd, wParam, lParam);
        case SB_GETTEXT:
        case SB_GETTEXTLENGTH:
            return GetText(hwnd, message, wParam, lParam);
        case WM_SIZE:
            // Docked again at a new size: painted again whole, the frame too.
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
            return 0;
        default:
            break;
    }
    return ControlProcedureTail(Bars(), hwnd, message, wParam, lParam, &Paint);
}

}  // namespace internal

}  // namespace orv::platform::win
