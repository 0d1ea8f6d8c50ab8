#include "platform/win/system/system_metrics.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/system_metrics_internal.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {
namespace {

struct Metric {
    int index;
    int value;
};

// The one table of sizes: the classic Windows look (Windows 2000, or XP with the classic theme) at
// 96 dots per inch, on a 1920 x 1080 screen. SM_CYCAPTION is the caption bar (18) and the line
// below it (1); SM_CYMINTRACK is a caption with a sizing frame above and below it. A maximised
// window covers the work area with its sizing frame beyond each edge.
constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, 1920},    {SM_CYSCREEN, 1080},    {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16},    {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},       {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 3},   {SM_CYDLGFRAME, 3},    {SM_CXICON, 32},
    {SM_CYICON, 32},        {SM_CYMENU, 19},        {SM_CXSIZE, 18},      {SM_CYSIZE, 18},       {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},        {SM_CXMINTRACK, 112},   {SM_CYMINTRACK, 27},  {SM_CXEDGE, 2},        {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},      {SM_CYSMICON, 16},      {SM_CYSMCAPTION, 16}, {SM_CXMINIMIZED, 160}, {SM_CYMINIMIZED, 24},
    {SM_CXMAXIMIZED, 1928}, {SM_CYMAXIMIZED, 1048}, {SM_CYVSCROLL, 16},   {SM_CXHSCROLL, 16},    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},
};

// The task bar lies along the bottom edge of the screen and is this tall; the work area is the
// rest of the screen.
constexpr LONG kTaskBarHeight = 40;

// The screen's size when it is not the table's (SetScreenSize, system_metrics_internal.h); 0 while it is.
std::atomic<int> g_screenWidth{0};
std::atomic<int> g_screenHeight{0};

// The table's value; 0 for an index it does not hold.
int TableMetric(int index) {
    auto found = std::find_if(std::begin(kMetrics), std::end(kMetrics),
                              [index](const Metric& metric) { return metric.index == index; });
    return found == std::end(kMetrics) ? 0 : found->value;
}

}  // namespace

int GetSystemMetrics(int index) {
    // The screen's own sizes, and a maximised window's (the work area with the sizing frame beyond
    // each edge), follow a screen of another size.
    if (const int width = g_screenWidth.load(std::memory_order_relaxed); width != 0) {
        const int height = g_screenHeight.load(std::memory_order_relaxed);
        switch (index) {
            case SM_CXSCREEN:
                return width;
            case SM_CYSCREEN:
                return height;
            case SM_CXMAXIMIZED:
                return width + 2 * TableMetric(SM_CXFRAME);
            case SM_CYMAXIMIZED:
                return height - static_cast<int>(kTaskBarHeight) + 2 * TableMetric(SM_CYFRAME);
            default:
                break;
        }
    }
    return TableMetric(index);
}

namespace internal {

POINT OuterFrameThickness(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return POINT{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        return POINT{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
    if (style & WS_BORDER) return POINT{GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
    return POINT{0, 0};
}

RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu) {
    RECT rect{0, 0, 0, 0};
    AdjustWindowRectEx(&rect, style, menu ? 1 : 0, exStyle);
    RECT insets{-rect.left, -rect.top, rect.right, rect.bottom};
    if (style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

void SetScreenSize(int width, int height) {
    g_screenHeight.store(height, std::memory_order_relaxed);
    g_screenWidth.store(width, std::memory_order_relaxed);
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.desktop->rect = ScreenArea();
}

RECT ScreenArea() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

RECT WorkArea() {
    RECT area = ScreenArea();
    area.bottom -= kTaskBarHeight;
    return area;
}

}  // namespace internal

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const POINT frame = internal::OuterFrameThickness(style, exStyle);
    LONG dx = frame.x;
    LONG dy = frame.y;
    if (exStyle & WS_EX_CLIENTEDGE) {
        dx += GetSystemMetrics(SM_CXEDGE);
        dy += GetSystemMetrics(SM_CYEDGE);
    }
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    if ((style & WS_CAPTION) == WS_CAPTION)
        rect->top -= GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
    return 1;
}

BOOL SystemParametersInfo(UINT action, UINT /*uiParam*/, void* param, UINT /*winIni*/) {
    if (action != SPI_GETWORKAREA || param == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *static_cast<RECT*>(param) = internal::WorkArea();
    return 1;
}

}  // namespace orv::platform::win
