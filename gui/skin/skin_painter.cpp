/*
 * Paints a window's skinned frame in one pass. PaintSkinFrame takes a PaintFacts snapshot,
 * rebuilds the gradient strips at the window's present size and draws caption, title, buttons and
 * borders, normally into a buffer in window coordinates. Skin parts go through PaintPart to
 * PaintPartState, buttons through PaintButton. What was painted is registered in screen
 * coordinates in a list that outlives the call; that list drives the clip and region cuts (and the
 * copy of a full paint), so it must be emptied at the end. The bits of captionState steer the
 * paint and are also changed by it.
 */
#include "gui/skin/skin_painter.h"

#include <algorithm>
#include <string>

#include "gui/fonts/font_list.h"
#include "gui/fonts/quon_font.h"
#include "gui/skin/caption_state.h"
#include "gui/skin/gradient_strip.h"
#include "gui/skin/mem_ex_dc.h"
#include "gui/skin/painted_rects.h"
#include "gui/skin/skin_geometry.h"
#include "gui/skin/window_skin.h"
#include "gui/windows/core/gui_cells.h"
#include "gui/windows/look/window_skin_switch.h"
#include "gui/windows/look/window_title.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/frame_controls.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/input/cursor.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/region.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_icons.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Rectangles that do not meet give an inverted result: left..right of 0..10 and 20..30 give left
// 20 and right 10. Test the result with Empty before using its size.
win::RECT Intersect(const win::RECT& a, const win::RECT& b) {
    return win::RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
}

