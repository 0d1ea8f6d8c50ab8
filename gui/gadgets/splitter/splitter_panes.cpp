/*
 * Cuts a window's area into a grid of child panes divided by movable slice bars, and keeps the
 * panes fitted to the bars. Slicing builds the child panes and slices, then lays them out. From
 * there geometry travels through slice moves: a layout, a size setter or a drag moves a slice, and
 * the slice's modify callback limits the move and resizes the panes on both sides. Resizing a
 * sliced pane nudges its last slices, so the change passes down the tree. Stored window pointers
 * go through LiveWindow before use, and a slice that is gone counts as a hole.
 */
#include "gui/gadgets/splitter/splitter_panes.h"

#include <algorithm>

#include "gui/images/image_files.h"
#include "gui/images/win_image.h"
#include "gui/windows/hierarchy/window_parent.h"
#include "gui/windows/look/window_images.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/placement/drag_area.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/placement/window_visibility.h"
#include "host/app/state/host_state.h"
#include "platform/win/painting/invalidation.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

constexpr std::uint32_t kPaneColour = 0xFFFFFF;
constexpr std::uint32_t kSliceColour = 0xC0C0C0;
constexpr std::int32_t kSliceThickness = 7;
constexpr std::int32_t kSliceLength = 1600;
constexpr std::int32_t kWestEastCursor = 8192;
constexpr std::int32_t kNorthSouthCursor = 2048;

// One axis of a pane's grid: the column slices (x, widths) or the row slices (y, heights).
struct Axis {
    SplitterPane& pane;
    bool columns;

    // Slices lie between lines, so there is one fewer of them than lines: 4 columns have 3 column
    // slices.
    std::int32_t Count() const { return (columns ? pane.columns : pane.rows) - 1; }
    CQuonWnd* Slice(std::int32_t k) const {
        if (k < 0 || k >= Count()) return nullptr;
        // Both axes share one array, column slices first. With 3 columns, slots 0 and 1 hold the
        // column slices and row slice 0 sits in slot 2.
        const std::size_t at = static_cast<std::size_t>(columns ? k : pane.columns - 1 + k);
        // The size test covers a pane whose counts are set but whose slices were never made, as
        // after a failed window creation in SliceSplitterPane.
        return at < pane.slices.size() ? LiveWindow(pane.slices[at]) : nullptr;
    }
    std::int32_t Pos(CQuonWnd& window) const {
        return columns ? GetWindowPosX(window, true) : GetWindowPosY(window, true);
    }
    std::int32_t Thickness(CQuonWnd& window) const {
        return columns ? GetWindowWidth(window, true) : GetWindowHeight(window, true);
    }
    void Move(CQuonWnd& window, std::int32_t to) const {
        if (columns)
            SetWindowPosX(window, to, true);
        else
            SetWindowPosY(window, to, true);
    }
    std::int32_t Extent() const {
        CQuonWnd* window = LiveWindow(pane.window);
        return window == nullptr ? 0 : columns ? GetWindowWidth(*window, true) : GetWindowHeight(*window, true);
    }
    std::int16_t Minimum(std::int32_t line) const {
        // Minimums are stored per line, not per slice: all columns first, then the rows. With 3
        // columns, row 1 reads entry 4.
        const std::size_t at = static_cast<std::size_t>(columns ? line : pane.columns + line);
        return at < pane.minimums.size() ? pane.minimums[at] : 0;
    }
    // The nearest slice before (after) slice k that exists; null at the edge.
    CQuonWnd* Before(std::int32_t k) const {
        for (std::int32_t i = k - 1; i >= 0; --i)
            if (CQuonWnd* slice = Slice(i)) return slice;
        return nullptr;
    }
    CQuonWnd* After(std::int32_t k) const {
        for (std::int32_t i = k + 1; i < Count(); ++i)
            if (CQuonWnd* slice = Slice(i)) return slice;
        return nullptr;
    }
    // Where line n (column or row) starts and ends: after the slice before it, up to the slice after
    // it; holes are passed over to the next slice, or to the pane's edge.
    std::int32_t LineStart(std::int32_t n) const {
        CQuonWnd* slice = Before(n);
        return slice != nullptr ? Pos(*slice) + Thickness(*slice) : 0;
    }
    std::int32_t LineEnd(std::int32_t n) const {
        // Slice n closes line n. The last line has no slice of its own, so it runs to the pane's
        // extent.
        CQuonWnd* slice = Slice(n) != nullptr ? Slice(n) : After(n);
        return slice != nullptr ? Pos(*slice) : Extent();
    }
    // The child pane at `line` of this axis and `across` of the other.
    SplitterPane* Child(std::int32_t line, std::int32_t across) const {
        const std::int32_t row = columns ? across : line;
        const std::int32_t column = columns ? line : across;
        // The grid is stored row by row: with 3 columns, row 1 and column 2 give entry 5.
        const std::size_t at = static_cast<std::size_t>(row * pane.columns + column);
        return at < pane.grid.size() ? pane.grid[at] : nullptr;
    }
    // The number of child panes lying along one line, which bounds the second argument of Child.
    std::int32_t Across() const { return columns ? pane.rows : pane.columns; }
};

