/*
 * Keeps a record per tool bar window (buttons, string pool, image list and the state of a mouse
 * press) in one table keyed by window handle. The layout is not stored: MetricsOf derives one
 * common button size from the images and captions, and ButtonRects places the buttons, for
 * painting, hit testing and TB_GETITEMRECT alike. Messages that change buttons or images update
 * the record first and then call Relayout, which docks a top bar at its new height and repaints. A
 * click runs from Press, which takes the mouse capture, to Release, which notifies the parent. The
 * divider is painted with the frame, apart from the buttons.
 */
#include "platform/win/common_controls/tool_bar.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/common_controls/docking.h"
#include "platform/win/common_controls/tool_bar_internal.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::platform::win {

namespace {

// One button. It holds its own copy of the caption, not an index into the string pool.
struct Button {
    int image = -1;
    int command = 0;
    BYTE state = 0;
    BYTE style = 0;
    ULONG_PTR data = 0;
    std::string text;
};

// The state of one bar. A pressed index other than -1 refers to an entry in the buttons, so
// removing buttons must correct it.
struct ToolBar {
    std::vector<Button> buttons;
    std::vector<std::string> strings;  // the string pool
    // Just the handle is kept; the bar draws with the list and reads its image size, and replacing
    // it hands the old handle back to the caller.
    HIMAGELIST images = nullptr;
    int pressed = -1;  // the index of the button pushed in by a press, while the mouse is held
    // True from a button-down until the release or the loss of the capture, even if the press hit
    // no enabled button; Release then still reports a click.
    bool tracking = false;
};

internal::ControlTable<ToolBar>& Bars() {
    static internal::ControlTable<ToolBar> bars;
    return bars;
}

constexpr int kDivider = 2;      // the line at the top
constexpr int kButtonTop = 4;    // the divider and a margin above the buttons
constexpr int kMarginBelow = 2;  // below the buttons

// The sizes shared by the buttons of a bar, computed anew from its current state. The image size
// falls back to the defaults when no image list is set.
struct Metrics {
    int imageWidth = kToolBarDefaultImageWidth;
    int imageHeight = kToolBarDefaultImageHeight;
    int textHeight = 0;  // 0: no button has a caption
    int buttonWidth = 0;
    int buttonHeight = 0;
};

// Finds the size that fits the largest content, as buttons share one width and height. Hidden
// buttons are measured too, so hiding one does not resize the others. Without a device context the
// captions count as having no size.
Metrics MetricsOf(HWND hwnd, const ToolBar& bar) {
    Metrics m;
    if (bar.images != nullptr) ImageList_GetIconSize(bar.images, &m.imageWidth, &m.imageHeight);
    int textWidth = 0;
    HDC dc = GetDC(hwnd);
    if (dc != nullptr) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        for (const Button& button : bar.buttons) {
            if (button.text.empty()) continue;
            SIZE size{};
            GetTextExtentPoint32(dc, button.text.c_str(), static_cast<int>(button.text.size()), &size);
            textWidth = std::max<int>(textWidth, size.cx);
            // Set as soon as one button has a caption, which makes room for a caption line in the
            // whole bar.
            m.textHeight = metrics.tmHeight;
        }
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
    }
    // With 16 by 15 images, a widest caption of 30 and a font height of 13, a button is max(16,
    // 30) + 8 = 38 wide and 15 + 7 + 14 = 36 high. Without captions it would be 24 by 22.
    m.buttonWidth = std::max(m.imageWidth, textWidth) + 8;
    m.buttonHeight = m.imageHeight + 7 + (m.textHeight > 0 ? m.textHeight + 1 : 0);
    return m;
}

// The height a docked bar needs. A button height of 36 gives 4 + 36 + 2 = 42. Relayout and
// WM_WINDOWPOSCHANGING must both use this value, or they would dock the bar at different heights.
int HeightOf(const Metrics& m) { return kButtonTop + m.buttonHeight + kMarginBelow; }

// Each button's rectangle; an empty one for a hidden button.
std::vector<RECT> ButtonRects(const ToolBar& bar, const Metrics& m) {
    std::vector<RECT> rects;
    int x = 0;
    for (const Button& button : bar.buttons) {
        if (button.state & TBSTATE_HIDDEN) {
            // A placeholder keeps the rectangles' indexes equal to the buttons' indexes. A hidden
            // button takes no room: with a width of 24 and the second of three hidden, the third
            // spans 24 to 48.
            rects.push_back(RECT{});
            continue;
        }
        rects.push_back(RECT{x, kButtonTop, x + m.buttonWidth, kButtonTop + m.buttonHeight});
        x += m.buttonWidth;
    }
    return rects;
}

