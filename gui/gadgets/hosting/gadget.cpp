/*
 * Unhooks a gadget from its host when it is destroyed, and picks the presses that raise a host.
 */
#include "gui/gadgets/hosting/gadget.h"

#include "gui/windows/core/gui_ids.h"
#include "gui/windows/objects/window_kill.h"
#include "platform/win/input/input_messages.h"

namespace orv::gui {

Gadget::~Gadget() {
    header.Release();
    // Both sides are unlinked before the kill, so DestroyHostedGadget, if run for this host, finds
    // kind None and deletes nothing twice.
    if (CQuonWnd* linked = host) {
        host = nullptr;
        linked->hostedControl = nullptr;
        linked->gadgetKind = GadgetKind::None;
        KillQuonWindow(linked);
    }
    if (guiId != 0) FreeGuiId(guiId);
    guiId = 0;
}

bool RaisesHost(platform::win::UINT message) {
    return message == platform::win::WM_LBUTTONDOWN || message == platform::win::WM_NCLBUTTONDOWN;
}

}  // namespace orv::gui