void Embed(CQuonWnd& window) {
    SetWindowEmbedStyle(window, false);
    SetWindowBackgroundColor(window, kPaneColour);
}

win::RECT ClientRect(CQuonWnd& window) {
    win::RECT rect{};
    GetWindowRectangle(window, rect, true);
    return rect;
}

// A slice bar of the pane's window, made by the program's callback or here, set up to move along
// its axis by a drag of its whole client area. Null when none was made.
CQuonWnd* MakeSlice(CQuonSplitter& splitter, CQuonWnd& paneWindow, bool column, WinImage* cursor) {
    // The long side is fixed at creation. Later resizes here change only a bar's position or
    // thickness, never its length.
    const std::int32_t width = column ? kSliceThickness : kSliceLength;
    const std::int32_t height = column ? kSliceLength : kSliceThickness;
    CQuonWnd* slice = nullptr;
    if (SliceCallback call = splitter.sliceCallback) {
        // When entry is refused no slice is made. Its slot stays null, and the layout and the
        // handler pass over it. A granted entry has to be paired with LeaveCallback.
        if (!host::TryEnterCallback()) return nullptr;
        const std::uintptr_t made = call(width, height, paneWindow.Handle(), 1, 1);
        host::LeaveCallback();
        slice = WindowFromHandle(made);
    } else {
        slice = MakeWindowSimple(column ? 20 : kSliceLength, column ? kSliceLength : 20, paneWindow.Handle(), 1, 1);
        if (slice != nullptr) {
            SetWindowEmbedStyle(*slice, false);
            SetWindowVisible(*slice, true, false);
            SetWindowWidth(*slice, width, true);
            SetWindowHeight(*slice, height, true);
            SetWindowBackgroundColor(*slice, kSliceColour);
            // Made centred, the bar could not stand out past the pane's edges here: it starts at the
            // pane's edge instead, so that it runs the pane's whole length.
            if (column)
                SetWindowPosY(*slice, 0, true);
            else
                SetWindowPosX(*slice, 0, true);
        }
    }
    if (slice == nullptr) return nullptr;
    // Mode 1 goes to column slices, which move along x, and mode 2 to row slices, which move along
    // y.
    SetWindowMovementAllowed(*slice, column ? 1 : 2);
    AddDragArea(*slice, 0, 0, 0, 0);
    if (cursor != nullptr) SetDragAreaCursor(*slice, 0, cursor);
    // Set after the placing above, so those moves do not reach the handler. The slice is not yet
    // in the pane's array at that point either.
    slice->modifyCallback = &SplitterSliceHandler;
    return slice;
}

// Whether `window` is `of` or one of its ancestors.
bool IsSelfOrAncestor(const CQuonWnd* window, const CQuonWnd* of) {
    for (; of != nullptr; of = of->parent)
        if (of == window) return true;
    return false;
}

}  // namespace

