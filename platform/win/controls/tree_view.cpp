/*
 * Runs the tree view control: the window procedure turns each message into a read or change of the
 * window's entry in a shared table, then does the window work that follows. Table access happens
 * inside short Change callbacks; notifying the parent, moving the scroll bar and drawing wait
 * until the callback has returned, working from copies. Changes to items, row height or scroll
 * position end in Settle, which brings the first row, the bar and the picture back into agreement.
 * Hit testing, item rectangles and painting share one layout: rows of equal height, counted from
 * the first visible row at the top of the client area.
 */
#include "platform/win/controls/tree_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/controls/tree_items.h"
#include "platform/win/controls/tree_view_internal.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::TreeItems;
using internal::TreeNode;
using internal::TreeRow;

namespace {

// Marks a colour that was not set, so the system colour is looked up at each paint. It is also
// what an lParam of -1 becomes in TVM_SETBKCOLOR and TVM_SETTEXTCOLOR, so sending -1 goes back to
// the system colour.
constexpr COLORREF kSystemColour = static_cast<COLORREF>(-1);
constexpr int kTextGap = 3;  // between an item's image and its text

struct TreeView {
    TreeItems items;
    // The list stays the caller's: this code draws with it and hands it back when it is replaced,
    // but does not destroy it.
    HIMAGELIST images = nullptr;
    int iconWidth = 0;  // the image list's picture size, 0 without a list
    int iconHeight = 0;
    int itemHeight = -1;  // -1: the default
    COLORREF textColour = kSystemColour;
    COLORREF backColour = kSystemColour;
    bool scrolls = false;  // made with WS_VSCROLL: the vertical bar shows while the rows do not fit
};

// Every tree view's state, by window. No message may be sent from inside a Change.
internal::ControlTable<TreeView>& Trees() {
    static internal::ControlTable<TreeView> trees;
    return trees;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// A height set by message wins; otherwise the row grows with the pictures but never drops below
// the default. Layout code must take the height from here, or clicks and drawing would disagree.
int RowHeight(const TreeView& tree) {
    if (tree.itemHeight > 0) return tree.itemHeight;
    return std::max(kTreeDefaultItemHeight, tree.iconHeight + kTreeImageMargin);
}

int ClientHeight(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return client.bottom;
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6, and the strip of 4
// pixels left over is not counted. The inner max keeps a zero row height from dividing by zero.
int VisibleCount(int clientHeight, int rowHeight) { return std::max(0, clientHeight / std::max(1, rowHeight)); }

// Shows or hides the standard vertical bar: the WS_VSCROLL style, and the frame that follows it.
// The bar stands beside the rows, so the number of rows that fit stays as it was.
void ShowVerticalBar(HWND hwnd, bool show) {
    const DWORD style = Style(hwnd);
    // Stops when the style already agrees. The style is written before the frame is recalculated,
    // so if that leads to a WM_SIZE, the Settle it runs gets no further than this line.
    if (((style & WS_VSCROLL) != 0) == show) return;
    SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(show ? style | WS_VSCROLL : style & ~WS_VSCROLL));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Keeps the first visible row within the rows, and the scroll bar over them: shown only while
// there is something to scroll.
void Settle(HWND hwnd) {
    const int clientHeight = ClientHeight(hwnd);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    bool scrolls = false;
    bool overflows = false;
    // The callback itself returns true, so false means the window has no entry and there is
    // nothing to settle.
    const bool found = Trees().Change(hwnd, false, [&](TreeView& tree) {
        const int rows = static_cast<int>(tree.items.Rows().size());
        const int page = VisibleCount(clientHeight, RowHeight(tree));
        // The last allowed top row is the one that fills the page to the end: 20 rows with a page
        // of 6 allow 0 to 14. A window too low for one whole row counts as a page of 1, so the
        // last row can still be reached. With no rows the top is 0.
        tree.items.top = std::clamp(tree.items.top, 0, std::max(0, rows - std::max(1, page)));
        // The range names the last row, not the row count. A bar with a maximum of 19 and a page
        // of 6 ends at 19 - 6 + 1 = 14, the same limit as the clamp above.
        info.nMax = std::max(0, rows - 1);
        info.nPage = static_cast<UINT>(page);
        info.nPos = tree.items.top;
        scrolls = tree.scrolls;
        overflows = rows > page;
        return true;
    });
    if (!found) return;
    // Asks the flag kept from creation rather than the window style, because ShowVerticalBar
    // itself clears and sets WS_VSCROLL.
    if (scrolls) {
        SetScrollInfo(hwnd, SB_VERT, &info, 1);
        ShowVerticalBar(hwnd, overflows);
    }
    InvalidateRect(hwnd, nullptr, 1);
}

// Scrolls the least that shows the item's row whole.
void ScrollToRow(TreeView& tree, int row, int clientHeight) {
    if (row < 0) return;
    const int page = std::max(1, VisibleCount(clientHeight, RowHeight(tree)));
    if (row < tree.items.top) tree.items.top = row;
    if (row >= tree.items.top + page) tree.items.top = row - page + 1;
}

// The caret moves to the item (null: none), its ancestors open and its row comes into view.
bool Select(HWND hwnd, HTREEITEM item) {
    const int clientHeight = ClientHeight(hwnd);
    const bool done = Trees().Change(hwnd, false, [&](TreeView& tree) {
        if (item != nullptr && tree.items.Find(item) == nullptr) return false;
        tree.items.selected = item;
        if (item != nullptr) {
            // The ancestors must open first: until they do, a hidden item has no row, RowOf gives
            // -1 and nothing would scroll.
            tree.items.Reveal(item);
            ScrollToRow(tree, tree.items.RowOf(item), clientHeight);
        }
        return true;
    });
    if (done) Settle(hwnd);
    return done;
}

// Works in three steps: look at the item, ask the parent, then change the state. The question is
// asked between two Change calls, because the parent may send messages back to this tree while it
// answers. The second Change finds the item by its handle again, so an item the parent deleted
// meanwhile just gives false.
bool Expand(HWND hwnd, WPARAM action, HTREEITEM item) {
    // A collapsed item about to open is announced first, so the parent can fill it.
    NMTREEVIEW record{};
    const bool opening = Trees().Change(hwnd, false, [&](TreeView& tree) {
        const TreeNode* node = tree.items.Find(item);
        // Collapsing, and expanding an item that is already open, sends no notice. Whether the
        // item has children is not asked here, so the parent may add the first ones while it
        // handles the notice.
        if (node == nullptr || node->expanded || (action != TVE_EXPAND && action != TVE_TOGGLE)) return false;
        record.itemNew.hItem = item;
        record.itemNew.lParam = node->param;
        return true;
    });
    if (opening) {
        record.action = TVE_EXPAND;
        // A non-zero answer from the parent forbids the expansion, and the item stays shut.
        if (internal::NotifyParentOf(hwnd, TVN_ITEMEXPANDING, record.hdr) != 0) return false;
    }
    const bool changed = Trees().Change(hwnd, false, [&](TreeView& tree) { return tree.items.Expand(item, action); });
    if (changed) Settle(hwnd);
    return changed;
}

HTREEITEM ItemAtRow(HWND hwnd, int y) {
    return Trees().Change(hwnd, HTREEITEM{nullptr}, [&](TreeView& tree) -> HTREEITEM {
        // Must come before the division, which rounds towards zero: y = -5 with rows of 16 would
        // give row 0 and hit the top item.
        if (y < 0) return nullptr;
        const std::vector<TreeRow> rows = tree.items.Rows();
        // With top 3 and rows of 16, y = 40 falls in row 3 + 2 = 5. The horizontal position plays
        // no part, so a press anywhere along the row counts.
        const std::size_t row = static_cast<std::size_t>(tree.items.top + y / RowHeight(tree));
        return row < rows.size() ? rows[row].item : nullptr;
    });
}

// Measures in the font that Paint draws with, so the text rectangle and the drawn text agree, and
// puts the old font back before the DC is given up.
int TextWidth(HDC dc, const std::string& text) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

// Where a row's content starts: one indent per level, one more for top-level lines.
int ContentLeft(DWORD style, int depth) { return (depth + ((style & TVS_LINESATROOT) ? 1 : 0)) * kTreeIndent + 2; }

// Zero without an image list, so the text then starts right where the content does. Paint works
// out its text position by the same sum.
int ImageWidth(const TreeView& tree) { return tree.images != nullptr ? tree.iconWidth + kTextGap : 0; }

// The item's row (whole, or its text only) in client coordinates; false for an item not shown.
bool ItemRect(HWND hwnd, HTREEITEM item, bool textOnly, RECT& rect) {
    std::string text;
    int depth = 0;
    int imageWidth = 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool shown = Trees().Change(hwnd, false, [&](TreeView& tree) {
        const int row = tree.items.RowOf(item);
        // An item has a row when its ancestors are open, even if it is scrolled out of view. Row 1
        // with top 3 and rows of 16 gives a rectangle from -32 to -16, above the client area.
        if (row < 0) return false;
        const int height = RowHeight(tree);
        rect = RECT{0, (row - tree.items.top) * height, client.right, (row - tree.items.top + 1) * height};
        // RowOf has just found the item under the same Change, so Find cannot give null here.
        text = tree.items.Find(item)->text;
        depth = tree.items.Rows()[static_cast<std::size_t>(row)].depth;
        imageWidth = ImageWidth(tree);
        return true;
    });
    if (!shown || !textOnly) return shown;
    // The text is measured after the Change, from the copy, since that needs the window's DC.
    // Without a DC the width counts as 0 and the rectangle keeps only its margin.
    HDC dc = GetDC(hwnd);
    const int width = dc != nullptr ? TextWidth(dc, text) : 0;
    if (dc != nullptr) ReleaseDC(hwnd, dc);
    rect.left = ContentLeft(Style(hwnd), depth) + imageWidth;
    // The 4 pixels are the margin of the selection mark in Paint, which draws the text 2 pixels in
    // from the left edge.
    rect.right = rect.left + width + 4;
    return true;
}

// Sends a notice that carries nothing but the header and returns the parent's answer. It must be
// called outside a Change.
LRESULT Notify(HWND hwnd, UINT code) {
    NMHDR header{};
    return internal::NotifyParentOf(hwnd, code, header);
}

// A copy of what painting needs, taken under the mutex.
struct PaintRow {
    TreeRow row;
    std::string text;
    int image = 0;
    bool selected = false;
};

// Sets every second pixel, counting from the start point, with both ends included: x from 4 to 9
// sets 4, 6 and 8. A straight line passes the same value for both ends of one axis, so that loop
// runs once.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    for (int x = x0; x <= x1; x += 2)
        for (int y = y0; y <= y1; y += 2) SetPixelV(dc, x, y, colour);
}

// Copies the rows, images, height and colours in one Change and then draws from the copy, so the
// drawing calls run without holding the table. An image list must therefore stay alive until the
// paint is over.
void Paint(HWND hwnd, HDC dc) {
    std::vector<PaintRow> rows;
    HIMAGELIST images = nullptr;
    int iconWidth = 0;
    int iconHeight = 0;
    int height = kTreeDefaultItemHeight;
    COLORREF back = GetSysColor(COLOR_WINDOW);
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    if (!Trees().Change(hwnd, false, [&](TreeView& tree) {
            const std::vector<TreeRow> all = tree.items.Rows();
            // Rows are copied from the first visible one to the end, so index 0 of the copy is the
            // row drawn at y = 0. The drawing loop decides where to stop.
            for (std::size_t i = static_cast<std::size_t>(tree.items.top); i < all.size(); ++i) {
                const TreeNode& node = *tree.items.Find(all[i].item);
                const bool selected = all[i].item == tree.items.selected;
                rows.push_back(PaintRow{all[i], node.text, selected ? node.selectedImage : node.image, selected});
            }
            images = tree.images;
            iconWidth = tree.iconWidth;
            iconHeight = tree.iconHeight;
            height = RowHeight(tree);
            if (tree.backColour != kSystemColour) back = tree.backColour;
            if (tree.textColour != kSystemColour) text = tree.textColour;
            return true;
        }))
        return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const DWORD style = Style(hwnd);
    const bool focused = GetFocus() == hwnd;
    // Without the focus the selection is drawn only under TVS_SHOWSELALWAYS, and then with the
    // button face colour and the ordinary text colour instead of the highlight pair.
    const bool showSelection = focused || (style & TVS_SHOWSELALWAYS);
    // Lines rule out the full-row mark: with TVS_HASLINES set, the mark covers the text alone.
    const bool fullRow = (style & TVS_FULLROWSELECT) && !(style & TVS_HASLINES);
    const COLORREF lineColour = GetSysColor(COLOR_BTNSHADOW);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // Text must not fill its own background, or it would paint over the selection mark beneath it.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int top = static_cast<int>(i) * height;
        // Only rows that start below the client area are left out, so a row cut by the bottom edge
        // is still drawn.
        if (top >= client.bottom) break;
        const PaintRow& row = rows[i];
        const RECT area{0, top, client.right, top + height};
        // Each row lays its own ground before anything else is drawn on it. The space below the
        // last row is filled by WM_ERASEBKGND alone.
        HBRUSH ground = CreateSolidBrush(back);
        FillRect(dc, &area, ground);
        DeleteObject(ground);
        const int left = ContentLeft(style, row.row.depth);
        const int middle = top + height / 2;
        // Lines: the item's own elbow, the line on to its later siblings, and the lines of the
        // ancestors that have later siblings.
        const bool lined = (style & TVS_HASLINES) && (row.row.depth > 0 || (style & TVS_LINESATROOT));
        if (lined) {
            // Half an indent to the left of the content. With an indent of 20, content at 22 gives
            // column 10, the middle of the step before it.
            const int column = left - kTreeIndent / 2 - 2;
            // The last sibling's line stops at the middle and forms a corner; for the others it
            // runs to the bottom edge and meets the line of the next row.
            DottedLine(dc, column, top, column, row.row.lastSibling ? middle : top + height - 1, lineColour);
            DottedLine(dc, column, middle, left - 2, middle, lineColour);
            for (std::size_t level = 0; level < row.row.levelsGoOn.size(); ++level) {
                if (!row.row.levelsGoOn[level]) continue;
                // The same sum as for the item's own column, at the ancestor's depth, so the
                // pieces in successive rows join into one line. Without TVS_LINESATROOT the column
                // of level 0 falls left of the client area and does not show.
                const int x = ContentLeft(style, static_cast<int>(level)) - kTreeIndent / 2 - 2;
                DottedLine(dc, x, top, x, top + height - 1, lineColour);
            }
        }
        const int textLeft = left + (images != nullptr ? iconWidth + kTextGap : 0);
        SIZE size{};
        GetTextExtentPoint32(dc, row.text.c_str(), static_cast<int>(row.text.size()), &size);
        COLORREF ink = text;
        if (row.selected && showSelection) {
            const RECT mark = fullRow ? RECT{textLeft, top, client.right, top + height}
                                      : RECT{textLeft, top, textLeft + size.cx + 4, top + height};
            HBRUSH brush = GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
            FillRect(dc, &mark, brush);
            if (focused) ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        if (images != nullptr) ImageList_Draw(images, row.image, dc, left, top + (height - iconHeight) / 2, ILD_NORMAL);
        const COLORREF oldInk = SetTextColor(dc, ink);
        TextOut(dc, textLeft + 2, top + (height - size.cy) / 2, row.text.c_str(), static_cast<int>(row.text.size()));
        SetTextColor(dc, oldInk);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void Scroll(HWND hwnd, WORD request) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    // The thumb position is read before the Change and used only by the two thumb requests; it
    // counts as 0 when the bar cannot be read.
    const int thumb = GetScrollInfo(hwnd, SB_VERT, &info) ? info.nTrackPos : 0;
    const int clientHeight = ClientHeight(hwnd);
    Trees().Change(hwnd, false, [&](TreeView& tree) {
        const int page = std::max(1, VisibleCount(clientHeight, RowHeight(tree)));
        int& top = tree.items.top;
        // The requests move the top row without checking limits, because Settle clamps it
        // afterwards. An unknown request, such as SB_ENDSCROLL, moves nothing.
        switch (request) {
            case SB_LINEUP:
                --top;
                break;
            case SB_LINEDOWN:
                ++top;
                break;
            case SB_PAGEUP:
                top -= page;
                break;
            case SB_PAGEDOWN:
                top += page;
                break;
            case SB_TOP:
                top = 0;
                break;
            case SB_BOTTOM:
                // Counts hidden items as well, so it is at or past the end of the shown rows, and
                // Settle brings it back to the last full page.
                top = tree.items.Count();
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                top = thumb;
                break;
            default:
                break;
        }
        return true;
    });
    Settle(hwnd);
}

// The keys that move the selection or open and shut items.
void KeyDown(HWND hwnd, WPARAM key) {
    if (key == VK_RETURN) {
        Notify(hwnd, NM_RETURN);
        return;
    }
    HTREEITEM target = nullptr;
    WPARAM expand = 0;
    const bool known = Trees().Change(hwnd, false, [&](TreeView& tree) {
        const std::vector<TreeRow> rows = tree.items.Rows();
        if (rows.empty()) return false;
        const HTREEITEM at = tree.items.selected;
        const TreeNode* node = tree.items.Find(at);
        switch (key) {
            case VK_UP:
                // At the first row the walk gives null, which leaves the selection where it is;
                // the last row does the same for VK_DOWN.
                target = at == nullptr ? rows.front().item : tree.items.Walk(at, TVGN_PREVIOUSVISIBLE);
                return true;
            case VK_DOWN:
                target = at == nullptr ? rows.front().item : tree.items.Walk(at, TVGN_NEXTVISIBLE);
                return true;
            case VK_HOME:
                target = rows.front().item;
                return true;
            case VK_END:
                target = rows.back().item;
                return true;
            case VK_LEFT:
                // An open item shuts first, and the next press moves to its parent. A top-level
                // item that is shut has a null parent, so nothing happens.
                if (node != nullptr && node->expanded)
                    expand = TVE_COLLAPSE;
                else
                    target = node != nullptr ? node->parent : rows.front().item;
                return true;
            case VK_RIGHT:
                // A shut item that can open does so and keeps the selection; once it is open, the
                // next press goes to its first child. An item with no children has nowhere to go.
                if (node != nullptr && !node->expanded && tree.items.CanExpand(*node))
                    expand = TVE_EXPAND;
                else
                    target = node != nullptr ? tree.items.Walk(at, TVGN_CHILD) : rows.front().item;
                return true;
            default:
                return false;
        }
    });
    if (!known) return;
    if (expand != 0) {
        const HTREEITEM at =
            Trees().Change(hwnd, HTREEITEM{nullptr}, [](TreeView& tree) { return tree.items.selected; });
        Expand(hwnd, expand, at);
    } else if (target != nullptr) {
        Select(hwnd, target);
    }
}

LRESULT GetItem(HWND hwnd, TVITEM* item) {
    if (item == nullptr) return 0;
    return Trees().Change(hwnd, LRESULT{0}, [&](TreeView& tree) -> LRESULT {
        const TreeNode* node = tree.items.Find(item->hItem);
        if (node == nullptr) return 0;
        // The length must be at least 1, since one place is kept for the terminator: with
        // cchTextMax 5, "Folder" comes back as "Fold". A longer text is cut without a sign to the
        // caller.
        if ((item->mask & TVIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
            const std::size_t length =
                std::min<std::size_t>(node->text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, node->text.data(), length);
            item->pszText[length] = '\0';
        }
        if (item->mask & TVIF_IMAGE) item->iImage = node->image;
        if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node->selectedImage;
        // Gives back the count that was set by the caller, not the number of children inserted.
        if (item->mask & TVIF_CHILDREN) item->cChildren = node->childCount;
        if (item->mask & TVIF_PARAM) item->lParam = node->param;
        if (item->mask & TVIF_STATE)
            item->state =
                (node->expanded ? TVIS_EXPANDED : 0) | (tree.items.selected == item->hItem ? TVIS_SELECTED : 0);
        return 1;
    });
}

LRESULT SetItem(HWND hwnd, const TVITEM* item) {
    if (item == nullptr) return 0;
    const LRESULT done = Trees().Change(hwnd, LRESULT{0}, [&](TreeView& tree) -> LRESULT {
        TreeNode* node = tree.items.Find(item->hItem);
        if (node == nullptr) return 0;
        // A null text empties the item's text rather than leaving it as it was.
        if (item->mask & TVIF_TEXT) node->text = item->pszText != nullptr ? item->pszText : "";
        if (item->mask & TVIF_IMAGE) node->image = item->iImage;
        if (item->mask & TVIF_SELECTEDIMAGE) node->selectedImage = item->iSelectedImage;
        if (item->mask & TVIF_CHILDREN) node->childCount = item->cChildren;
        if (item->mask & TVIF_PARAM) node->param = item->lParam;
        // The state changes only when stateMask names the expanded bit too. An item that cannot
        // expand stays shut whatever the caller asks, and the parent gets no notice on this path.
        if ((item->mask & TVIF_STATE) && (item->stateMask & TVIS_EXPANDED))
            node->expanded = (item->state & TVIS_EXPANDED) != 0 && tree.items.CanExpand(*node);
        return 1;
    });
    if (done) Settle(hwnd);
    return done;
}

}  // namespace

namespace internal {

// Cases that return have answered the message in full; those that break go on to DefWindowProc,
// which creation, destruction and sizing still need.
LRESULT TreeViewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Holds a handle only for the messages that pass one in lParam; the other cases read lParam in
    // their own way.
    const auto item = reinterpret_cast<HTREEITEM>(lParam);
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            TreeView tree;
            // The style has to be read now, because ShowVerticalBar later removes the bit while
            // the rows fit.
            tree.scrolls = create != nullptr && (static_cast<DWORD>(create->style) & WS_VSCROLL) != 0;
            Trees().Add(hwnd, std::move(tree));
            break;
        }
        case WM_NCDESTROY:
            Trees().Remove(hwnd);
            break;
        case TVM_INSERTITEM: {
            const auto* insert = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
            if (insert == nullptr) return 0;
            const HTREEITEM made = Trees().Change(hwnd, HTREEITEM{nullptr}, [&](TreeView& tree) {
                return tree.items.Insert(insert->hParent, insert->hInsertAfter, insert->item);
            });
            if (made != nullptr) Settle(hwnd);
            return reinterpret_cast<LRESULT>(made);
        }
        case TVM_DELETEITEM: {
            const bool done = Trees().Change(hwnd, false, [&](TreeView& tree) { return tree.items.Delete(item); });
            if (done) Settle(hwnd);
            return done ? 1 : 0;
        }
        case TVM_EXPAND:
            return Expand(hwnd, wParam, item) ? 1 : 0;
        case TVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (rect == nullptr) return 0;
            HTREEITEM named{};
            // On entry the first bytes of the rectangle hold the item's handle. It is copied out
            // before ItemRect writes its result over the same memory.
            std::memcpy(&named, rect, sizeof named);
            return ItemRect(hwnd, named, wParam != 0, *rect) ? 1 : 0;
        }
        case TVM_GETCOUNT:
            return Trees().Change(hwnd, LRESULT{0}, [](TreeView& tree) { return LRESULT{tree.items.Count()}; });
        case TVM_GETIMAGELIST:
            if (wParam != TVSIL_NORMAL) return 0;
            return Trees().Change(hwnd, LRESULT{0},
                                  [](TreeView& tree) { return reinterpret_cast<LRESULT>(tree.images); });
        case TVM_SETIMAGELIST: {
            if (wParam != TVSIL_NORMAL) return 0;
            const auto images = reinterpret_cast<HIMAGELIST>(lParam);
            int cx = 0;
            int cy = 0;
            // A null or unreadable list gives a size of 0, which is then stored as having no list,
            // so text and row height fall back to the plain layout.
            if (!ImageList_GetIconSize(images, &cx, &cy)) cx = cy = 0;
            const LRESULT old = Trees().Change(hwnd, LRESULT{0}, [&](TreeView& tree) {
                const auto previous = reinterpret_cast<LRESULT>(tree.images);
                tree.images = cx > 0 ? images : nullptr;
                tree.iconWidth = cx;
                tree.iconHeight = cy;
                return previous;
            });
            Settle(hwnd);
            return old;
        }
        case TVM_GETNEXTITEM:
            return Trees().Change(hwnd, LRESULT{0}, [&](TreeView& tree) {
                return reinterpret_cast<LRESULT>(tree.items.Walk(item, wParam));
            });
        case TVM_SELECTITEM:
            if (wParam != TVGN_CARET) return 0;
            return Select(hwnd, item) ? 1 : 0;
        case TVM_GETITEM:
            return GetItem(hwnd, reinterpret_cast<TVITEM*>(lParam));
        case TVM_SETITEM:
            return SetItem(hwnd, reinterpret_cast<const TVITEM*>(lParam));
        case TVM_GETVISIBLECOUNT: {
            const int clientHeight = ClientHeight(hwnd);
            return Trees().Change(hwnd, LRESULT{0},
                                  [&](TreeView& tree) { return LRESULT{VisibleCount(clientHeight, RowHeight(tree))}; });
        }
        case TVM_SETITEMHEIGHT: {
            const int height = static_cast<int>(static_cast<std::intptr_t>(wParam));
            const LRESULT old = Trees().Change(hwnd, LRESULT{0}, [&](TreeView& tree) {
                // Returns the height in effect, so a tree that never had one set answers with its
                // computed default and not -1.
                const LRESULT previous = RowHeight(tree);
                // Minus one goes back to the computed height; other values are raised to at least
                // 1, so 0 becomes 1.
                tree.itemHeight = height == -1 ? -1 : std::max(1, height);
                return previous;
            });
            Settle(hwnd);
            return old;
        }
        case TVM_GETITEMHEIGHT:
            return Trees().Change(hwnd, LRESULT{0}, [](TreeView& tree) { return LRESULT{RowHeight(tree)}; });
        case TVM_SETBKCOLOR:
        case TVM_SETTEXTCOLOR: {
            const LRESULT old = Trees().Change(hwnd, LRESULT{-1}, [&](TreeView& tree) {
                COLORREF& colour = message == TVM_SETBKCOLOR ? tree.backColour : tree.textColour;
                const LRESULT previous = colour == kSystemColour ? -1 : static_cast<LRESULT>(colour);
                colour = static_cast<COLORREF>(lParam);
                return previous;
            });
            // Colours do not affect the layout, so a repaint is enough and Settle is not needed.
            InvalidateRect(hwnd, nullptr, 1);
            return old;
        }
        case TVM_GETBKCOLOR:
        case TVM_GETTEXTCOLOR:
            return Trees().Change(hwnd, LRESULT{-1}, [&](TreeView& tree) {
                const COLORREF colour = message == TVM_GETBKCOLOR ? tree.backColour : tree.textColour;
                return colour == kSystemColour ? LRESULT{-1} : static_cast<LRESULT>(colour);
            });
        case WM_LBUTTONDOWN: {
            if (!IsWindowEnabled(hwnd)) return 0;
            SetFocus(hwnd);
            // A press below the last row finds no item and leaves the selection as it was.
            if (HTREEITEM pressed = ItemAtRow(hwnd, GET_Y_LPARAM(lParam))) Select(hwnd, pressed);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            if (!IsWindowEnabled(hwnd)) return 0;
            const HTREEITEM pressed = ItemAtRow(hwnd, GET_Y_LPARAM(lParam));
            if (pressed != nullptr) Select(hwnd, pressed);
            // The parent may take the double click; the item is looked up again after it answered.
            if (Notify(hwnd, NM_DBLCLK) == 0 && pressed != nullptr) Expand(hwnd, TVE_TOGGLE, pressed);
            return 0;
        }
        case WM_KEYDOWN:
            if (IsWindowEnabled(hwnd)) KeyDown(hwnd, wParam);
            return 0;
        case WM_VSCROLL:
            Scroll(hwnd, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            // One notch is 120 units and scrolls one row: a delta of 240 makes two steps up, -360
            // three steps down.
            for (int notches = GET_WHEEL_DELTA_WPARAM(wParam) / 120, i = 0; i < std::abs(notches); ++i)
                Scroll(hwnd, notches > 0 ? SB_LINEUP : SB_LINEDOWN);
            return 0;
        case WM_SIZE:
            // A new height changes how many rows fit, which may move the first row and show or
            // hide the bar.
            Settle(hwnd);
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            // The selection mark and its text colour depend on the focus, so a change of focus
            // must repaint.
            InvalidateRect(hwnd, nullptr, 1);
            return 0;
        case WM_ERASEBKGND: {
            auto dc = reinterpret_cast<HDC>(wParam);
            const COLORREF back = Trees().Change(hwnd, GetSysColor(COLOR_WINDOW), [](TreeView& tree) {
                return tree.backColour != kSystemColour ? tree.backColour : GetSysColor(COLOR_WINDOW);
            });
            RECT client{};
            GetClientRect(hwnd, &client);
            HBRUSH brush = CreateSolidBrush(back);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            // A non-zero answer says the background is done, so it is not erased again by default
            // handling.
            return 1;
        }
        case WM_PAINT: {
            // A DC in wParam means the caller wants the picture drawn there; the window's update
            // region is then left alone, without BeginPaint.
            if (wParam != 0) {
                Paint(hwnd, reinterpret_cast<HDC>(wParam));
                return 0;
            }
            PAINTSTRUCT paint{};
            if (HDC dc = BeginPaint(hwnd, &paint)) Paint(hwnd, dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace internal

}  // namespace orv::platform::win
