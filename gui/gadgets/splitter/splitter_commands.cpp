// The splitter commands. A window that hosts no splitter, and a pane handle that names none of the
// splitter's panes (freed by a clearing, of another splitter, or null), change nothing and read 0.
#include <algorithm>

#include "gen/commands/gadget_splitter.h"
#include "gui/gadgets/splitter/quon_splitter.h"
#include "gui/gadgets/splitter/splitter_panes.h"
#include "gui/windows/objects/command_access.h"
#include "gui/windows/placement/window_geometry.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

CQuonSplitter* SplitterOf(std::uintptr_t handle) { return HostedGadget<CQuonSplitter>(handle); }
std::uintptr_t HandleOf(const CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

// Resolves the splitter first and then looks for the pane inside that splitter only, so a pane of
// another splitter is refused. The change runs at most once, before this returns, which lets
// callers capture locals by reference and use it to read handles as well.
template <class Change>
void ChangePane(std::uintptr_t splitter, std::uintptr_t pane, Change change) {
    if (CQuonSplitter* s = SplitterOf(splitter))
        if (SplitterPane* p = s->PaneFromHandle(pane)) change(*s, *p);
}

// The same two lookups as ChangePane, for results that fit a 32-bit integer. A result of 0 can
// therefore mean a missing pane as well as a true 0.
template <class Read>
std::int32_t ReadPane(std::uintptr_t splitter, std::uintptr_t pane, Read read) {
    CQuonSplitter* s = SplitterOf(splitter);
    SplitterPane* p = s != nullptr ? s->PaneFromHandle(pane) : nullptr;
    return p != nullptr ? read(*s, *p) : 0;
}

// The minimum of a column (columns) or a row, when the pane is sliced and the index is in range.
std::int16_t* Minimum(SplitterPane& pane, std::int32_t index, bool columns) {
    const std::int32_t count = columns ? pane.columns : pane.rows;
    if (!pane.Sliced() || index < 0 || index >= count) return nullptr;
    // Row minimums follow the column minimums in one array: with 3 columns, column 1 is at 1 and
    // row 1 is at 3 + 1 = 4.
    const std::size_t at = static_cast<std::size_t>(columns ? index : pane.columns + index);
    // The pointer leads into the vector, so it must be used at once and not kept across a change
    // to the pane's slicing.
    return at < pane.minimums.size() ? &pane.minimums[at] : nullptr;
}

// The pane's place in its owner's grid; 0 for the root pane.
std::int32_t GridPlace(const SplitterPane& pane, bool column) {
    const SplitterPane* owner = pane.owner;
    // Besides answering for the root pane, this keeps a zero column count away from the division
    // below.
    if (owner == nullptr || owner->rows <= 0 || owner->columns <= 0) return 0;
    auto at = std::find(owner->grid.begin(), owner->grid.end(), &pane);
    if (at == owner->grid.end()) return 0;
    const auto place = static_cast<std::int32_t>(at - owner->grid.begin());
    // The grid is stored row by row: with 3 columns, place 5 is column 5 % 3 = 2 and row 5 / 3 =
    // 1.
    return column ? place % owner->columns : place / owner->columns;
}

// Measures the window's client area as it is now. A pane whose window is missing or was killed
// measures 0.
std::int32_t ClientSize(const SplitterPane& pane, bool width) {
    CQuonWnd* window = LiveWindow(pane.window);
    if (window == nullptr) return 0;
    return width ? GetWindowWidth(*window, true) : GetWindowHeight(*window, true);
}

}  // namespace

std::uintptr_t MakeSplitterWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateSplitterGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeSplitterWindowEx(void* record) {
    return HandleOf(CreateSplitterGadget(static_cast<const WindowCreationRecord*>(record)));
}

