/*
 * Builds and finds the tree of panes that fills a splitter's host. CreateControl makes the root
 * pane's record and window, and the searches by pane handle or slice window walk down from that
 * root. Each splitter is listed in a shared registry from constructor to destructor, which is how
 * FindSlice gets from a bare slice window back to its owner. The host's size changes arrive
 * through the last two functions, which hand the new rectangle to the root pane.
 */
#include "gui/gadgets/splitter/quon_splitter.h"

#include <algorithm>

#include "gui/gadgets/splitter/splitter_panes.h"
#include "gui/windows/look/window_images.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/placement/window_visibility.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/win/classes/window_styles.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The live splitters, which the slice handler searches for the slice it was called for.
std::vector<CQuonSplitter*>& Splitters() {
    // A static inside the function is built at the first call, so the list exists before the first
    // splitter is added to it.
    static std::vector<CQuonSplitter*> splitters;
    return splitters;
}

// Visits a pane before its children, row by row, and stops the whole walk at the first visit that
// returns true. Null grid entries count as not found.
template <class Visit>
bool AnyPane(SplitterPane* pane, Visit&& visit) {
    if (pane == nullptr) return false;
    if (visit(*pane)) return true;
    for (SplitterPane* child : pane->grid)
        if (AnyPane(child, visit)) return true;
    return false;
}

}  // namespace

CQuonWnd* LiveWindow(CQuonWnd* window) { return window != nullptr ? WindowFromHandle(window->Handle()) : nullptr; }

void FreeSplitterPane(SplitterPane* pane) {
    if (pane == nullptr) return;
    // Children go first because the list naming them is part of the record deleted below.
    for (SplitterPane* child : pane->grid) FreeSplitterPane(child);
    delete pane;
}

CQuonSplitter::CQuonSplitter() : HostedControl(host::HandleType::Splitter) { Splitters().push_back(this); }

CQuonSplitter::~CQuonSplitter() {
    auto& all = Splitters();
    // Leaving the registry before the panes are freed means FindSlice cannot reach a
    // half-destroyed tree.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    FreeSplitterPane(root);
    root = nullptr;
}

bool CQuonSplitter::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t /*styleWord*/) {
    // The control gets an empty rectangle, as the root pane's window is what covers the client
    // area.
    if (!CreateEx(0, platform::mfc::CFrameWnd::DefaultClassName(), "", win::WS_CHILD | win::WS_CLIPSIBLINGS,
                  win::RECT{0, 0, 0, 0}, &host, id))
        return false;
    root = new SplitterPane;
    CQuonWnd* window = MakeWindowSimple(640, 480, host.Handle(), 0, 1);
    // The root record stays, with no window, when this fails; the destructor frees it.
    if (window == nullptr) return false;
    root->window = window;
    SetWindowEmbedStyle(*window, false);
    SetWindowVisible(*window, true, false);
    // The 640 x 480 used at creation is replaced here by the host's client size, with the origin
    // at 0,0 whatever the client rectangle's own corner.
    SetWindowRectangle(*window, win::RECT{0, 0, RectWidth(client), RectHeight(client)}, true);
    SetWindowBackgroundColor(*window, 0xFFFFFF);
    return true;
}

SplitterPane* CQuonSplitter::PaneFromHandle(std::uintptr_t handle) const {
    SplitterPane* found = nullptr;
    if (handle == 0) return nullptr;
    AnyPane(root, [&](SplitterPane& pane) {
        // The handle is only compared with the addresses of panes in the tree and never turned
        // back into a pointer, so a handle to a freed pane is not followed.
        if (pane.Handle() != handle) return false;
        found = &pane;
        return true;
    });
    return found;
}

// Searches the splitters in order of creation. The three outputs are written only on a match, so
// callers must not read them after false.
bool FindSlice(CQuonWnd* slice, CQuonSplitter*& splitter, SplitterPane*& pane, std::size_t& index) {
    if (slice == nullptr) return false;
    for (CQuonSplitter* candidate : Splitters()) {
        const bool found = AnyPane(candidate->root, [&](SplitterPane& p) {
            auto at = std::find(p.slices.begin(), p.slices.end(), slice);
            if (at == p.slices.end()) return false;
            pane = &p;
            index = static_cast<std::size_t>(at - p.slices.begin());
            return true;
        });
        if (found) {
            splitter = candidate;
            return true;
        }
    }
    return false;
}

CQuonWnd* CreateSplitterGadget(const WindowCreationRecord* record) {
    // Both gadget values must be positive, or no window is made at all. The sized variant below
    // fills in both to meet this.
    if (record == nullptr || record->gadgetValue1 <= 0 || record->gadgetValue2 <= 0) return nullptr;
    return CreateGadget<CQuonSplitter>(record);
}

CQuonWnd* CreateSplitterGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                    std::int32_t style) {
    WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    record.gadgetValue1 = 2;
    record.gadgetValue2 = 2;
    return CreateSplitterGadget(&record);
}

void PlaceSplitterRootPane(CQuonWnd& host, std::int32_t width, std::int32_t height) {
    // The cast pointer is not used until gadgetKind confirms that the host holds a splitter.
    auto* splitter = static_cast<CQuonSplitter*>(static_cast<Gadget*>(host.hostedControl));
    if (host.gadgetKind != GadgetKind::Splitter || splitter == nullptr || splitter->root == nullptr) return;
    win::RECT current{};
    host.GetClientRect(&current);
    if (current.right == width && current.bottom == height) {
        // A move without a size change places the root pane once, then no more until a resize.
        if (splitter->reapplyCount >= 1) return;
        ++splitter->reapplyCount;
    } else {
        // A new size rearms the single repeat: going from 300 x 200 to 400 x 300 places the pane
        // with the count at 0, the next call at 400 x 300 places it once more and makes the count
        // 1, and further calls return early.
        splitter->reapplyCount = 0;
    }
    SetSplitterPaneRect(*splitter->root, win::RECT{0, 0, width, height});
}

// Unlike PlaceSplitterRootPane, this neither compares sizes nor consults reapplyCount, so each
// call places the root pane and then lays out the panes.
void LayoutSplitterOfHost(CQuonWnd& host, std::int32_t width, std::int32_t height) {
    auto* splitter = static_cast<CQuonSplitter*>(static_cast<Gadget*>(host.hostedControl));
    if (host.gadgetKind != GadgetKind::Splitter || splitter == nullptr || splitter->root == nullptr) return;
    SetSplitterPaneRect(*splitter->root, win::RECT{0, 0, width, height});
    LayoutSplitterPanes(*splitter->root);
}

}  // namespace orv::gui
