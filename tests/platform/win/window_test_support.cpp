/*
 * Backs the window-system tests with one logging window procedure, a fixture and pixel readers. A
 * window made through the fixture sends its messages to that procedure, which appends each to a
 * shared log, offers it to the test's hook and falls back to DefWindowProc when the hook declines.
 * The log and the hook are globals, so set-up resets both and teardown drops the hook before it
 * destroys windows. The pixel readers look into the top-level window's surface, translating a
 * child's coordinates on the way.
 */
#include "tests/platform/win/window_test_support.h"

#include <mutex>

#include "platform/clock/engine_clock.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::win::window_tests {
namespace {

std::mutex g_logMutex;  // windows of other threads log too
std::vector<LoggedMessage> g_log;
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> g_hook;

LRESULT LoggingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        // The lock ends with this inner block: the hook and DefWindowProc can send messages that
        // re-enter this procedure, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.push_back(LoggedMessage{hwnd, message, wParam, lParam});
    }
    if (g_hook)
        if (std::optional<LRESULT> answer = g_hook(hwnd, message, wParam, lParam)) return *answer;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterLoggingClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &LoggingProcedure;
    wc.cbWndExtra = kLoggingClassExtraBytes;
    wc.lpszClassName = kLoggingClass;
    // The static runs the registration once per process; later calls reuse its result.
    static const bool registered = RegisterClass(&wc) != 0;
    ASSERT_TRUE(registered);
}

}  // namespace

void WindowTest::SetUp() {
    RegisterLoggingClass();
    ClearLog();
    g_hook = nullptr;
}

void WindowTest::TearDown() {
    // A hook may refer to locals of the finished test body, and the destruction below still sends
    // messages.
    g_hook = nullptr;
    // Destroying a parent takes its children along, so later handles in the list may already be
    // dead.
    for (HWND hwnd : made_)
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    DrainQueue();
    platform::clock::UseRealClock();
}

HWND WindowTest::Make(DWORD style, HWND parent, DWORD exStyle, RECT rect, void* param) {
    HWND hwnd = CreateWindowEx(exStyle, kLoggingClass, "", style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent, nullptr, nullptr, param);
    if (hwnd != nullptr) made_.push_back(hwnd);
    return hwnd;
}

std::vector<UINT> WindowTest::MessagesOf(HWND hwnd) const {
    std::vector<UINT> messages;
    for (const LoggedMessage& logged : Logged())
        if (hwnd == nullptr || logged.hwnd == hwnd) messages.push_back(logged.message);
    return messages;
}

std::vector<LoggedMessage> WindowTest::Logged() const {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

std::vector<LoggedMessage> WindowTest::Logged(UINT message) const {
    std::vector<LoggedMessage> found;
    for (const LoggedMessage& logged : Logged())
        if (logged.message == message) found.push_back(logged);
    return found;
}

void WindowTest::ClearLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.clear();
}

void WindowTest::SetHook(std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> hook) {
    g_hook = std::move(hook);
}

void WindowTest::DrainQueue() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

COLORREF WindowPixel(HWND hwnd, int x, int y) {
    RECT own{};
    GetWindowRect(hwnd, &own);
    HWND top = GetAncestor(hwnd, GA_ROOT);
    RECT r{};
    GetWindowRect(top, &r);
    auto surface = GetWindowSurface(top);
    // A child at screen (120, 130) in a top-level window at (100, 100) has its pixel (5, 5) at
    // (25, 35) of the surface.
    const int sx = own.left - r.left + x, sy = own.top - r.top + y;
    if (!surface || sx < 0 || sy < 0 || sx >= surface->width || sy >= surface->height) return CLR_INVALID;
    const std::uint32_t v = surface->At(sx, sy);
    // The surface holds red in bits 16 to 23 and blue in the lowest byte, the reverse of COLORREF;
    // higher bits are dropped.
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

COLORREF ClientPixel(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    RECT own{};
    GetWindowRect(hwnd, &own);
    return WindowPixel(hwnd, p.x - own.left, p.y - own.top);
}

void FillAll(HDC dc, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{-4000, -4000, 4000, 4000};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

}  // namespace orv::platform::win::window_tests
