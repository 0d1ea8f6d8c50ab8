#include "gui/windows/objects/quon_wnd.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/look/window_images.h"
#include "gui/windows/objects/window_list.h"
#include "gui/windows/placement/drag_area.h"
#include "gui/windows/procedure/active_captions.h"
#include "gui/windows/procedure/caption_clicks.h"
#include "gui/windows/procedure/child_placement.h"
#include "gui/windows/procedure/notifications.h"
#include "gui/windows/procedure/window_mouse.h"
#include "gui/windows/procedure/window_nc_painting.h"
#include "gui/windows/procedure/window_painting.h"
#include "gui/windows/procedure/window_procedure.h"
#include "gui/windows/window_ports.h"
#include "host/app/loop/main_loop.h"
#include "host/app/state/host_state.h"
#include "host/binding/live_records.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/painting.h"
#include "platform/win/windows/window_icons.h"
#include "services/input/input_state.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

bool IsLinked(const IntrusiveList<CQuonWnd>& list, const ListNode<CQuonWnd>& node) {
    return node.prev != nullptr || node.next != nullptr || list.first == &node;
}

// Height of the first docked bar host of that kind.
int BarHeight(const CQuonWnd& window, GadgetKind kind) {
    for (auto* node = window.bars.first; node != nullptr; node = node->next) {
        auto* bar = node->owner;
        if (bar->gadgetKind != kind) continue;
        win::RECT rect{};
        bar->GetWindowRect(&rect);
        return RectHeight(rect);
    }
    return 0;
}

bool AnyBusy(const CQuonWnd& window) {
    if (window.nestingCounter > 0) return true;
    for (auto* node = window.children.first; node != nullptr; node = node->next)
        if (AnyBusy(*node->owner)) return true;
    return false;
}

}  // namespace

CQuonWnd::CQuonWnd() {
    m_bAutoMenuEnable = false;
    windowListNode.owner = this;
    childNode.owner = this;
    barNode.owner = this;
}

// Normally every link is gone by now; a window whose close was refused while its parent went still
// sits in lists, and leaves them here so that no list keeps a freed node.
CQuonWnd::~CQuonWnd() {
    services::input::ForgetWindowInput(Handle());
    header.Release();
    if (IsLinked(GetWindowList(), windowListNode)) UnlinkListNode(GetWindowList(), &windowListNode, false);
    if (parent != nullptr) {
        if (IsLinked(parent->children, childNode)) UnlinkListNode(parent->children, &childNode, false);
        if (IsLinked(parent->bars, barNode)) UnlinkListNode(parent->bars, &barNode, false);
    }
    while (auto* node = children.first) {
        node->owner->parent = nullptr;
        UnlinkListNode(children, node, false);
    }
    while (auto* node = bars.first) UnlinkListNode(bars, node, false);
    RemoveAllDragAreas(*this);
    ReleaseWindowLook(*this);
    GuiCells& gui = Gui();
    if (gui.pendingClose == this) gui.pendingClose = nullptr;
    if (gui.captionCapture == this) gui.captionCapture = nullptr;
    if (gui.systemMenuWindow == this) gui.systemMenuWindow = nullptr;
}

bool CQuonWnd::IsBusy() const { return AnyBusy(*this); }

int CQuonWnd::GetToolBarHeight() const { return BarHeight(*this, GadgetKind::ToolBar); }
int CQuonWnd::GetStatusBarHeight() const { return BarHeight(*this, GadgetKind::StatusBar); }

win::LRESULT CQuonWnd::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    BeginCall();
    if (messageHook != nullptr) messageHook(Handle(), message, static_cast<std::uintptr_t>(wParam), lParam);
    const win::LRESULT result = Dispatch(message, wParam, lParam);
    EndCall();
    return result;
}

void CQuonWnd::EndCall() {
    // The outermost call returns: a window whose system window went meanwhile is freed now.
    if (--nestingCounter == 0 && freeWhenIdle_) delete this;
}

