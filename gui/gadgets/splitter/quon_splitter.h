#pragma once
// The splitter gadget: the host's client area divided into panes by slice bars the user drags.
// Each pane is a window of its own; a sliced pane holds a grid of child panes separated by slices
// (windows that move along one axis only, whose modify callback is the slice handler). The control
// itself is an empty window; what shows is the tree of panes, whose root pane fills the host.
//
// Pane handles are the panes' records, looked up among the splitter's live panes before use; the
// windows the panes and slices name are looked up among the live windows before use, since the
// program may kill them. A slice that the slice callback did not make is a hole: layout and the
// slice handler take the next slice's edge or the pane's instead.
#include <cstdint>
#include <vector>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/wnd.h"

namespace orv::gui {

// Makes a slice bar: called like MakeWindow with width, height, the pane's window, centre 1 and
// visible 1; the window to serve as the slice, 0 for none.
using SliceCallback = std::uintptr_t (*)(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                         std::int32_t centre, std::int32_t visible);

struct SplitterPane {
    CQuonWnd* window = nullptr;  // may be null after failures, or dead once the program killed it
    std::int32_t rows = 1;
    std::int32_t columns = 1;
    // The columns' minimum widths, then the rows' minimum heights; empty while not sliced.
    std::vector<std::int16_t> minimums;
    SplitterPane* owner = nullptr;    // null for the root pane
    std::vector<SplitterPane*> grid;  // rows x columns, row by row; empty while not sliced
    // The column slices left to right, then the row slices top to bottom; null for a hole.
    std::vector<CQuonWnd*> slices;
    std::uint16_t flags = 0;  // kPaneLayingOut

    bool Sliced() const { return !grid.empty(); }
    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
};

inline constexpr std::uint16_t kPaneLayingOut = 0x1;

class CQuonSplitter : public HostedControl<platform::mfc::CWnd> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::Splitter;
    static constexpr GadgetClass kClass{GadgetKind::Splitter, GuiIdKind::Splitter};

    CQuonSplitter();
    // Frees the pane records (the windows end with the host's window tree), then ends as every
    // gadget does.
    ~CQuonSplitter() override;
    // The empty control, and the root pane's window over the host's client area.
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;

    // The pane the handle names among this splitter's panes; null for none.
    SplitterPane* PaneFromHandle(std::uintptr_t handle) const;

    SplitterPane* root = nullptr;
    SliceCallback sliceCallback = nullptr;
    std::uint16_t reapplyCount = 0;
};

// The live window a stored pointer names; null when it is gone.
CQuonWnd* LiveWindow(CQuonWnd* window);
// Frees the pane's record and its descendants' (records and arrays only).
void FreeSplitterPane(SplitterPane* pane);
// The splitter and pane whose slices hold the window, and the slice's index; false for a window
// that is no slice of a live splitter.
bool FindSlice(CQuonWnd* slice, CQuonSplitter*& splitter, SplitterPane*& pane, std::size_t& index);

CQuonWnd* CreateSplitterGadget(const WindowCreationRecord* record);
// The sized record with both gadget values 2.
CQuonWnd* CreateSplitterGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

// What the host's window procedure asks (through the window ports): the host's client area is about
// to be width x height; the host was maximised or restored.
void PlaceSplitterRootPane(CQuonWnd& host, std::int32_t width, std::int32_t height);
void LayoutSplitterOfHost(CQuonWnd& host, std::int32_t width, std::int32_t height);

}  // namespace orv::gui
