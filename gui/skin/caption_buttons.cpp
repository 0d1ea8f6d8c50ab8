/*
 * Turns cursor positions and left-button events into caption button states, window actions and
 * hover marks. TrackCaptionButtons is the entry: while a button holds the press (captionCapture is
 * set) it follows that button alone, and otherwise TrackHover walks the windows under the cursor.
 * A press sets the capture, and the release clears it, acts, and then lets TrackHover run again.
 * The state lives in each window's captionState and moreFlags and in the shared Gui() cells, and
 * changes are shown by asking for a frame repaint.
 */
#include "gui/skin/caption_buttons.h"

#include <vector>

#include "gui/skin/caption_state.h"
#include "gui/skin/skin_geometry.h"
#include "gui/skin/skin_painter.h"
#include "gui/windows/core/gui_cells.h"
#include "gui/windows/look/window_skin_switch.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_list.h"
#include "gui/windows/placement/window_visibility.h"
#include "platform/win/input/cursor.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Ties a button's skin element to its two captionState bits and to the system button flag that
// enables it.
struct Button {
    std::int32_t element;
    std::uint16_t pressed;
    std::uint16_t hot;
    std::int32_t boxStyle;  // 0: any system button enables it
};

constexpr Button kMin{kElementMinButton, kMinPressed, kMinHot, kMinimizeButton};
constexpr Button kMax{kElementMaxButton, kMaxPressed, kMaxHot, kMaximizeButton};
constexpr Button kRestore{kElementRestoreButton, kRestorePressed, kRestoreHot, kMaximizeButton};
constexpr Button kClose{kElementCloseButton, kClosePressed, kCloseHot, 0};

bool SkinOn(const CQuonWnd& window) { return (window.moreFlags & kWindowSkinOn) != 0; }

bool ZoomedOrIconic(const CQuonWnd& window) {
    const win::HWND hwnd = window.GetSafeHwnd();
    return win::IsZoomed(hwnd) || win::IsIconic(hwnd);
}

// Minimise, the middle button (restore while maximised or minimised) and close.
std::vector<Button> ButtonsOf(const CQuonWnd& window) {
    return {kMin, ZoomedOrIconic(window) ? kRestore : kMax, kClose};
}

// The WindowFromPoint test rules out a button that another window covers at that point, even
// though the cursor is inside its rectangle.
bool Over(const CQuonWnd& window, const Button& button, win::POINT cursor) {
    win::RECT screen{};
    if (!GetSkinElementRect(window, button.element, &screen, nullptr)) return false;
    return PointInRect(screen, cursor) && win::WindowFromPoint(cursor) == window.GetSafeHwnd();
}

// The caption and buttons are painted again, without icon, title and borders.
void ButtonRepaint(CQuonWnd& window, const Button& button) {
    win::RECT relative{};
    if (!GetSkinElementRect(window, button.element, nullptr, &relative)) return;
    // A pending whole-frame paint must not shrink to the buttons, so kButtonsOnly is set only when
    // none is waiting.
    if (!(window.captionState & kFullFramePending)) window.captionState |= kButtonsOnly;
    win::RedrawWindow(window.GetSafeHwnd(), &relative, nullptr,
                      win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_ERASENOW | win::RDW_NOCHILDREN);
}

void SetBit(CQuonWnd& window, std::uint16_t bit, bool on) {
    if (on)
        window.captionState |= bit;
    else
        window.captionState &= static_cast<std::uint16_t>(~bit);
}

// The release of a press: the action of the pressed button when the cursor is still over it.
void Release(CQuonWnd& window, win::POINT cursor) {
    GuiCells& gui = Gui();
    bool clicked = false;
    // Returns true only for a real click. The pressed and hot bits go even when the cursor has
    // left the button, so letting go elsewhere cancels the press; the repaint comes before the
    // caller's action.
    const auto finish = [&](const Button& button) {
        if (!(window.captionState & button.pressed)) return false;
        SetBit(window, static_cast<std::uint16_t>(button.pressed | button.hot), false);
        if (!Over(window, button, cursor)) return false;
        ButtonRepaint(window, button);
        clicked = true;
        return true;
    };
    if (SkinOn(window)) {
        if (finish(kMin)) MinimizeWindow(window);
        // Asked again after a possible minimise, so the middle button is judged by the window's
        // present state.
        if (!ZoomedOrIconic(window)) {
            if (finish(kMax)) MaximizeWindow(window);
        } else if (finish(kRestore)) {
            RestoreWindow(window);
        }
        // The window is only noted for closing, since it is still used below and by the caller.
        if (finish(kClose)) gui.pendingClose = &window;
    }
    // This runs even if the skin was switched off during the press, so the capture does not stay
    // behind. TrackHover also ignores buttons while captionCapture is set.
    win::ReleaseCapture();
    gui.captionCapture = nullptr;
    if (clicked || !SkinOn(window)) return;
    for (const Button& button : ButtonsOf(window))
        if (Over(window, button, cursor)) {
            // After a release without a click, the button now under the cursor becomes hot at
            // once.
            SetBit(window, button.hot, true);
            ButtonRepaint(window, button);
        }
}

