#pragma once
// The docked gadgets (status bar, tool bar): their control is a child of the record's parent, not
// of the host, which only stands for the gadget (the program's handle, never shown) in the parent's
// list of docked bars. The parent's window procedure moves the bars on every resize and the
// controls dock themselves along its edges; the host's rectangle follows its control's, so that the
// parent's tool-bar and status-bar heights are the bars' own.
#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"

namespace orv::gui {

// Makes a docked gadget from the record: null for a null record, a parent that itself has a parent
// (bars dock only in top-level windows) or none, and when the host (made from a copy of the record,
// not shown, with the skin at creation off), the GUI ID or the control cannot be made. The host
// joins the tail of the parent's bar list; with the record's visible byte the control comes to the
// top of its siblings and is shown. Then the parent's active captions are marked again. A tool bar
// also raises the parent's status bars and moves every other child of the parent down by the
// parent's tool-bar height.
CQuonWnd* CreateDockedGadgetHost(const WindowCreationRecord* record, const GadgetClass& gadgetClass, Gadget* gadget);

template <class G>
CQuonWnd* CreateDockedGadget(const WindowCreationRecord* record) {
    if (record == nullptr) return nullptr;
    return CreateDockedGadgetHost(record, G::kClass, new (std::nothrow) G);
}

// The record of the docked bars' creation commands: 200 x 200 at (0, 0) in `parent`, shown and
// centred whatever the creation settings say, the low 16 bits of the style as the gadget style word.
WindowCreationRecord DockedGadgetRecord(std::uintptr_t parent, std::int32_t style);

// A docked control's WM_WINDOWPOSCHANGED: the host takes the control's rectangle (without
// repainting, since it is never shown).
void FollowDockedControl(Gadget& gadget);

// The docked gadgets' control procedure: FollowDockedControl after each placement, then, unlike
// GadgetWindowProc, no raising of the host: a click on a bar raises no window.
template <class Base>
platform::win::LRESULT DockedWindowProc(Gadget& gadget, platform::win::UINT message, Base&& base);

}  // namespace orv::gui

#include "platform/win/messages/window_messages.h"

namespace orv::gui {

template <class Base>
platform::win::LRESULT DockedWindowProc(Gadget& gadget, platform::win::UINT message, Base&& base) {
    CQuonWnd* host = gadget.host;
    if (host == nullptr) return base();
    host->BeginCall();
    const platform::win::LRESULT result = base();
    if (message == platform::win::WM_WINDOWPOSCHANGED) FollowDockedControl(gadget);
    host->EndCall();
    return result;
}

}  // namespace orv::gui
