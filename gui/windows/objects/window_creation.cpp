/*
 * Turns a creation record into a live window, with two helpers that fill in a record from plain
 * arguments. The flow checks the rectangle, settles the parent, creates the system window and only
 * then applies geometry, child links, centring and visibility. Creation defaults are read along
 * the way and can override the record. A foreign handle waiting in the developer cell diverts the
 * whole call to adoption. Failed paths delete the new object and return null.
 */
#include "gui/windows/objects/window_creation.h"

#include <new>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/window_ports.h"
#include "host/app/state/developer_data.h"
#include "platform/win/classes/class_data.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/coordinate_range.h"
#include "platform/win/windows/window.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

constexpr win::DWORD kPopupStyle = win::WS_POPUP;
constexpr win::DWORD kOverlappedStyle = 0xCF0000;  // caption, system menu, sizing frame, minimise and maximise box
constexpr win::DWORD kChildStyles = win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;

// A foreign window that a plug-in left in developer-data cell 1: the new object takes it over and
// is in no list, has no parent and gets nothing else.
CQuonWnd* AdoptForeignWindow(CQuonWnd* window, std::uintptr_t foreign) {
    // Cleared before the checks, so a handle is tried once: after a failed adoption the next
    // creation makes an ordinary window.
    host::WriteDeveloperCell(host::kAdoptWindowCell, 0);
    auto hwnd = reinterpret_cast<win::HWND>(foreign);
    if (!win::IsWindow(hwnd) || !window->Attach(hwnd)) {
        delete window;
        return nullptr;
    }
    // Marks the object for DestroyWindow, which then detaches and deletes it itself instead of
    // waiting for the system window's end.
    window->adoptedHandle = hwnd;
    return window;
}

void ApplyGeometry(CQuonWnd& window, const WindowCreationRecord& record, CQuonWnd* parent) {
    const int toolBar = parent != nullptr ? parent->GetToolBarHeight() : 0;
    // Either switch is enough to select client measures. Without both, the creation rectangle
    // already placed the window and only the tool bar shift remains: y 10 under a 30 high tool bar
    // becomes 40.
    if (!record.clientSize && !GetCreationClientSize()) {
        if (parent != nullptr) SetWindowPosY(window, win::HeldCoordinate(std::int64_t{record.y} + toolBar), false);
        return;
    }
    SetWindowPosX(window, record.x, true);
    SetWindowPosY(window, win::HeldCoordinate(std::int64_t{record.y} + toolBar), true);
    SetWindowWidth(window, record.width, true);
    SetWindowHeight(window, record.height, true);
}

}  // namespace

CQuonWnd* CreateQuonWindow(WindowCreationRecord* record) {
    if (record == nullptr) return nullptr;
    auto* window = new (std::nothrow) CQuonWnd;
    if (window == nullptr) return nullptr;
    // Adoption comes before any use of the record's fields, so position, size and parent are
    // ignored for it.
    if (std::uintptr_t foreign = host::ReadDeveloperCell(host::kAdoptWindowCell))
        return AdoptForeignWindow(window, foreign);
    // A rectangle reaching past the coordinate range is no window's (the window layer refuses it
    // too): nothing is made.
    const std::int64_t right = std::int64_t{record->x} + record->width;
    // Summed in 64 bits, since x 2147483647 with width 1 would overflow 32 bits before the range
    // test could see it.
    const std::int64_t bottom = std::int64_t{record->y} + record->height;
    if (right != win::HeldCoordinate(right) || bottom != win::HeldCoordinate(bottom)) {
        delete window;
        return nullptr;
    }

    // Done before the parent lookup, so a popup with a stale parent handle is still made, as a
    // top-level window.
    if (record->popup) {
        record->parent = 0;
        record->centre = 0;
    }
    CQuonWnd* parent = nullptr;
    if (record->parent != 0) {
        parent = WindowFromHandle(record->parent);
        if (parent == nullptr) {  // a record may name any address: only a live window is a parent
            delete window;
            return nullptr;
        }
    } else {
        // Top-level windows are listed before their creation messages run, while a child joins its
        // parent's list only after creation succeeded.
        AppendListNode(GetWindowList(), window->windowListNode, window);
    }

    const win::DWORD exStyle = record->popup ? win::WS_EX_TOPMOST : 0;
    win::DWORD style = record->popup ? kPopupStyle : kOverlappedStyle;
    // A popup has lost its parent by now, so WS_POPUP and WS_CHILD never meet in one style.
    style |= parent != nullptr ? kChildStyles : win::WS_CLIPCHILDREN;
    if (GetCreationXP()) style &= ~win::WS_SYSMENU;
    const win::RECT rect{record->x, record->y, static_cast<win::LONG>(right), static_cast<win::LONG>(bottom)};

    // The window counts as busy while it is being made, so that nothing its creation messages start
    // can free it here.
    ++window->nestingCounter;
    const bool made = window->Create(nullptr, "", style, rect, parent, 0, exStyle);
    // A plain decrement, not EndCall: EndCall could free the object here, and the lines below
    // still use it.
    --window->nestingCounter;
    if (!made) {
        if (window->GetSafeHwnd() != nullptr) window->Detach();
        delete window;  // leaves every list it joined
        return nullptr;
    }

    // Popups skip ApplyGeometry, so the client size switches have no effect on them.
    if (record->popup) {
        SetWindowHasFrame(*window, false);
        SetWindowSizingAllowed(*window, 0);
    } else {
        ApplyGeometry(*window, *record, parent);
    }
    window->parent = parent;
    if (parent != nullptr) {
        window->BringWindowToTop();
        AppendListNode(parent->children, window->childNode, window);
        // Unlink looks at the parent's lists only when this flag is set, so it belongs together
        // with the parent pointer and the list entry.
        window->flags |= kWindowChild;
    }
    if (record->centre) window->CenterWindow();
    // With a class cursor set, Windows puts it back whenever the mouse moves over the window. The
    // value belongs to the window class, so it changes for every window sharing that class.
    win::SetClassLongPtr(window->GetSafeHwnd(), win::GCLP_HCURSOR, 0);
    // The hidden default wins over the record: a visible switch of 1 still leaves the window
    // hidden while it is on.
    if (record->visible && !GetCreationHidden()) window->ShowWindow(win::SW_SHOWNORMAL);
    window->savedSystemButtons = kAllSystemButtons;
    if (GetCreationXP()) {
        window->moreFlags |= kWindowSkinOn;
        GetWindowPorts().repaintSkinnedFrame(*window);
    }
    Gui().captionTrackX = -1;
    Gui().captionTrackY = -1;
    return window;
}

CQuonWnd* MakeWindowSimple(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t centre,
                           std::int32_t visible) {
    WindowCreationRecord record{};
    record.width = width;
    record.height = height;
    record.parent = parent;
    // Only the low byte survives: 256 counts as off, -1 as on.
    record.centre = static_cast<std::uint8_t>(centre);
    record.visible = static_cast<std::uint8_t>(visible);
    return CreateQuonWindow(&record);
}

CQuonWnd* MakeWindowAt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uintptr_t parent) {
    WindowCreationRecord record{};
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    record.parent = parent;
    record.visible = !GetCreationHidden();
    record.centre = GetCreationCentred();
    return CreateQuonWindow(&record);
}

}  // namespace orv::gui