// Needs no pane handle, so it is where a program starts; the other panes are reached from here
// through GetSplitterChildPane.
std::uintptr_t GetDefaultSplitterPane(std::uintptr_t splitter) {
    CQuonSplitter* s = SplitterOf(splitter);
    return s != nullptr && s->root != nullptr ? s->root->Handle() : 0;
}
std::int32_t GetSplitterPaneRowCount(std::uintptr_t splitter, std::uintptr_t pane) {
    return ReadPane(splitter, pane, [](CQuonSplitter&, SplitterPane& p) { return p.rows; });
}
std::int32_t GetSplitterPaneColumnCount(std::uintptr_t splitter, std::uintptr_t pane) {
    return ReadPane(splitter, pane, [](CQuonSplitter&, SplitterPane& p) { return p.columns; });
}
std::uintptr_t GetSplitterChildPane(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t column,
                                    std::int32_t row) {
    std::uintptr_t child = 0;
    // ChangePane is used for a read here because a handle is pointer-sized, while ReadPane returns
    // 32 bits. The local stays 0 when any lookup fails.
    ChangePane(splitter, pane, [&](CQuonSplitter&, SplitterPane& p) {
        if (!p.Sliced() || row < 0 || row >= p.rows || column < 0 || column >= p.columns) return;
        // The command takes the column before the row, but the grid runs row by row: with 3
        // columns, column 2 of row 1 is entry 1 * 3 + 2 = 5.
        const SplitterPane* found = p.grid[static_cast<std::size_t>(row * p.columns + column)];
        child = found != nullptr ? found->Handle() : 0;
    });
    return child;
}
// Returns the handle of the window shown in the pane, which differs from the pane handle passed
// in. The window is checked first because the program may have killed it.
std::uintptr_t GetSplitterPaneHandle(std::uintptr_t splitter, std::uintptr_t pane) {
    std::uintptr_t window = 0;
    ChangePane(splitter, pane, [&](CQuonSplitter&, SplitterPane& p) { window = HandleOf(LiveWindow(p.window)); });
    return window;
}
void SetSplitterPaneWnd(std::uintptr_t splitter, std::uintptr_t pane, std::uintptr_t window, std::int32_t kill) {
    // The new window is checked before the pane is looked up, so a handle that names no window
    // leaves the pane's present window in place.
    CQuonWnd* w = WindowFromHandle(window);
    if (w == nullptr) return;
    ChangePane(splitter, pane,
               [&](CQuonSplitter& s, SplitterPane& p) { gui::SetSplitterPaneWnd(s, p, *w, SwitchOn(kill)); });
}

// Only the stored minimum changes here; this command runs no layout itself. An unsliced pane has
// no minimums, so the call then does nothing.
void SetSplitterRowMinHeight(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t row, std::int32_t height) {
    ChangePane(splitter, pane, [&](CQuonSplitter&, SplitterPane& p) {
        if (std::int16_t* minimum = Minimum(p, row, false)) *minimum = static_cast<std::int16_t>(height);
    });
}
std::int32_t GetSplitterRowMinHeight(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t row) {
    return ReadPane(splitter, pane, [&](CQuonSplitter&, SplitterPane& p) -> std::int32_t {
        const std::int16_t* minimum = Minimum(p, row, false);
        // An index out of range and a pane that is not sliced both read 0, the same as a minimum
        // of 0.
        return minimum != nullptr ? *minimum : 0;
    });
}
void SetSplitterColumnMinWidth(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t column, std::int32_t width) {
    ChangePane(splitter, pane, [&](CQuonSplitter&, SplitterPane& p) {
        // The true argument selects the column part of the shared array; passing false would
        // change a row's minimum instead.
        if (std::int16_t* minimum = Minimum(p, column, true)) *minimum = static_cast<std::int16_t>(width);
    });
}
std::int32_t GetSplitterColumnMinWidth(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t column) {
    return ReadPane(splitter, pane, [&](CQuonSplitter&, SplitterPane& p) -> std::int32_t {
        const std::int16_t* minimum = Minimum(p, column, true);
        return minimum != nullptr ? *minimum : 0;
    });
}

