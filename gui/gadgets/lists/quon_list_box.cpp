/*
 * Hosts a list box whose items each carry a data value, and passes selection changes from OnEvent
 * to the program's callback.
 */
#include "gui/gadgets/lists/quon_list_box.h"

#include "gui/windows/objects/window_callbacks.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/list_box.h"

namespace orv::gui {

namespace win = platform::win;

bool CQuonListBox::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t) {
    // Without LBS_NOTIFY the control would send its parent no LBN_SELCHANGE, and the callback
    // would have nothing to answer.
    return Create(win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_VSCROLL | win::LBS_NOTIFY, client, &host, id);
}

void CQuonListBox::OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t /*item*/) {
    if (event != GadgetEvent::SelectionChanged) return;
    if (GadgetCallback call = callback) GuardedWindowCallback(host, [&] { call(host.Handle()); });
}

std::int32_t CQuonListBox::InsertItem(const char* text, std::int32_t index) {
    const int count = GetCount();
    const int at = InsertString(index >= count ? count : index, text);
    // The list box's error values are negative, so one test keeps the data write to items that
    // were really inserted.
    if (at >= 0) SetItemData(at, 0);
    return at;
}

void CQuonListBox::ReplaceText(const char* text, std::int32_t index) {
    // The data is saved before the deletion that discards it, and restored after InsertItem, which
    // sets it to 0.
    const win::LONG_PTR data = GetItemData(index);
    if (DeleteString(index) == win::LB_ERR) return;
    InsertItem(text, index);
    SetItemData(index, data);
}

CQuonWnd* CreateListBoxGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonListBox>(record); }

CQuonWnd* CreateListBoxGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateListBoxGadget(&record);
}

}  // namespace orv::gui
