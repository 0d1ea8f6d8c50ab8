/*
 * Passes reports, teardown and window lookups from a host to its gadget.
 */
#include "gui/gadgets/hosting/gadget_links.h"

namespace orv::gui {

namespace {

Gadget* GadgetOf(CQuonWnd& host) {
    // For these two kinds hostedControl is no Gadget, and the cast below would be wrong.
    if (host.gadgetKind == GadgetKind::None || host.gadgetKind == GadgetKind::DxWindow) return nullptr;
    return static_cast<Gadget*>(host.hostedControl);
}

}  // namespace

void NotifyGadget(CQuonWnd& host, GadgetEvent event, Gadget* gadget, std::intptr_t item) {
    if (gadget != nullptr) gadget->OnEvent(host, event, item);
}

void DestroyHostedGadget(CQuonWnd& host) {
    Gadget* gadget = GadgetOf(host);
    if (gadget == nullptr) return;
    // With its host cleared first, the destructor neither writes to the host nor kills it again.
    gadget->host = nullptr;
    delete gadget;
}

platform::win::HWND HostedGadgetWindow(CQuonWnd& host) {
    Gadget* gadget = GadgetOf(host);
    return gadget != nullptr ? gadget->Control().GetSafeHwnd() : nullptr;
}

}  // namespace orv::gui