void SliceSplitterPane(CQuonSplitter& splitter, SplitterPane& pane, std::int32_t columns, std::int32_t rows,
                       bool kill) {
    // A sliced pane has to be cleared first: slicing it again would overwrite the grid and lose
    // the child panes it holds.
    if ((columns <= 0 && rows <= 0) || pane.Sliced()) return;
    // A negative count on one axis with slices on the other is no slices on that axis.
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    // The product is taken in 64 bits, as two large counts would overflow 32. With the limit of
    // 256, 15 by 15 slices make 256 panes and pass, while 15 by 16 would make 272 and do nothing.
    if ((std::int64_t{columns} + 1) * (std::int64_t{rows} + 1) > kMaxSlicedPanes) return;
    // The minimums start at 0, which lets a line be closed completely.
    pane.minimums.assign(static_cast<std::size_t>(columns + 1 + rows + 1), 0);
    pane.grid.assign(static_cast<std::size_t>((columns + 1) * (rows + 1)), nullptr);
    pane.columns = columns + 1;
    pane.rows = rows + 1;

    CQuonWnd* old = LiveWindow(pane.window);
    win::RECT rect{0, 0, 300, 300};
    CQuonWnd* parent = nullptr;
    if (old != nullptr) {
        // Rectangle and parent are read before the kill, because the new window takes over both.
        rect = ClientRect(*old);
        parent = old->parent;
        if (kill) KillQuonWindow(old);
    } else {
        // A pane with no live window goes under its owner's window, or under the splitter's host
        // when it is the root, at the default 300 by 300.
        parent = pane.owner != nullptr ? LiveWindow(pane.owner->window) : splitter.host;
    }
    CQuonWnd* fresh = parent != nullptr ? MakeWindowSimple(300, 300, parent->Handle(), 0, 1) : nullptr;
    // Stored even when null, so that the pane does not go on pointing at the old window. The grid
    // then holds only nulls, which the other functions skip.
    pane.window = fresh;
    if (fresh == nullptr) return;
    Embed(*fresh);
    SetWindowRectangle(*fresh, rect, true);
    fresh->flags |= kWindowNoBackground;
    fresh->customData = pane.Handle();

    // A child whose window could not be made still keeps its record, so positions in the grid stay
    // right and only its placing is skipped.
    for (SplitterPane*& child : pane.grid) {
        child = new SplitterPane;
        child->owner = &pane;
        child->window = MakeWindowSimple(300, 300, fresh->Handle(), 0, 1);
        if (child->window != nullptr) Embed(*child->window);
    }

    // Sized in full before the first slice is made, since the slots are filled by index and one
    // left null marks a hole.
    pane.slices.assign(static_cast<std::size_t>(columns + rows), nullptr);
    // One cursor image serves the slices of one axis; handed to its kill now, it lives while they
    // hold it.
    WinImage* westEast = columns > 0 ? LoadSystemCursorImage(kWestEastCursor) : nullptr;
    WinImage* northSouth = rows > 0 ? LoadSystemCursorImage(kNorthSouthCursor) : nullptr;
    for (std::int32_t k = 0; k < columns + rows; ++k) {
        // Looked up again for each slice: making one may run the program's callback, which can
        // kill the pane's window. The remaining slots then stay null.
        CQuonWnd* window = LiveWindow(pane.window);
        if (window == nullptr) break;
        pane.slices[static_cast<std::size_t>(k)] =
            MakeSlice(splitter, *window, k < columns, k < columns ? westEast : northSouth);
    }
    KillWinImageObject(westEast);
    KillWinImageObject(northSouth);
    // Until now the slices are where they were made and the children are 300 by 300. Laying out
    // moves the slices, and their handler sizes the children.
    LayoutSplitterPanes(pane);
}

