/*
 * Creates the tab control inside its host window and makes the gadget either from a full creation
 * record or from a size, parent and style packed into one.
 */
#include "gui/gadgets/tabs/quon_tab.h"

#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/tab_control.h"

namespace orv::gui {

namespace win = platform::win;

bool CQuonTab::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t styleWord) {
    const win::DWORD vertical = (styleWord & 0x1) ? win::TCS_VERTICAL : 0;
    return Create(win::WS_CHILD | win::WS_CLIPSIBLINGS | vertical, client, &host, id);
}

CQuonWnd* CreateTabGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonTab>(record); }

CQuonWnd* CreateTabGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    // A local record, valid only until the call returns.
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateTabGadget(&record);
}

}  // namespace orv::gui
