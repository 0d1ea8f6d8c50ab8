/*
 * Builds a gadget in two steps: a hidden host window, then the control inside it. CreateGadgetHost
 * makes the host and passes it to LinkGadgetToHost, which either ties the two together or disposes
 * of both. The gadget handed in is owned from the call on, so a caller must not touch it after a
 * failure.
 */
#include "gui/gadgets/hosting/gadget_creation.h"

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/window_kill.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"

namespace orv::gui {

namespace win = platform::win;

WindowCreationRecord SizedGadgetRecord(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                       std::int32_t style) {
    WindowCreationRecord record{};
    record.width = width;
    record.height = height;
    record.parent = parent;
    record.visible = GetCreationHidden() ? 0 : 1;
    record.centre = GetCreationCentred() ? 1 : 0;
    // The cast drops the high half: 0x50010003 leaves 3.
    record.styleWord = static_cast<std::uint16_t>(style);
    return record;
}

bool LinkGadgetToHost(CQuonWnd* host, CQuonWnd* controlParent, const WindowCreationRecord& record,
                      const GadgetClass& gadgetClass, Gadget* gadget) {
    if (host == nullptr) {
        delete gadget;
        return false;
    }
    win::RECT client{};
    host->GetClientRect(&client);
    gadget->guiId = AllocateGuiId();
    GuiIdEntry* entry = gadget->guiId != 0 ? LookupGuiId(gadget->guiId) : nullptr;
    // The links are still unset here, so GadgetWindowProc passes messages sent during creation
    // straight to the control's own handling.
    if (entry == nullptr || !gadget->CreateControl(controlParent != nullptr ? *controlParent : *host, client,
                                                   static_cast<win::UINT>(gadget->guiId), record.styleWord)) {
        delete gadget;  // frees the ID and the control made so far
        // The gadget was never linked, so its destructor left the host alone and the host has to
        // be killed here.
        KillQuonWindow(host);
        return false;
    }
    entry->kind = gadgetClass.idKind;
    entry->object = gadget;
    gadget->host = host;
    host->hostedControl = gadget;
    host->gadgetKind = gadgetClass.kind;
    return true;
}

CQuonWnd* CreateGadgetHost(const WindowCreationRecord* record, const GadgetClass& gadgetClass, Gadget* gadget) {
    if (record == nullptr || gadget == nullptr) {
        delete gadget;
        return nullptr;
    }
    WindowCreationRecord copy = *record;
    // The host stays hidden until its control exists; the caller's record, not this copy, decides
    // below whether it is shown.
    copy.visible = 0;
    CQuonWnd* host = CreateQuonWindow(&copy);
    if (!LinkGadgetToHost(host, nullptr, *record, gadgetClass, gadget)) return nullptr;
    gadget->Control().ShowWindow(win::SW_SHOWNORMAL);
    if (record->visible) {
        if (record->parent != 0) host->BringWindowToTop();
        host->ShowWindow(win::SW_SHOWNORMAL);
    }
    return host;
}

}  // namespace orv::gui