// The window under the cursor and its ancestors, top-level first, as far as each is a window
// object of the level above.
std::vector<CQuonWnd*> HoverChain(win::POINT cursor) {
    // Inserting at the front reverses the walk up from the innermost window. With a path of A, B,
    // C where B is not in A's children, the chain is just A.
    std::vector<win::HWND> path;
    for (win::HWND hwnd = win::WindowFromPoint(cursor); hwnd != nullptr; hwnd = win::GetParent(hwnd))
        path.insert(path.begin(), hwnd);
    std::vector<CQuonWnd*> chain;
    const IntrusiveList<CQuonWnd>* level = &GetWindowList();
    for (win::HWND hwnd : path) {
        CQuonWnd* window = ListedWindow(*level, hwnd);
        if (window == nullptr) break;
        chain.push_back(window);
        level = &window->children;
    }
    return chain;
}

// The first marked window in the list, or null; TrackHover uses it to follow the old hover marks
// down the levels.
CQuonWnd* FirstHovered(const IntrusiveList<CQuonWnd>& list) {
    for (auto* node = list.first; node != nullptr; node = node->next) {
        CQuonWnd* window = node->owner;
        if (window->moreFlags & kWindowSkinHover) return window;
    }
    return nullptr;
}

void TrackHover(std::int32_t kind, win::POINT cursor) {
    GuiCells& gui = Gui();
    gui.captionTrackX = cursor.x;
    gui.captionTrackY = cursor.y;
    const std::vector<CQuonWnd*> chain = HoverChain(cursor);

    // Hover marks off the chain go, level by level.
    const IntrusiveList<CQuonWnd>* level = &GetWindowList();
    // Moving from A > B to A > C leaves A marked at depth 0 and clears B at depth 1; the loop
    // below then marks C. The walk goes on into the children of an unmarked window, because its
    // descendants may still hold marks.
    for (std::size_t depth = 0;; ++depth) {
        CQuonWnd* hovered = FirstHovered(*level);
        if (hovered == nullptr) break;
        if (depth >= chain.size() || chain[depth] != hovered) {
            hovered->moreFlags &= static_cast<std::uint16_t>(~kWindowSkinHover);
            RequestSkinFrameRepaint(*hovered);
        }
        level = &hovered->children;
    }

    for (CQuonWnd* window : chain) {
        if (!(window->moreFlags & kWindowSkinHover)) {
            window->moreFlags |= kWindowSkinHover;
            RequestSkinFrameRepaint(*window);
        }
        if (!SkinOn(*window)) continue;
        const std::int32_t systemButtons = GetWindowHasSysButtons(*window);
        // Windows without the system menu button keep their hover mark but get no button tracking.
        if (!(systemButtons & kSysMenuButton)) continue;
        const std::vector<Button> buttons = ButtonsOf(*window);
        for (const Button& button : buttons) {
            // The capture test also ends the search after a press: once one button takes it, later
            // buttons and windows in the chain are skipped.
            if (!Over(*window, button, cursor) || gui.captionCapture != nullptr) continue;
            if (kind == kTrackPress) {
                // The close button has boxStyle 0 and is enabled by any system button; the test
                // for kSysMenuButton above has already made sure there is one.
                const bool enabled = button.boxStyle != 0 ? (systemButtons & button.boxStyle) != 0 : systemButtons != 0;
                if (!enabled) continue;
                gui.captionCapture = window;
                win::SetCapture(window->GetSafeHwnd());
                SetBit(*window, button.pressed, true);
                ButtonRepaint(*window, button);
            } else if (kind == kTrackMove && !(window->captionState & button.hot)) {
                ButtonRepaint(*window, button);  // the painter sets the hot bit
            }
        }
        if (!(window->captionState & kAnyButtonHot)) continue;
        // Needed for buttons the cursor has just left, which the loop above passes over.
        for (const Button& button : buttons)
            if ((window->captionState & button.hot) && !Over(*window, button, cursor))
                ButtonRepaint(*window, button);  // the painter clears the hot bit
    }
}

}  // namespace

// While a skin paint is under way the state bits stay as they are; the paint is still requested.
// Otherwise the whole-frame bit replaces a buttons-only request.
void RequestSkinFrameRepaint(CQuonWnd& window) {
    if (SkinOn(window) && !(window.captionState & kSkinPainting)) {
        window.captionState = static_cast<std::uint16_t>((window.captionState | kFullFramePending) & ~kButtonsOnly);
    }
    PaintSkinFrame(window, nullptr, nullptr);
}

void TrackCaptionButtons(std::int32_t kind) {
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    if (CQuonWnd* pressed = Gui().captionCapture) {
        if (kind != kTrackRelease) {
            if (!SkinOn(*pressed)) return;
            // Only the button holding the press reacts here. Its hot bit follows the cursor, so
            // dragging off and back on changes its look, and a repaint is asked for only when that
            // bit changes.
            for (const Button& button : ButtonsOf(*pressed)) {
                if (!(pressed->captionState & button.pressed)) continue;
                const bool over = Over(*pressed, button, cursor);
                if (over == ((pressed->captionState & button.hot) != 0)) continue;
                SetBit(*pressed, button.hot, over);
                ButtonRepaint(*pressed, button);
            }
            return;
        }
        // Release has dropped the capture when TrackHover runs next. That call carries
        // kTrackRelease, so it can refresh hover marks and stale hot buttons but cannot start a
        // press.
        Release(*pressed, cursor);
    }
    TrackHover(kind, cursor);
}

void TrackCaptionButtonsIfMoved() {
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    const GuiCells& gui = Gui();
    // The stored position is written by TrackHover alone, so during a held press it stays at the
    // point of the press.
    if (cursor.x != gui.captionTrackX || cursor.y != gui.captionTrackY) TrackCaptionButtons(kTrackMove);
}

}  // namespace orv::gui
