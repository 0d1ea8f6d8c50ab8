#pragma once
// What the window layer asks of the gadgets through its ports (the runtime installs these): a
// control's report handed to its gadget, the teardown of a host's gadget, the control's window.
// The DX windows, which hosts hold too (kind 12), are no gadgets: the runtime keeps them apart.
#include "gui/gadgets/hosting/gadget.h"

namespace orv::gui {

// The control reported to its host: the gadget acts on it (counts, callbacks).
void NotifyGadget(CQuonWnd& host, GadgetEvent event, Gadget* gadget, std::intptr_t item);
// The host is destroyed: the gadget lets go of it first, then is deleted with its control; the
// host clears its own links afterwards.
void DestroyHostedGadget(CQuonWnd& host);
// The window of the host's control; null without one.
platform::win::HWND HostedGadgetWindow(CQuonWnd& host);

}  // namespace orv::gui