void ClearSplitterPane(CQuonSplitter& /*splitter*/, SplitterPane& pane, bool kill) {
    if (pane.Sliced()) {
        // Each child's window is dealt with before its record is freed, since the record holds the
        // only pointer used to reach it here.
        for (SplitterPane* child : pane.grid) {
            if (child == nullptr) continue;
            if (CQuonWnd* window = LiveWindow(child->window)) {
                if (kill)
                    KillQuonWindow(window);
                else
                    SetWindowParent(*window, nullptr);
            }
            FreeSplitterPane(child);
        }
        // The slices are killed whatever `kill` says; the flag decides only about the child panes'
        // windows.
        for (CQuonWnd* slice : pane.slices)
            if (CQuonWnd* window = LiveWindow(slice)) KillQuonWindow(window);
        pane.minimums.clear();
        pane.grid.clear();
        pane.slices.clear();
        // One row, one column and empty arrays are the unsliced state, in which the pane can be
        // sliced again.
        pane.rows = 1;
        pane.columns = 1;
        if (CQuonWnd* window = LiveWindow(pane.window)) {
            // The window paints its own background again, and the immediate redraw wipes what the
            // slices and child panes left on it.
            window->flags &= static_cast<std::uint16_t>(~kWindowNoBackground);
            win::RedrawWindow(window->GetSafeHwnd(), nullptr, nullptr,
                              win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
        }
        return;
    }
    // An unsliced root stays as it is: the replacement is made inside an owner's window, and the
    // root has no owner.
    if (pane.owner == nullptr) return;
    CQuonWnd* old = LiveWindow(pane.window);
    CQuonWnd* ownerWindow = LiveWindow(pane.owner->window);
    // Tested before anything is killed or detached, so a pane whose owner has no live window keeps
    // the window it has.
    if (old == nullptr || ownerWindow == nullptr) return;
    const win::RECT rect = ClientRect(*old);
    if (kill)
        KillQuonWindow(old);
    else
        SetWindowParent(*old, nullptr);
    CQuonWnd* fresh = MakeWindowSimple(300, 300, ownerWindow->Handle(), 0, 1);
    pane.window = fresh;
    if (fresh == nullptr) return;
    Embed(*fresh);
    SetWindowRectangle(*fresh, rect, true);
}

void SetSplitterPaneWnd(CQuonSplitter& splitter, SplitterPane& pane, CQuonWnd& window, bool kill) {
    CQuonWnd* old = LiveWindow(pane.window);
    // Placing the pane's own window again has to stop here, as it would otherwise be killed below
    // as the old one.
    if (old == nullptr || old == &window) return;
    CQuonWnd* parent = pane.owner != nullptr ? LiveWindow(pane.owner->window) : splitter.host;
    // A window that holds the splitter cannot go inside it.
    if (parent == nullptr || IsSelfOrAncestor(&window, parent)) return;
    if (pane.Sliced()) {
        ClearSplitterPane(splitter, pane, kill);
        // Clearing a sliced pane leaves its own window in place, and that is the one to replace.
        // It is looked up again because other windows were killed in between.
        old = LiveWindow(pane.window);
        if (old == nullptr || old == &window) return;
    }
    const win::RECT rect = ClientRect(*old);
    SetWindowEmbedStyle(window, false);
    // The window leaves its old place before the old pane window goes, which may have held it.
    SetWindowParent(window, parent);
    SetWindowRectangle(window, rect, true);
    // Without kill the old window keeps its parent and position; the pane merely stops pointing at
    // it.
    if (kill) KillQuonWindow(old);
    pane.window = &window;
    SetWindowVisible(window, true, false);
}

void LayoutSplitterPanes(SplitterPane& pane) {
    CQuonWnd* window = LiveWindow(pane.window);
    if (window == nullptr || pane.slices.empty()) return;
    // While this flag is set the handler applies neither neighbour limits nor minimums. Slices are
    // moved one at a time, and one on its way to its new place may have to pass another that has
    // not moved yet.
    pane.flags |= kPaneLayingOut;
    const std::int32_t width = GetWindowWidth(*window, true);
    const std::int32_t height = GetWindowHeight(*window, true);
    for (SplitterPane* child : pane.grid) {
        CQuonWnd* childWindow = child != nullptr ? LiveWindow(child->window) : nullptr;
        if (childWindow == nullptr) continue;
        // With a single row there is no row slice whose handler would set the heights, so they are
        // set here. The same goes for the widths with a single column.
        if (pane.rows == 1) SetWindowHeight(*childWindow, height, true);
        if (pane.columns == 1) SetWindowWidth(*childWindow, width, true);
    }
    for (bool columns : {true, false}) {
        const Axis axis{pane, columns};
        if (axis.Count() < 1) continue;
        // Each slice is centred on a multiple of the step. A width of 600 with two slices 7 thick
        // gives a step of 200 and a half of 3, so they go to 197 and 397 and the columns become
        // 197, 193 and 196 wide.
        const std::int32_t step = (columns ? width : height) / (axis.Count() + 1);
        // The first slice that exists gives the thickness used to centre every slice of the axis.
        CQuonWnd* first = axis.Slice(0) != nullptr ? axis.Slice(0) : axis.After(0);
        const std::int32_t half = first != nullptr ? axis.Thickness(*first) / 2 : 0;
        for (std::int32_t k = 1; k <= axis.Count(); ++k)
            if (CQuonWnd* slice = axis.Slice(k - 1))
                axis.Move(*slice, static_cast<std::int16_t>(k) * static_cast<std::int16_t>(step) - half);
    }
    // Unsliced children return at once from the nested call, as they have no slices. With a single
    // row, sliced children are not spread anew.
    if (pane.rows > 1)
        for (SplitterPane* child : pane.grid)
            if (child != nullptr) LayoutSplitterPanes(*child);
    pane.flags &= static_cast<std::uint16_t>(~kPaneLayingOut);
}

void SetSplitterPaneRect(SplitterPane& pane, const win::RECT& rect) {
    if (CQuonWnd* window = LiveWindow(pane.window)) SetWindowRectangle(*window, rect, true);
    if (!pane.Sliced()) return;
    // The last slices step one pixel on and back: their handlers let the last column and row follow.
    for (bool columns : {true, false}) {
        const Axis axis{pane, columns};
        if (CQuonWnd* last = axis.Slice(axis.Count() - 1)) {
            // The handler ignores a move to the present position, hence the step away. The first
            // step also pulls a slice back into a shrunken pane: at 397 and 7 thick in a pane now
            // 350 wide with no minimum, the move to 398 is limited to 343, and the move back to
            // 397 is limited to 343 too.
            const std::int32_t at = axis.Pos(*last);
            axis.Move(*last, at + 1);
            if ((last = LiveWindow(last)) != nullptr) axis.Move(*last, at);
        }
    }
    for (SplitterPane* child : pane.grid) {
        CQuonWnd* childWindow = child != nullptr ? LiveWindow(child->window) : nullptr;
        if (childWindow == nullptr) continue;
        // An axis without slices gets its size straight from the new rectangle, since no handler
        // call would deliver it.
        if (pane.columns == 1) SetWindowWidth(*childWindow, RectWidth(rect), true);
        if (pane.rows == 1) SetWindowHeight(*childWindow, RectHeight(rect), true);
    }
}

namespace {

std::int32_t LineSize(const CQuonSplitter& splitter, const SplitterPane& pane, std::int32_t line, bool columns) {
    if (!pane.Sliced() || pane.slices.empty() || pane.rows <= 0 || pane.columns <= 0 || splitter.host == nullptr)
        return 0;
    // Axis takes a changeable pane because it can also move slices; only its reading methods are
    // used here.
    const Axis axis{const_cast<SplitterPane&>(pane), columns};
    // The last line, equal to Count, can be measured although it cannot be set in SetLineSize.
    if (line < 0 || line > axis.Count()) return 0;
    return static_cast<std::int16_t>(axis.LineEnd(line) - axis.LineStart(line));
}

void SetLineSize(SplitterPane& pane, std::int32_t line, std::int32_t size, bool columns) {
    if (pane.slices.empty() || pane.rows <= 0 || pane.columns <= 0) return;
    const Axis axis{pane, columns};
    // The last line has no slice after it and cannot be sized directly; it changes when the slice
    // before it moves.
    if (line < 0 || line >= axis.Count()) return;
    CQuonWnd* slice = axis.Slice(line);
    if (slice == nullptr) return;
    const std::int32_t top = axis.LineStart(line);
    // A negative size closes the line. The line after it takes up the difference: a line starting
    // at 204 and set to 100 puts its slice at 304. The handler may still limit the move, so the
    // size reached can differ from the one asked for.
    axis.Move(*slice, size < 0 ? top : top + size);
}

}  // namespace

std::int32_t PaneRowHeight(const CQuonSplitter& splitter, const SplitterPane& pane, std::int32_t row) {
    return LineSize(splitter, pane, row, false);
}
std::int32_t PaneColumnWidth(const CQuonSplitter& splitter, const SplitterPane& pane, std::int32_t column) {
    return LineSize(splitter, pane, column, true);
}
void SetPaneRowHeight(SplitterPane& pane, std::int32_t row, std::int32_t height) {
    SetLineSize(pane, row, height, false);
}
void SetPaneColumnWidth(SplitterPane& pane, std::int32_t column, std::int32_t width) {
    SetLineSize(pane, column, width, true);
}

void SetSliceWidths(SplitterPane& pane, std::int32_t width) {
    if (!pane.Sliced()) return;
    // The recursion ends at unsliced panes, which return at once.
    for (SplitterPane* child : pane.grid)
        if (child != nullptr) SetSliceWidths(*child, width);
    for (std::size_t k = 0; k < pane.slices.size(); ++k) {
        CQuonWnd* slice = LiveWindow(pane.slices[k]);
        if (slice == nullptr) continue;
        // Column slices come first in the array, so in a pane with 3 columns slots 0 and 1 change
        // width and the later ones height.
        if (static_cast<std::int32_t>(k) < pane.columns - 1)
            SetWindowWidth(*slice, width, true);
        else
            SetWindowHeight(*slice, width, true);
    }
}

void SetSliceColours(SplitterPane& pane, std::uint32_t colour) {
    if (!pane.Sliced()) return;
    for (SplitterPane* child : pane.grid)
        if (child != nullptr) SetSliceColours(*child, colour);
    for (CQuonWnd* slice : pane.slices)
        if (CQuonWnd* window = LiveWindow(slice)) SetWindowBackgroundColor(*window, colour);
}

// Runs with the position a slice is about to take, while the slice still stands at its old one. It
// corrects the requested value in place and then sizes the neighbouring panes from that value, not
// from the slice's present position.
void SplitterSliceHandler(std::uintptr_t sliceHandle, std::int32_t* x, std::int32_t* y, std::int32_t* /*width*/,
                          std::int32_t* /*height*/, std::int32_t client) {
    if (client != 1 || x == nullptr || y == nullptr) return;
    CQuonWnd* slice = WindowFromHandle(sliceHandle);
    CQuonSplitter* splitter = nullptr;
    SplitterPane* pane = nullptr;
    std::size_t index = 0;
    // The pane is found among the splitters' own records, never through the pane window's custom
    // data, which the program may overwrite.
    if (slice == nullptr || !FindSlice(slice, splitter, pane, index) || pane->minimums.empty()) return;
    const bool columns = static_cast<std::int32_t>(index) < pane->columns - 1;
    if (!columns && pane->rows <= 1) return;
    const Axis axis{*pane, columns};
    const std::int32_t i =
        columns ? static_cast<std::int32_t>(index) : static_cast<std::int32_t>(index) - (pane->columns - 1);
    // A reference to the caller's own argument: limiting it changes where the slice ends up.
    std::int32_t& value = columns ? *x : *y;
    const std::int32_t thickness = axis.Thickness(*slice);
    const std::int32_t current = axis.Pos(*slice);
    CQuonWnd* before = axis.Before(i);
    CQuonWnd* after = axis.After(i);
    // From start to end lies the room shared by the two lines this slice divides. Moving the slice
    // only shifts the border between them.
    const std::int32_t start = before != nullptr ? axis.Pos(*before) + axis.Thickness(*before) : 0;
    const std::int32_t end = after != nullptr ? axis.Pos(*after) : axis.Extent();
    if (!(pane->flags & kPaneLayingOut)) {
        // Keeps the slices in order: they may touch but not pass each other. With a slice at 100
        // before it and a thickness of 7, this one stops at 107.
        if (before != nullptr) value = std::max(value, axis.Pos(*before) + thickness);
        if (after != nullptr) value = std::min(value, axis.Pos(*after) - thickness);
        if (value > current) {
            // Only the line that shrinks is checked, here the one after the slice. With an end of
            // 600, a thickness of 7 and a minimum of 50, a move to 580 would leave 13, so it
            // becomes 543.
            const std::int16_t minimum = axis.Minimum(i + 1);
            if (static_cast<std::int16_t>(end - value - thickness) < minimum) value = end - minimum - thickness;
        } else if (value < current) {
            // Moving back shrinks the line before the slice. With a start of 0 and a minimum of
            // 50, a move to 20 becomes 50.
            const std::int16_t minimum = axis.Minimum(i);
            if (static_cast<std::int16_t>(value - start) < minimum) value = start + minimum;
        }
    }
    // Compared after limiting, so a push against a limit already reached costs no resizing.
    if (value == current) return;
    for (std::int32_t across = 0; across < axis.Across(); ++across) {
        for (const bool first : {true, false}) {
            SplitterPane* child = axis.Child(first ? i : i + 1, across);
            CQuonWnd* window = child != nullptr ? LiveWindow(child->window) : nullptr;
            if (window == nullptr) continue;
            const win::RECT now = ClientRect(*window);
            // The slice's thickness lies between the two panes. At 300 and 7 thick, within 0 to
            // 600, the first pane gets 0 to 300 and the second 307 to 600.
            const std::int32_t from = first ? start : value + thickness;
            const std::int32_t to = first ? value : end;
            // Only the sides along the moved axis change. The call goes through
            // SetSplitterPaneRect so that a child which is sliced itself adjusts its own last
            // slices.
            SetSplitterPaneRect(
                *child, columns ? win::RECT{from, now.top, to, now.bottom} : win::RECT{now.left, from, now.right, to});
        }
    }
}

}  // namespace orv::gui
