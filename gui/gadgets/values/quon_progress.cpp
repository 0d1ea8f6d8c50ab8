/*
 * Creates the progress bar control within its host window. A caller supplies either a ready
 * creation record or a size, parent and style, which are packed into a record so that both ways
 * share one path.
 */
#include "gui/gadgets/values/quon_progress.h"

#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/progress_bar.h"

namespace orv::gui {

namespace win = platform::win;

bool CQuonProgress::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t styleWord) {
    // Other bits of the style word are dropped before they reach the window style: 7 leaves 5,
    // smooth and vertical.
    const win::DWORD style = styleWord & (win::PBS_SMOOTH | win::PBS_VERTICAL);
    if (!Create(win::WS_CHILD | win::WS_CLIPSIBLINGS | style, client, &host, id)) return false;
    SetRange(0, 100);
    return true;
}

CQuonWnd* CreateProgressGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonProgress>(record); }

CQuonWnd* CreateProgressGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                    std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateProgressGadget(&record);
}

}  // namespace orv::gui