win::LRESULT CQuonWnd::Dispatch(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    win::LRESULT result = 0;
    // The skinned caption buttons and the hover marks follow the mouse first.
    switch (message) {
        case win::WM_MOUSEMOVE:
        case win::WM_NCMOUSEMOVE:
            GetWindowPorts().trackSkinCaptionButtons(0);
            break;
        case win::WM_NCLBUTTONDOWN:
            GetWindowPorts().trackSkinCaptionButtons(1);
            break;
        case win::WM_LBUTTONUP:
            GetWindowPorts().trackSkinCaptionButtons(2);
            break;
        default:
            break;
    }
    // The left button's drags come before the input record takes the press or the release.
    switch (message) {
        case win::WM_MOUSEMOVE:
            HandleDragMouseMove(*this, lParam);
            break;
        case win::WM_LBUTTONDOWN:
            HandleDragButtonDown(*this, lParam);
            break;
        case win::WM_LBUTTONUP:
            HandleDragButtonUp(*this);
            break;
        default:
            break;
    }
    RecordInputMessage(*this, message, wParam, lParam);
    switch (message) {
        case win::WM_SIZE:
            HandleSize(*this, wParam, lParam);
            break;
        case win::WM_ACTIVATE:
            if (gadgetKind == GadgetKind::DxWindow && hostedControl != nullptr)
                GetWindowPorts().setDxWindowInactive(*this, win::HIWORD(wParam) != 0);
            // Deactivated in favour of no window of this program: no caption stays active.
            if (win::LOWORD(wParam) == win::WA_INACTIVE && lParam == 0 && !(flags & kWindowChild))
                ClearActiveCaptions(nullptr);
            break;
        case win::WM_CLOSE:
            if (IsMainWindow(this)) return 0;  // never closes on request
            break;
        case win::WM_ERASEBKGND:
            return EraseWindowBackground(*this, wParam, lParam);
        case win::WM_DRAWITEM:
            if (HandleDrawItem(*this, wParam, lParam)) return 1;
            break;
        case win::WM_MEASUREITEM:
            if (HandleMeasureItem(*this, wParam, lParam)) return 1;
            break;
        case win::WM_NCPAINT:
            return PaintWindowFrame(*this, wParam, lParam);
            break;
        case win::WM_WINDOWPOSCHANGING:
            HandlePositionChanging(*this, reinterpret_cast<win::WINDOWPOS*>(lParam));
            break;
        case win::WM_WINDOWPOSCHANGED: {
            if (CQuonWnd* child = MaximisedChild(*this)) FitMaximisedChild(*child);
            UpdateActiveCaptions(parent);
            const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(lParam);
            if (gadgetKind == GadgetKind::ScrollBar && hostedControl != nullptr && pos != nullptr &&
                (pos->flags & win::SWP_SHOWWINDOW))
                GetWindowPorts().notifyGadget(*this, GadgetEvent::ScrollBarShown, static_cast<Gadget*>(hostedControl),
                                              0);
            break;
        }
        case win::WM_NOTIFY:
            if (HandleNotify(*this, lParam, &result)) return result;
            break;
        case win::WM_NCACTIVATE:
            if (moreFlags & kWindowSkinOn) return 1;  // the skin paints the caption itself
            break;
        case win::WM_SETTEXT:
        case win::WM_SETICON:
            // The default processing draws the system caption at once; a skinned caption is drawn
            // again over it.
            if (moreFlags & kWindowSkinOn) {
                result = CFrameWnd::WindowProc(message, wParam, lParam);
                GetWindowPorts().repaintSkinnedFrame(*this);
                return result;
            }
            break;
        case win::WM_NCLBUTTONDOWN:
            if (HandleCaptionPress(*this, lParam)) return 0;
            break;
        case win::WM_NCLBUTTONDBLCLK:
            if (HandleCaptionIconDoubleClick(*this, lParam)) return 0;
            break;
        case win::WM_NCRBUTTONDOWN:
            if (HandleCaptionRightPress(*this)) return 0;
            break;
        case win::WM_NCRBUTTONUP:
            if (HandleCaptionRightRelease(*this, lParam)) return 0;
            break;
        case win::WM_SYSMENU_REQUEST:
            HandleSystemMenuRequest(*this);
            break;
        case win::WM_COMMAND:
            if (HandleCommand(*this, wParam, &result)) return result;
            break;
        case win::WM_SYSCOMMAND:
            host::RunSoundAndNetworkStep(true, true, false);
            break;
        case win::WM_TIMER:
            // Timer 1 of the main window keeps sound and network going while a modal loop of the
            // system holds the program's own loop.
            if (!host::Host().inProgramCode) host::RunSoundAndNetworkStep(true, true, true);
            break;
        case win::WM_HSCROLL:
        case win::WM_VSCROLL:
            HandleScroll(*this, wParam, lParam);
            break;
        case win::WM_SIZING:
            HandleChildSizing(*this, wParam, reinterpret_cast<win::RECT*>(lParam));
            break;
        case win::WM_MOVING:
            HandleChildMoving(*this);
            break;
        case win::WM_ENTERSIZEMOVE:
            moreFlags |= kWindowInSizeMove;
            break;
        case win::WM_EXITSIZEMOVE:
            moreFlags &= static_cast<std::uint16_t>(~kWindowInSizeMove);
            break;
        case win::WM_INITMENUPOPUP:  // the class library's menu update does not run
        case win::WM_PRINT:
        case win::WM_PRINTCLIENT:
            return 0;
        default:
            if (message == FindReplaceMessage()) HandleFindReplace(*this, lParam);
            break;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CQuonWnd::PostNcDestroy() {
    // The system window is gone. While a window-procedure call of this window still runs further
    // up the stack, the object must outlive it.
    if (nestingCounter > 0) {
        freeWhenIdle_ = true;
        return;
    }
    delete this;
}

CQuonWnd* WindowFromHandle(std::uintptr_t handle) {
    if (!host::IsLiveRecord(handle, host::HandleType::Window)) return nullptr;
    return reinterpret_cast<CQuonWnd*>(handle);
}

}  // namespace orv::gui
