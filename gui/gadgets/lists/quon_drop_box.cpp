/*
 * Runs a drop-down list whose window height follows its item count. Adding and inserting go
 * through Placed, which clears the new item's data and calls FitHeight, while deleting and
 * clearing call FitHeight themselves. FitHeight works from creationHeight_, so CreateControl has
 * to store that before any item arrives. Selection changes travel the other way, from OnEvent to
 * the program's callback.
 */
#include "gui/gadgets/lists/quon_drop_box.h"

#include <algorithm>
#include <climits>

#include "gui/windows/objects/window_callbacks.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {

namespace win = platform::win;

bool CQuonDropBox::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t) {
    creationHeight_ = RectHeight(client);
    return Create(win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_VSCROLL | win::CBS_DROPDOWNLIST, client, &host, id);
}

void CQuonDropBox::OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t /*item*/) {
    if (event != GadgetEvent::SelectionChanged) return;
    // The pointer is read once into a local, so the value tested is the value called.
    if (GadgetCallback call = callback) GuardedWindowCallback(host, [&] { call(host.Handle()); });
}

void CQuonDropBox::FitHeight() {
    win::RECT rect{};
    win::GetWindowRect(m_hWnd, &rect);
    win::POINT topLeft{rect.left, rect.top};
    // GetWindowRect answers in screen coordinates but SetWindowPos places a child in its parent's
    // client coordinates; without the conversion the control would move on every fit.
    win::ScreenToClient(win::GetParent(m_hWnd), &topLeft);
    // Counting from the creation height keeps repeated fits from adding up: a creation height of
    // 200 with 3 items gives 200 + 180 = 380. The sum is 64-bit so that a huge count is capped
    // below, not wrapped.
    const std::int64_t height = std::int64_t{creationHeight_} + std::int64_t{kItemStep} * GetCount();
    win::SetWindowPos(m_hWnd, nullptr, topLeft.x, topLeft.y, RectWidth(rect),
                      static_cast<int>(std::min<std::int64_t>(height, INT32_MAX)),
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    win::InvalidateRect(m_hWnd, nullptr, 1);
}

std::int32_t CQuonDropBox::Placed(std::int32_t result) {
    if (result == win::CB_ERR) return result;
    SetItemData(result, 0);
    if (result >= 0) FitHeight();
    return result;
}

std::int32_t CQuonDropBox::AddItem(const char* text) { return Placed(AddString(text)); }

std::int32_t CQuonDropBox::InsertItem(const char* text, std::int32_t index) {
    const int count = GetCount();
    return Placed(InsertString(index >= count ? count : index, text));
}

void CQuonDropBox::DeleteItem(std::int32_t index) {
    if (DeleteString(index) != win::CB_ERR) FitHeight();
}

void CQuonDropBox::DeleteAll() {
    ResetContent();
    FitHeight();
}

void CQuonDropBox::ReplaceText(const char* text, std::int32_t index) {
    // Deleting the item discards its data, so it is read first. When the last of 3 items (index 2)
    // is deleted the count falls to 2, and InsertItem appends at 2, the same place. InsertItem
    // sets the data to 0, so the saved value goes back last.
    const win::LONG_PTR data = GetItemData(index);
    if (DeleteString(index) == win::CB_ERR) return;
    InsertItem(text, index);
    SetItemData(index, data);
}

CQuonWnd* CreateDropBoxGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonDropBox>(record); }

CQuonWnd* CreateDropBoxGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateDropBoxGadget(&record);
}

}  // namespace orv::gui