// Right and bottom are exclusive, so neighbouring buttons share no pixel and the empty rectangle
// of a hidden button contains no point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Returns the index of the button under a client point, or -1. Disabled buttons are found as well;
// Press checks the enabled state itself.
int HitTest(HWND hwnd, POINT point) {
    ToolBar bar;
    if (!Bars().Read(hwnd, bar)) return -1;
    const std::vector<RECT> rects = ButtonRects(bar, MetricsOf(hwnd, bar));
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (Inside(rects[i], point)) return static_cast<int>(i);
    return -1;
}

// CCS_BOTTOM contains the bit of CCS_TOP, so the style is masked with the former and compared for
// equality; testing the CCS_TOP bit alone would also accept a bottom bar.
bool IsTop(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & CCS_BOTTOM) == CCS_TOP; }

// The bar's height follows its buttons: a change of size or captions docks it again.
void Relayout(HWND hwnd) {
    ToolBar bar;
    if (!Bars().Read(hwnd, bar)) return;
    if (IsTop(hwnd)) internal::DockNow(hwnd, HeightOf(MetricsOf(hwnd, bar)), true);
    // Asks for a background erase, because PaintButtons fills just the buttons' own faces; the
    // ground where a button stood before would otherwise keep the old picture.
    InvalidateRect(hwnd, nullptr, 1);
}

// Command numbers are not checked for duplicates: the first button with the number wins. Returns
// -1 if there is none.
int IndexOfCommand(const ToolBar& bar, WPARAM command) {
    for (std::size_t i = 0; i < bar.buttons.size(); ++i)
        if (bar.buttons[i].command == static_cast<int>(command)) return static_cast<int>(i);
    return -1;
}

// Builds a button from the caller's description. The caption is copied out of the pool at this
// moment, so strings have to be added before the buttons that use them; an index outside the pool
// leaves the caption empty.
Button FromDescription(const ToolBar& bar, const TBBUTTON& description) {
    Button button;
    button.image = description.iBitmap;
    button.command = description.idCommand;
    button.state = description.fsState;
    button.style = description.fsStyle;
    button.data = description.dwData;
    if (description.iString >= 0 && description.iString < static_cast<LONG_PTR>(bar.strings.size()))
        button.text = bar.strings[static_cast<std::size_t>(description.iString)];
    return button;
}

// Appends a list of zero-terminated strings to the pool and returns the index of the first one.
// With three strings in the pool, "New\0Open\0\0" adds two and returns 3.
LRESULT AddStrings(HWND hwnd, LPARAM lParam) {
    const char* list = reinterpret_cast<const char*>(lParam);
    if (list == nullptr) return -1;
    std::vector<std::string> strings;
    // The list ends with an empty string; an empty list still adds its one empty string.
    do {
        strings.emplace_back(list);
        // Steps over the string just read and its terminating zero, to the next string or to the
        // zero that ends the list: for "New" that is 3 + 1 = 4 characters.
        list += strings.back().size() + 1;
    } while (*list != '\0');
    return Bars().Change(hwnd, LRESULT{-1}, [&](ToolBar& bar) {
        const LRESULT first = static_cast<LRESULT>(bar.strings.size());
        bar.strings.insert(bar.strings.end(), strings.begin(), strings.end());
        return first;
    });
}

// The classic look: each button a face with a raised edge, sunken while pushed in, the picture
// centred above the caption; a disabled button's caption embossed in grey.
void PaintButtons(HWND hwnd, HDC dc) {
    ToolBar bar;
    if (!Bars().Read(hwnd, bar)) return;
    const Metrics m = MetricsOf(hwnd, bar);
    const std::vector<RECT> rects = ButtonRects(bar, m);
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        const Button& button = bar.buttons[i];
        if (button.state & TBSTATE_HIDDEN) continue;
        const RECT& r = rects[i];
        const bool enabled = (button.state & TBSTATE_ENABLED) != 0;
        // A button looks pushed in either for the duration of a mouse press or through its own
        // state bits. The picture and caption then move one pixel right and down.
        const bool pushed = static_cast<int>(i) == bar.pressed || (button.state & (TBSTATE_PRESSED | TBSTATE_CHECKED));
        look::Fill(dc, r, COLOR_BTNFACE);
        if (pushed)
            look::SunkenEdge(dc, r);
        else
            look::RaisedEdge(dc, r);
        const int shift = pushed ? 1 : 0;
        if (button.image >= 0 && bar.images != nullptr)
            ImageList_Draw(bar.images, button.image, dc, r.left + (m.buttonWidth - m.imageWidth) / 2 + shift,
                           r.top + 3 + shift, ILD_NORMAL);
        if (!button.text.empty()) {
            // Matches the sums in MetricsOf: with images 15 high the caption starts 20 below the
            // button's top and, at a text height of 13, ends at 33 of the 36 pixels.
            const int top = r.top + 3 + m.imageHeight + 2 + shift;
            look::Label(dc, button.text, RECT{r.left + shift, top, r.right + shift, top + m.textHeight}, true, enabled);
        }
    }
}