bool Empty(const win::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The strip tiled over `destination` from its top-left corner, only inside `area`.
void TileStrip(win::HBITMAP strip, win::HDC buffer, const win::RECT& destination, const win::RECT& area) {
    // A strip without a size must stop here: the tile arithmetic below divides by its width and
    // height, and the loops advance by them.
    win::BITMAP info{};
    if (win::GetObject(strip, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return;
    const win::RECT visible = Intersect(destination, area);
    if (Empty(visible)) return;
    win::HDC source = win::CreateCompatibleDC(buffer);
    if (source == nullptr) return;
    const win::HGDIOBJ old = win::SelectObject(source, strip);
    // Starts at the last tile edge at or before the visible area, so the pattern stays anchored to
    // the destination's corner whichever area is painted. With destination.left 0, a strip 100
    // wide and visible.left 250, 250 / 100 * 100 gives 200.
    const int firstX = destination.left + (visible.left - destination.left) / info.bmWidth * info.bmWidth;
    const int firstY = destination.top + (visible.top - destination.top) / info.bmHeight * info.bmHeight;
    for (int y = firstY; y < visible.bottom; y += info.bmHeight)
        for (int x = firstX; x < visible.right; x += info.bmWidth) {
            // Cuts the tile to the visible area; the source offset is what was cut off. The tile
            // at 200 cut to start at 250 is read from strip column 50.
            const win::RECT piece = Intersect(win::RECT{x, y, x + info.bmWidth, y + info.bmHeight}, visible);
            if (Empty(piece)) continue;
            win::BitBlt(buffer, piece.left, piece.top, RectWidth(piece), RectHeight(piece), source, piece.left - x,
                        piece.top - y, win::SRCCOPY);
        }
    // The strip has to leave the device context, because GDI does not delete a bitmap that is
    // still selected and DeleteGradientStrips deletes it later.
    win::SelectObject(source, old);
    win::DeleteDC(source);
}

// What one paint needs to know of the window, fixed at its start.
struct PaintFacts {
    CQuonWnd* window = nullptr;
    win::HWND hwnd = nullptr;
    win::RECT outer{};  // screen
    bool active = false;
    bool enabled = true;
    // In screen coordinates, as WindowFromPoint and the screen rectangles of the buttons need it.
    win::POINT cursor{};
    // The kSysMenuButton bit decides whether buttons are drawn at all; the minimise and maximise
    // bits decide whether those two are enabled.
    std::int32_t buttons = 0;
};

// The state a part shows: disabled, else hover, else inactive, else normal.
int ChosenState(const PaintFacts& f) {
    // The results index the second dimension of WindowSkin::parts, so they must follow the order
    // given at kSkinPartStates.
    if (!f.enabled) return 2;
    if (f.window->moreFlags & kWindowSkinHover) return 3;
    return f.active ? 0 : 1;
}

// Paints the part in its chosen state, or in state 0 when that one paints nothing.
bool PaintPart(const PaintFacts& f, win::HDC buffer, int part, const win::RECT& destination, const win::RECT& area) {
    const WindowSkin* skin = f.window->skin;
    if (skin == nullptr) return false;
    const int state = ChosenState(f);
    if (PaintPartState(skin->parts[part][state], buffer, destination, area)) return true;
    // A skin that fills in only state 0 therefore looks the same in every state. State 0 itself is
    // not tried twice.
    return state != 0 && PaintPartState(skin->parts[part][0], buffer, destination, area);
}

// Strips are bitmaps made for one window size, so they are built anew for each paint, before any
// part is drawn. The old ones go first, including those of states whose gradient bit has since
// been cleared.
void RebuildStrips(CQuonWnd& window, win::HDC dc, int width, int height) {
    WindowSkin* skin = window.skin;
    if (skin == nullptr) return;
    DeleteGradientStrips(*skin);
    for (auto& part : skin->parts)
        for (SkinPartState& state : part)
            if (state.flags & kPartGradient)
                state.gradStrip =
                    BuildSkinStrip(dc, state.gradColour1, state.gradColour2, state.gradMode, width, height);
}

void PaintIconAndTitle(const PaintFacts& f, win::HDC buffer, win::RECT caption) {
    caption.top -= 3;  // the classic caption: icon and title sit 3 pixels higher
    // Tries the window's big icon, then its small one, then the system's application icon, and
    // draws the result at 16 by 16. None is destroyed here, since WM_GETICON leaves the icon with
    // its window and the system icon is shared.
    auto icon = reinterpret_cast<win::HICON>(win::SendMessage(f.hwnd, win::WM_GETICON, win::ICON_BIG, 0));
    if (icon == nullptr)
        icon = reinterpret_cast<win::HICON>(win::SendMessage(f.hwnd, win::WM_GETICON, win::ICON_SMALL, 0));
    if (icon == nullptr) icon = win::LoadIcon(nullptr, win::IDI_APPLICATION);
    win::DrawIconEx(buffer, caption.left + 6, caption.top + 7, icon, 16, 16, 0, nullptr, win::DI_NORMAL);

    const std::string title = GetWindowTitleText(*f.window).value_or("");
    const CQuonFont* font = f.window->titleFont != nullptr ? f.window->titleFont : GetCurrentFont();
    if (title.empty() || font == nullptr) return;
    // The transparent mode keeps the painted caption visible behind the letters. Mode, font and
    // colour are put back afterwards because without buffering this is the caller's own device
    // context.
    const int oldMode = win::SetBkMode(buffer, win::TRANSPARENT);
    // A font record without a system font still supplies the colour; the text then uses whatever
    // font the device context has selected, and there is nothing to restore.
    const win::HGDIOBJ oldFont = font->systemFont != nullptr ? win::SelectObject(buffer, font->systemFont) : nullptr;
    const win::COLORREF oldColour = win::SetTextColor(buffer, font->colour);
    // Left and top aligned in the rectangle, cut to it.
    const win::RECT box{caption.left + 28, caption.top + 8, caption.right, caption.bottom};
    win::ExtTextOut(buffer, box.left, box.top, win::ETO_CLIPPED, &box, title.c_str(),
                    static_cast<win::UINT>(title.size()), nullptr);
    win::SetTextColor(buffer, oldColour);
    if (oldFont != nullptr) win::SelectObject(buffer, oldFont);
    win::SetBkMode(buffer, oldMode);
}

// Ties together the separate numberings of one button: its column in the skin's image table, its
// element code for the geometry, its two captionState bits, its system glyph and the bit in
// PaintFacts::buttons that enables it.
struct ButtonKind {
    int column;
    std::int32_t element;
    std::uint16_t pressed;
    std::uint16_t hot;
    win::UINT glyph;
    std::int32_t boxStyle;  // 0: never disabled
};

constexpr ButtonKind kMin{kMinButton, kElementMinButton, kMinPressed, kMinHot, win::DFCS_CAPTIONMIN, kMinimizeButton};
constexpr ButtonKind kMax{kMaxButton, kElementMaxButton, kMaxPressed, kMaxHot, win::DFCS_CAPTIONMAX, kMaximizeButton};
// Restore takes the maximise button's place, so the maximise bit enables it, but it has its own
// image column and state bits.
constexpr ButtonKind kRestore{kRestoreButton, kElementRestoreButton,    kRestorePressed,
                              kRestoreHot,    win::DFCS_CAPTIONRESTORE, kMaximizeButton};
constexpr ButtonKind kClose{kCloseButton, kElementCloseButton, kClosePressed, kCloseHot, win::DFCS_CAPTIONCLOSE, 0};

// Draws one caption button in the row its state asks for and keeps its hot bit; returns its
// rectangle (window coordinates).
win::RECT PaintButton(const PaintFacts& f, win::HDC buffer, const ButtonKind& kind, const win::RECT& caption) {
    CQuonWnd& window = *f.window;
    win::RECT screen{}, rect{};
    GetSkinElementRect(window, kind.element, &screen, &rect);
    rect.bottom = std::min(rect.bottom, caption.bottom);
    // The window test keeps a button from turning hot while another window covers it at the
    // cursor.
    const bool over = PointInRect(screen, f.cursor) && win::WindowFromPoint(f.cursor) == f.hwnd;
    int row = f.active ? kRowNormal : kRowInactive;
    // A disabled button loses its hot bit even under the cursor, and the disabled row wins over
    // the inactive one.
    if (kind.boxStyle != 0 && !(f.buttons & kind.boxStyle)) {
        window.captionState &= static_cast<std::uint16_t>(~kind.hot);
        row = kRowDisabled;
    } else if (!over) {
        window.captionState &= static_cast<std::uint16_t>(~kind.hot);
    } else {
        // Clearing every hot bit before setting this one keeps at most one button hot.
        window.captionState = static_cast<std::uint16_t>((window.captionState & ~kAnyButtonHot) | kind.hot);
        // The pressed row needs the cursor on the button; moved off it, the button shows as normal
        // or inactive although its pressed bit stays set. While captionCapture is set, a button
        // that is not pressed does not show the hot row.
        if (window.captionState & kind.pressed)
            row = kRowPressed;
        else if (Gui().captionCapture == nullptr)
            row = kRowHot;
    }
    const WindowSkin* skin = window.skin;
    // A row without an image does not borrow the one from row 0; the system's button is drawn
    // instead. Mode 2 draws the image once at its natural size.
    if (skin != nullptr && skin->buttonImages[row][kind.column] != nullptr) {
        GetWindowPorts().drawImageInRect(skin->buttonImages[row][kind.column], buffer, rect, rect, 2,
                                         (skin->buttonMaskFlags[row][kind.column] & kButtonMasked) != 0,
                                         skin->buttonMaskColours[row][kind.column]);
    } else {
        // Only the disabled and pressed rows change the system glyph, so without images normal,
        // inactive and hot buttons look alike.
        win::UINT state = kind.glyph;
        if (row == kRowDisabled) state |= win::DFCS_INACTIVE;
        if (row == kRowPressed) state |= win::DFCS_PUSHED;
        win::DrawFrameControl(buffer, &rect, win::DFC_CAPTION, state);
    }
    return rect;
}

// Draws the three buttons; returns the rectangle spanning them (window coordinates).
win::RECT PaintButtons(const PaintFacts& f, win::HDC buffer, const win::RECT& caption) {
    const bool zoomedOrIconic = win::IsZoomed(f.hwnd) || win::IsIconic(f.hwnd);
    const win::RECT first = PaintButton(f, buffer, kMin, caption);
    const win::RECT middle = PaintButton(f, buffer, zoomedOrIconic ? kRestore : kMax, caption);
    const win::RECT last = PaintButton(f, buffer, kClose, caption);
    // Left comes from the first button and right from the last, so this relies on the buttons
    // standing in the order minimise, maximise or restore, close. Top and bottom take the extremes
    // of all three.
    return win::RECT{first.left, std::min({first.top, middle.top, last.top}), last.right,
                     std::min(caption.bottom, std::max({first.bottom, middle.bottom, last.bottom}))};
}

// The border strips, each registered when its parts painted something; without a theme nothing
// else draws them here.
void PaintBorders(const PaintFacts& f, win::HDC buffer, const win::RECT& whole) {
    static constexpr std::pair<std::int32_t, int> kStrips[] = {
        {kElementTopBorder, 2}, {kElementLeftBorder, 3}, {kElementRightBorder, 4}, {kElementBottomBorder, 5}};
    for (const auto& [element, part] : kStrips) {
        win::RECT screen{}, strip{};
        if (!GetSkinElementRect(*f.window, element, &screen, &strip)) continue;
        // The whole window is the destination and the strip only the painted area, so a gradient
        // or image runs on around the frame instead of starting again in each border.
        const bool background = PaintPart(f, buffer, 0, whole, strip);
        const bool own = PaintPart(f, buffer, part, whole, strip);
        // A strip where nothing was painted stays unregistered, which leaves it to the default
        // frame painting.
        if (background || own) AddPaintedRect(screen);
    }
}

}  // namespace

bool PaintPartState(const SkinPartState& state, win::HDC buffer, const win::RECT& destination, const win::RECT& area) {
    bool painted = false;
    if (state.flags == 0) return false;
    if (state.flags & kPartColour) {
        win::HBRUSH brush = win::CreateSolidBrush(state.colour);
        win::FillRect(buffer, &area, brush);
        win::DeleteObject(brush);
        painted = true;
    }
    if (state.flags & kPartGradient) {
        if (state.gradStrip != nullptr) TileStrip(state.gradStrip, buffer, destination, area);
        painted = true;
    }
    // Unlike a gradient without a strip, an image bit without an image does not count as painted,
    // so PaintPart can still fall back to state 0.
    if ((state.flags & kPartImage) && state.image != nullptr) {
        GetWindowPorts().drawImageInRect(state.image, buffer, destination, area, state.imageMode,
                                         (state.flags & kPartImageMask) != 0, state.maskColour);
        painted = true;
    }
    return painted;
}

void PaintSkinFrame(CQuonWnd& window, win::HDC dc, win::HRGN region) {
    // The painting bit stops a nested paint: WM_GETICON, for one, runs the window's own procedure
    // in the middle of this one.
    if (!(window.moreFlags & kWindowSkinOn) || (window.captionState & kSkinPainting)) return;
    const win::HWND hwnd = window.GetSafeHwnd();
    if (dc == nullptr && region == nullptr) {
        // Marks the frame as invalid and has the system send the frame paint message before the
        // call returns.
        win::RedrawWindow(hwnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_ERASENOW);
        return;
    }
    PaintFacts f;
    f.window = &window;
    f.hwnd = hwnd;
    // These exits come before the painting bit is set; leaving after that without clearing it
    // would block every later paint of the window.
    if (dc == nullptr || !win::GetWindowRect(hwnd, &f.outer)) return;
    window.captionState |= kSkinPainting;
    f.active = (window.captionState & kCaptionActive) != 0;
    f.enabled = win::IsWindowEnabled(hwnd) != 0;
    win::GetCursorPos(&f.cursor);
    f.buttons = GetWindowHasSysButtons(window);
    const bool buttonsOnly = (window.captionState & kButtonsOnly) != 0;
    const int width = RectWidth(f.outer), height = RectHeight(f.outer);
    const win::RECT whole{0, 0, width, height};

    RebuildStrips(window, dc, width, height);
    {
        // The buffer spans the whole window, so buffer and window coordinates are the same and no
        // offsets are needed. If buffering is not available, everything is drawn straight to the
        // device context.
        CMemExDC memory(dc, false, &whole);
        const win::HDC buffer = memory.Buffered() ? memory.GetSafeHdc() : dc;
        win::RECT captionScreen{}, caption{};
        GetSkinElementRect(window, kElementCaption, &captionScreen, &caption);
        // The caption is registered without a test, because the system colour fill below covers it
        // even when the skin paints nothing there.
        AddPaintedRect(captionScreen);
        win::FillRect(buffer, &caption,
                      win::GetSysColorBrush(f.active ? win::COLOR_ACTIVECAPTION : win::COLOR_INACTIVECAPTION));
        // The background is placed over the whole window and shows its slice here, while the
        // caption part is placed on the caption alone.
        PaintPart(f, buffer, 0, whole, caption);
        PaintPart(f, buffer, 1, caption, caption);
        if (!buttonsOnly) PaintIconAndTitle(f, buffer, caption);
        win::RECT span{};
        if (f.buttons & kSysMenuButton) span = PaintButtons(f, buffer, caption);
        // The copying is done by hand below, because the buffer also spans the client area, which
        // nothing here draws.
        memory.SetNoCopyBack(true);
        if (!buttonsOnly) {
            PaintBorders(f, buffer, whole);
            for (const win::RECT& painted : PaintedRects()) {
                // From screen to window coordinates: with the window at (100, 50), a rectangle
                // from (104, 54) to (500, 76) becomes (4, 4) to (400, 26).
                const win::RECT r{painted.left - f.outer.left, painted.top - f.outer.top, painted.right - f.outer.left,
                                  painted.bottom - f.outer.top};
                if (memory.Buffered())
                    win::BitBlt(dc, r.left, r.top, RectWidth(r), RectHeight(r), buffer, r.left, r.top, win::SRCCOPY);
            }
        } else {
            // Only the buttons go to the screen; the rest of the frame stays as it is, so the whole
            // window is kept from the default painting.
            if (memory.Buffered() && !Empty(span))
                win::BitBlt(dc, span.left, span.top, RectWidth(span), RectHeight(span), buffer, span.left, span.top,
                            win::SRCCOPY);
            AddPaintedRect(f.outer);
        }
        // The buttons-only request holds for one paint; the next one draws the full frame unless
        // the bit is set again.
        window.captionState &= static_cast<std::uint16_t>(~(kSkinPainting | kButtonsOnly | kFullFramePending));
    }
    for (const win::RECT& painted : PaintedRects()) {
        // The clip area takes window coordinates, while the region below is cut with the screen
        // rectangle as it stands. The region is changed in place and remains the caller's.
        win::ExcludeClipRect(dc, painted.left - f.outer.left, painted.top - f.outer.top, painted.right - f.outer.left,
                             painted.bottom - f.outer.top);
        if (region != nullptr) {
            win::HRGN cut = win::CreateRectRgnIndirect(&painted);
            win::CombineRgn(region, region, cut, win::RGN_DIFF);
            win::DeleteObject(cut);
        }
    }
    // Rectangles left in the list would be copied and cut out again by the next paint, possibly of
    // another window.
    ClearPaintedRects();
}

}  // namespace orv::gui
