#pragma once
// The making of gadgets: a host window from the creation record, then the gadget and its control
// inside it.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/windows/core/gui_ids.h"
#include "gui/windows/objects/window_creation.h"

namespace orv::gui {

// The record of the sized creation commands: x = y = 0, the size and parent, shown unless
// hide-at-creation is on, centred when centred-at-creation is on, the low 16 bits of the style as
// the gadget style word.
WindowCreationRecord SizedGadgetRecord(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                       std::int32_t style);

// What ties a gadget class to its host and its GUI ID.
struct GadgetClass {
    GadgetKind kind;
    GuiIdKind idKind;
};

// What making a plain and a docked gadget share once the host has been made (not shown): a GUI ID
// (at most kLastGuiId) whose entry names the gadget, the control with the record's style word over
// the host's client area as a child of `controlParent` (the host itself when null), and the links
// between host and gadget. False when the host is null or the ID or the control cannot be made;
// the gadget is deleted then (which frees the ID and the control made so far) and the host killed.
bool LinkGadgetToHost(CQuonWnd* host, CQuonWnd* controlParent, const WindowCreationRecord& record,
                      const GadgetClass& gadgetClass, Gadget* gadget);

// Makes a gadget's host from a copy of the record (not shown yet), a GUI ID (at most kLastGuiId)
// whose entry names the gadget, and the control over the host's client area; links host and gadget
// and shows the control. When the record's visible byte is set, a host with a parent comes to the
// top of its siblings and the host is shown. Null for a null record or gadget, and when the host,
// the ID or the control cannot be made (the gadget is deleted and the host killed then).
CQuonWnd* CreateGadgetHost(const WindowCreationRecord* record, const GadgetClass& gadgetClass, Gadget* gadget);

// CreateGadgetHost for a new gadget of class G (G::kClass).
template <class G>
CQuonWnd* CreateGadget(const WindowCreationRecord* record) {
    if (record == nullptr) return nullptr;
    return CreateGadgetHost(record, G::kClass, new (std::nothrow) G);
}

}  // namespace orv::gui