// Draws the two-pixel line, a dark row above a light one, through a window device context, as it
// belongs to the WM_NCPAINT pass. Bars with CCS_NODIVIDER get none.
void PaintDivider(HWND hwnd) {
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & CCS_NODIVIDER) return;
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    RECT window{};
    GetClientRect(hwnd, &window);
    look::Fill(dc, RECT{0, 0, window.right, 1}, COLOR_BTNSHADOW);
    look::Fill(dc, RECT{0, 1, window.right, kDivider}, COLOR_BTNHIGHLIGHT);
    ReleaseDC(hwnd, dc);
}

// Starts a press. The capture is taken even if no button was hit, so that the matching button-up
// reaches this bar wherever the mouse is by then.
void Press(HWND hwnd, POINT point) {
    const int index = HitTest(hwnd, point);
    const bool on = Bars().Change(hwnd, false, [&](ToolBar& bar) {
        bar.tracking = true;
        // A press on a disabled button or beside the buttons is stored as -1: nothing is drawn
        // pushed in, and the release will report no item.
        bar.pressed = index >= 0 && (bar.buttons[static_cast<std::size_t>(index)].state & TBSTATE_ENABLED) ? index : -1;
        return bar.pressed >= 0;
    });
    SetCapture(hwnd);
    // No erase is needed here: the layout is unchanged and each visible button fills its whole
    // face.
    if (on) InvalidateRect(hwnd, nullptr, 0);
}

// Ends a press and sends NM_CLICK. A button-up without a tracked press, for instance after the
// capture was lost, sends nothing.
void Release(HWND hwnd, POINT point) {
    int pressed = -1;
    int command = -1;
    const bool tracking = Bars().Change(hwnd, false, [&](ToolBar& bar) {
        const bool was = bar.tracking;
        // The press is copied out and cleared before the capture is released, because
        // ReleaseCapture sends WM_CAPTURECHANGED to this window, and its handler resets the same
        // fields.
        pressed = bar.pressed;
        if (pressed >= 0) command = bar.buttons[static_cast<std::size_t>(pressed)].command;
        bar.tracking = false;
        bar.pressed = -1;
        return was;
    });
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!tracking) return;
    if (pressed >= 0) InvalidateRect(hwnd, nullptr, 0);
    NMMOUSE click{};
    // The click names a command just if the mouse came up over the button it went down on. A press
    // on command 101 released there reports 101; released over another button or outside, it
    // reports -1.
    click.dwItemSpec = pressed >= 0 && HitTest(hwnd, point) == pressed
                           ? static_cast<ULONG_PTR>(static_cast<LONG_PTR>(command))
                           : static_cast<ULONG_PTR>(-1);
    click.pt = point;
    // Sent last, when the press is fully cleared, so the parent's handler may change the buttons.
    internal::NotifyParentOf(hwnd, NM_CLICK, click.hdr);
}

// Looks the button up by command number, fills the fields chosen by the mask and returns the
// button's index, or -1 if no button has that command.
LRESULT GetButtonInfo(HWND hwnd, WPARAM command, TBBUTTONINFO* info) {
    if (info == nullptr) return -1;
    return Bars().Change(hwnd, LRESULT{-1}, [&](ToolBar& bar) {
        const int index = IndexOfCommand(bar, command);
        if (index < 0) return LRESULT{-1};
        const Button& button = bar.buttons[static_cast<std::size_t>(index)];
        if (info->dwMask & TBIF_IMAGE) info->iImage = button.image;
        if (info->dwMask & TBIF_STATE) info->fsState = button.state;
        if (info->dwMask & TBIF_STYLE) info->fsStyle = button.style;
        if (info->dwMask & TBIF_COMMAND) info->idCommand = button.command;
        if ((info->dwMask & TBIF_TEXT) && info->pszText != nullptr && info->cchText > 0) {
            // Leaves room for the terminating zero, so a longer caption is cut to cchText - 1
            // characters.
            const std::size_t length =
                std::min<std::size_t>(button.text.size(), static_cast<std::size_t>(info->cchText - 1));
            std::memcpy(info->pszText, button.text.data(), length);
            info->pszText[length] = '\0';
        }
        return LRESULT{index};
    });
}

