#pragma once
// A gadget: a system control hosted by a window created for it alone. The program's handle is the
// host; the host names its gadget (hostedControl, which points at the Gadget, and gadgetKind), the
// gadget names its host, and the gadget's GUI ID entry names the gadget, so that the control's
// notifications to the host find it.
#include <cstdint>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "host/binding/object_header.h"
#include "platform/mfc/wnd.h"
#include "platform/win/win_types.h"

namespace orv::gui {

class Gadget {
 public:
    explicit Gadget(host::HandleType tag) : header(tag, this) {}
    Gadget(const Gadget&) = delete;
    Gadget& operator=(const Gadget&) = delete;
    // Ends the gadget: its tag and self are cleared; a host that still links to it lets go and is
    // killed; its GUI ID is freed. The control's window goes with the control object after this.
    virtual ~Gadget();

    // The control object.
    virtual platform::mfc::CWnd& Control() = 0;
    // Makes the control as a child of the host with the ID, over the host's client rectangle, from
    // the gadget style word of the creation record. False when the window system refuses it.
    virtual bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                               std::uint16_t styleWord) = 0;
    // What the control reported to the window it tells (the host's window procedure runs this; a
    // docked bar's control tells the window it docks in), with the item the report names.
    virtual void OnEvent(CQuonWnd& window, GadgetEvent event, std::intptr_t item) {
        (void)window;
        (void)event;
        (void)item;
    }

    host::ObjectHeader header;
    CQuonWnd* host = nullptr;  // null until linked, and once the host let go
    std::int32_t guiId = 0;
};

// The control's window procedure for every gadget of this layer: a left press on the control
// first raises the host and its ancestors (mode 0 of OnClickActivate); then `base` (the control's
// own handling) runs with the host kept busy, so that a kill asked for meanwhile (from a callback
// the control's notification ran) is refused while the control is busy with the message. The call
// may free the gadget and its host (a parent closed meanwhile takes them): the caller touches
// neither afterwards.
template <class Base>
platform::win::LRESULT GadgetWindowProc(Gadget& gadget, platform::win::UINT message, Base&& base);

// The control class of a gadget kind: the class library's control with the gadget's fields, whose
// window procedure is GadgetWindowProc.
template <class ControlClass>
class HostedControl : public ControlClass, public Gadget {
 public:
    explicit HostedControl(host::HandleType tag) : Gadget(tag) {}
    platform::mfc::CWnd& Control() override { return *this; }
    platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                      platform::win::LPARAM lParam) override {
        return GadgetWindowProc(*this, message, [&] { return ControlClass::WindowProc(message, wParam, lParam); });
    }
};

// Whether a left press (client or frame) on a control raises its host.
bool RaisesHost(platform::win::UINT message);

template <class Base>
platform::win::LRESULT GadgetWindowProc(Gadget& gadget, platform::win::UINT message, Base&& base) {
    CQuonWnd* host = gadget.host;
    if (host == nullptr) return base();
    if (RaisesHost(message)) host->OnClickActivate(0);
    host->BeginCall();
    const platform::win::LRESULT result = base();
    host->EndCall();
    return result;
}

// The gadget a window hosts when it is of kind G (G::kKind), else null; null for a handle that is
// no live window.
template <class G>
G* HostedGadget(std::uintptr_t handle) {
    CQuonWnd* window = WindowFromHandle(handle);
    if (window == nullptr || window->gadgetKind != G::kKind || window->hostedControl == nullptr) return nullptr;
    return static_cast<G*>(static_cast<Gadget*>(window->hostedControl));
}

}  // namespace orv::gui
