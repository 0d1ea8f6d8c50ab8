/*
 * Creates the up-down control within its host window, from a ready creation record or from a size,
 * parent and style packed into one.
 */
#include "gui/gadgets/values/quon_spinner.h"

#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/up_down.h"

namespace orv::gui {

namespace win = platform::win;

bool CQuonSpinner::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t styleWord) {
    // An up-down control is vertical unless told otherwise, so only the left and right form needs
    // a style flag.
    const win::DWORD arrows = (styleWord & 0x1) ? 0 : win::UDS_HORZ;
    if (!Create(win::WS_CHILD | win::WS_CLIPSIBLINGS | arrows, client, &host, id)) return false;
    SetRange(0, 100);
    return true;
}

CQuonWnd* CreateSpinnerGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonSpinner>(record); }

CQuonWnd* CreateSpinnerGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateSpinnerGadget(&record);
}

}  // namespace orv::gui