// Changes the masked fields of the button with this command; a null text clears the caption. If
// the command number itself is changed, later messages must use the new one.
LRESULT SetButtonInfo(HWND hwnd, WPARAM command, const TBBUTTONINFO* info) {
    if (info == nullptr) return 0;
    const LRESULT done = Bars().Change(hwnd, LRESULT{0}, [&](ToolBar& bar) {
        const int index = IndexOfCommand(bar, command);
        if (index < 0) return LRESULT{0};
        Button& button = bar.buttons[static_cast<std::size_t>(index)];
        if (info->dwMask & TBIF_IMAGE) button.image = info->iImage;
        if (info->dwMask & TBIF_STATE) button.state = info->fsState;
        if (info->dwMask & TBIF_STYLE) button.style = info->fsStyle;
        if (info->dwMask & TBIF_COMMAND) button.command = info->idCommand;
        if (info->dwMask & TBIF_TEXT) button.text = info->pszText != nullptr ? info->pszText : "";
        return LRESULT{1};
    });
    // Done for whatever field changed, since a state can hide a button and a caption can alter the
    // size of the whole bar.
    if (done) Relayout(hwnd);
    return done;
}

}  // namespace

namespace internal {

LRESULT ToolBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The index messages use this signed form, so that -1 stays negative. Messages that address a
    // button by its command take wParam itself.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
        case WM_CREATE:
            // Gives a top bar its height before it has buttons: that of a row without captions.
            Relayout(hwnd);
            return 0;
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            ToolBar bar;
            if (pos != nullptr && IsTop(hwnd) && Bars().Read(hwnd, bar))
                DockPlacement(hwnd, *pos, HeightOf(MetricsOf(hwnd, bar)), true);
            return 0;
        }
        case TB_BUTTONSTRUCTSIZE:
            return 0;
        case TB_ADDSTRING:
            return AddStrings(hwnd, lParam);
        case TB_ADDBUTTONS:
        case TB_INSERTBUTTON: {
            const auto* descriptions = reinterpret_cast<const TBBUTTON*>(lParam);
            const WPARAM count = message == TB_ADDBUTTONS ? wParam : 1;
            if (descriptions == nullptr || (message == TB_INSERTBUTTON && index < 0)) return 0;
            Bars().Change(hwnd, 0, [&](ToolBar& bar) {
                // Both messages share the loop: adding starts at the end, inserting at the given
                // index, cut to the button count.
                std::size_t at = message == TB_ADDBUTTONS
                                     ? bar.buttons.size()
                                     : std::min<std::size_t>(static_cast<std::size_t>(index), bar.buttons.size());
                // The position advances with each button, which keeps the caller's order: A and B
                // inserted at 1 into X, Y give X, A, B, Y.
                for (WPARAM i = 0; i < count; ++i)
                    bar.buttons.insert(bar.buttons.begin() + static_cast<std::ptrdiff_t>(at++),
                                       FromDescription(bar, descriptions[i]));
                return 0;
            });
            Relayout(hwnd);
            return 1;
        }
        case TB_DELETEBUTTON: {
            const bool done = Bars().Change(hwnd, false, [&](ToolBar& bar) {
                if (index < 0 || index >= static_cast<int>(bar.buttons.size())) return false;
                bar.buttons.erase(bar.buttons.begin() + index);
                // Removing the pushed button drops the press; removing one before it shifts the
                // index down. The second test cannot hit the fresh -1, since the index is at least
                // 0 here.
                if (bar.pressed == index) bar.pressed = -1;
                if (bar.pressed > index) --bar.pressed;
                return true;
            });
            if (done) Relayout(hwnd);
            return done ? 1 : 0;
        }
        case TB_GETBUTTON: {
            auto* out = reinterpret_cast<TBBUTTON*>(lParam);
            if (out == nullptr) return 0;
            return Bars().Change(hwnd, LRESULT{0}, [&](ToolBar& bar) {
                if (index < 0 || index >= static_cast<int>(bar.buttons.size())) return LRESULT{0};
                // The description returned has -1 as its string index, because a button keeps its
                // caption's text and not its place in the pool.
                const Button& button = bar.buttons[static_cast<std::size_t>(index)];
                *out = TBBUTTON{button.image, button.command, button.state, button.style, {}, button.data, -1};
                return LRESULT{1};
            });
        }
        case TB_BUTTONCOUNT:
            return Bars().Change(hwnd, LRESULT{0},
                                 [](ToolBar& bar) { return static_cast<LRESULT>(bar.buttons.size()); });
        case TB_COMMANDTOINDEX:
            return Bars().Change(hwnd, LRESULT{-1}, [&](ToolBar& bar) { return LRESULT{IndexOfCommand(bar, wParam)}; });
        case TB_ISBUTTONHIDDEN:
        case TB_GETSTATE:
            return Bars().Change(hwnd, LRESULT{-1}, [&](ToolBar& bar) {
                const int at = IndexOfCommand(bar, wParam);
                // An unknown command gives -1 for the state but 0, not hidden, for the other
                // question.
                if (at < 0) return message == TB_GETSTATE ? LRESULT{-1} : LRESULT{0};
                const BYTE state = bar.buttons[static_cast<std::size_t>(at)].state;
                return message == TB_GETSTATE ? LRESULT{state} : LRESULT{(state & TBSTATE_HIDDEN) != 0 ? 1 : 0};
            });
        case TB_SETSTATE: {
            const bool done = Bars().Change(hwnd, false, [&](ToolBar& bar) {
                const int at = IndexOfCommand(bar, wParam);
                if (at < 0) return false;
                // Replaces the whole state byte, so the caller must pass the bits to be kept as
                // well: a value without TBSTATE_ENABLED disables the button.
                bar.buttons[static_cast<std::size_t>(at)].state =
                    static_cast<BYTE>(LOWORD(static_cast<std::uintptr_t>(lParam)));
                return true;
            });
            if (done) Relayout(hwnd);
            return done ? 1 : 0;
        }
        case TB_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            ToolBar bar;
            // The order of the tests matters: the index must be known to be in range before the
            // button's state is read. A hidden button has no rectangle and fails.
            if (rect == nullptr || !Bars().Read(hwnd, bar) || index < 0 ||
                index >= static_cast<int>(bar.buttons.size()) ||
                (bar.buttons[static_cast<std::size_t>(index)].state & TBSTATE_HIDDEN))
                return 0;
            *rect = ButtonRects(bar, MetricsOf(hwnd, bar))[static_cast<std::size_t>(index)];
            return 1;
        }
        case TB_SETIMAGELIST: {
            const LRESULT old = Bars().Change(hwnd, LRESULT{0}, [&](ToolBar& bar) {
                const HIMAGELIST previous = bar.images;
                bar.images = reinterpret_cast<HIMAGELIST>(lParam);
                return reinterpret_cast<LRESULT>(previous);
            });
            // The image size determines the size of the buttons, so a new list can change the
            // bar's height.
            Relayout(hwnd);
            return old;
        }
        case TB_GETIMAGELIST:
            return Bars().Change(hwnd, LRESULT{0}, [](ToolBar& bar) { return reinterpret_cast<LRESULT>(bar.images); });
        case TB_GETBUTTONINFO:
            return GetButtonInfo(hwnd, wParam, reinterpret_cast<TBBUTTONINFO*>(lParam));
        case TB_SETBUTTONINFO:
            return SetButtonInfo(hwnd, wParam, reinterpret_cast<const TBBUTTONINFO*>(lParam));
        case TB_HITTEST: {
            const auto* point = reinterpret_cast<const POINT*>(lParam);
            // Returns the button's index, not its command.
            return point != nullptr ? HitTest(hwnd, *point) : -1;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            Press(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            Release(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture. If that is another window or none, the
            // press is abandoned, and the button-up that may follow finds nothing tracked and
            // reports no click.
            if (reinterpret_cast<HWND>(lParam) != hwnd)
                Bars().Change(hwnd, 0, [](ToolBar& bar) {
                    bar.tracking = false;
                    bar.pressed = -1;
                    return 0;
                });
            return 0;
        case WM_NCPAINT:
            PaintDivider(hwnd);
            return 0;
        case WM_SIZE:
            // Docked again at a new size: painted again whole, the frame too.
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
            return 0;
        case WM_ERASEBKGND: {
            // The ground below the divider; the divider is the frame's.
            RECT client{};
            GetClientRect(hwnd, &client);
            client.top = kDivider;
            look::Fill(reinterpret_cast<HDC>(wParam), client, COLOR_BTNFACE);
            return 1;
        }
        default:
            break;
    }
    return ControlProcedureTail(Bars(), hwnd, message, wParam, lParam, &PaintButtons);
}

}  // namespace internal

}  // namespace orv::platform::win