std::int32_t GetSplitterPaneWidth(std::uintptr_t splitter, std::uintptr_t pane) {
    // This measures the pane's own window, while GetSplitterPaneColumnWidth asks about a column
    // inside a sliced pane.
    return ReadPane(splitter, pane, [](CQuonSplitter&, SplitterPane& p) { return ClientSize(p, true); });
}
std::int32_t GetSplitterPaneHeight(std::uintptr_t splitter, std::uintptr_t pane) {
    return ReadPane(splitter, pane, [](CQuonSplitter&, SplitterPane& p) { return ClientSize(p, false); });
}
// The row is the pane's place in its owner's grid. The root pane reads 0, just as a child in the
// first row does.
std::int32_t GetSplitterPaneRow(std::uintptr_t splitter, std::uintptr_t pane) {
    return ReadPane(splitter, pane, [](CQuonSplitter&, SplitterPane& p) { return GridPlace(p, false); });
}
std::int32_t GetSplitterPaneColumn(std::uintptr_t splitter, std::uintptr_t pane) {
    return ReadPane(splitter, pane, [](CQuonSplitter&, SplitterPane& p) { return GridPlace(p, true); });
}
std::int32_t GetSplitterPaneRowHeight(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t row) {
    // The row index goes on unchecked by this command, so PaneRowHeight has to deal with one that
    // is out of range.
    return ReadPane(splitter, pane, [&](CQuonSplitter& s, SplitterPane& p) { return PaneRowHeight(s, p, row); });
}
std::int32_t GetSplitterPaneColumnWidth(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t column) {
    return ReadPane(splitter, pane, [&](CQuonSplitter& s, SplitterPane& p) { return PaneColumnWidth(s, p, column); });
}
void SetSplitterPaneRowHeight(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t row, std::int32_t height) {
    ChangePane(splitter, pane, [&](CQuonSplitter&, SplitterPane& p) { SetPaneRowHeight(p, row, height); });
}
void SetSplitterPaneColumnWidth(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t column, std::int32_t width) {
    ChangePane(splitter, pane, [&](CQuonSplitter&, SplitterPane& p) { SetPaneColumnWidth(p, column, width); });
}

// Columns come before rows here and in the call below, the reverse of the order of the fields in
// SplitterPane; swapping them would compile without complaint.
void SliceSplitterPane(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t columns, std::int32_t rows,
                       std::int32_t kill) {
    ChangePane(splitter, pane,
               [&](CQuonSplitter& s, SplitterPane& p) { gui::SliceSplitterPane(s, p, columns, rows, SwitchOn(kill)); });
}
// Handles of panes freed by a clearing must be dropped by the program; later commands look them up
// in the tree and find nothing.
void ClearSplitterPane(std::uintptr_t splitter, std::uintptr_t pane, std::int32_t kill) {
    ChangePane(splitter, pane,
               [&](CQuonSplitter& s, SplitterPane& p) { gui::ClearSplitterPane(s, p, SwitchOn(kill)); });
}

void SetSplitterSliceWidth(std::uintptr_t splitter, std::int32_t width) {
    CQuonSplitter* s = SplitterOf(splitter);
    // Negative widths become 0 before the mask, which would otherwise turn -1 into 65535. A width
    // of 20 stays 20.
    if (s != nullptr && s->root != nullptr) SetSliceWidths(*s->root, std::max(width, 0) & 0xFFFF);
}
void SetSplitterSliceColor(std::uintptr_t splitter, std::int32_t colour) {
    CQuonSplitter* s = SplitterOf(splitter);
    // The cast keeps the bits of the colour value and changes only its type.
    if (s != nullptr && s->root != nullptr) SetSliceColours(*s->root, static_cast<std::uint32_t>(colour));
}
void SetSplitterSliceCallback(std::uintptr_t splitter, void* callback) {
    // Only the pointer is stored; no slice is made or replaced by this call. Setting it before
    // slicing lets it serve the bars made then.
    if (CQuonSplitter* s = SplitterOf(splitter)) s->sliceCallback = reinterpret_cast<SliceCallback>(callback);
}
std::uintptr_t GetSplitterSliceCallback(std::uintptr_t splitter) {
    CQuonSplitter* s = SplitterOf(splitter);
    // The result is 0 both when no callback is set and when the window hosts no splitter.
    return s != nullptr ? reinterpret_cast<std::uintptr_t>(s->sliceCallback) : 0;
}

}  // namespace orv::cmd
