#pragma once
// The panes' geometry and their slicing: slicing a pane into a grid with its slices, clearing it,
// placing a window in it, laying the slices out evenly, placing a pane's rectangle, the row heights
// and column widths, and the slice handler that constrains a slice's move and places the panes
// beside it.
#include <cstdint>

#include "gui/gadgets/splitter/quon_splitter.h"

namespace orv::gui {

// The most panes one slicing makes. Each is a window of its own, and laying them out moves every
// slice past each other (a grid of 31 x 31 takes seconds, one of 1001 x 1 minutes): a slicing past
// it does nothing, as one the memory cannot hold.
inline constexpr std::int64_t kMaxSlicedPanes = 256;
// Slices the pane into (columns + 1) x (rows + 1) panes; nothing for an already sliced pane, when
// both counts are 0 or less, or past kMaxSlicedPanes. With kill the pane's old window is killed,
// else left where it is.
void SliceSplitterPane(CQuonSplitter& splitter, SplitterPane& pane, std::int32_t columns, std::int32_t rows, bool kill);
// Undoes the pane's slicing (its child panes' windows killed, or made top-level without kill), or
// gives an unsliced pane other than the root a new window.
void ClearSplitterPane(CQuonSplitter& splitter, SplitterPane& pane, bool kill);
// Puts the window in the pane's place; a sliced pane is cleared first with the same kill.
void SetSplitterPaneWnd(CQuonSplitter& splitter, SplitterPane& pane, CQuonWnd& window, bool kill);
// Spreads the pane's slices evenly, and those of its children when it has several rows.
void LayoutSplitterPanes(SplitterPane& pane);
// Gives the pane's window the client rectangle and lets its last slices follow.
void SetSplitterPaneRect(SplitterPane& pane, const platform::win::RECT& rect);
// The row's height or the column's width; 0 out of range or for an unsliced pane.
std::int32_t PaneRowHeight(const CQuonSplitter& splitter, const SplitterPane& pane, std::int32_t row);
std::int32_t PaneColumnWidth(const CQuonSplitter& splitter, const SplitterPane& pane, std::int32_t column);
// Moves the slice below the row (right of the column) to the row's top + height.
void SetPaneRowHeight(SplitterPane& pane, std::int32_t row, std::int32_t height);
void SetPaneColumnWidth(SplitterPane& pane, std::int32_t column, std::int32_t width);
// Every slice of every pane: the thickness (client width of column slices, client height of row
// slices) or the background colour.
void SetSliceWidths(SplitterPane& pane, std::int32_t width);
void SetSliceColours(SplitterPane& pane, std::uint32_t colour);

// The modify callback of every slice (a window modify callback): acts on the client call only.
void SplitterSliceHandler(std::uintptr_t slice, std::int32_t* x, std::int32_t* y, std::int32_t* width,
                          std::int32_t* height, std::int32_t client);

}  // namespace orv::gui
