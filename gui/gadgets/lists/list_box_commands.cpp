// The list box commands. A window that hosts no list box changes nothing and reads as the table of
// commands says: false, -1, or no text written.
#include <string>

#include "gen/commands/gadget_lists.h"
#include "gui/gadgets/lists/quon_list_box.h"
#include "gui/windows/objects/command_access.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/windows/window_activation.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

// The kind test in HostedGadget keeps a drop box's handle from being cast to a list box.
CQuonListBox* ListOf(std::uintptr_t handle) { return HostedGadget<CQuonListBox>(handle); }
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t MakeListBoxWindowEx(void* record) {
    return HandleOf(CreateListBoxGadget(static_cast<const WindowCreationRecord*>(record)));
}
std::uintptr_t MakeListBoxWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateListBoxGadgetSized(width, height, parent, style));
}

void SetListBoxActive(std::uintptr_t box, std::int32_t active) {
    // This acts on the control's window and not on the host, whose own enabled state does not
    // change.
    if (CQuonListBox* l = ListOf(box)) win::EnableWindow(l->GetSafeHwnd(), SwitchOn(active) ? 1 : 0);
}
std::int32_t GetListBoxActive(std::uintptr_t box) {
    CQuonListBox* l = ListOf(box);
    return l != nullptr ? SwitchResult(win::IsWindowEnabled(l->GetSafeHwnd()) != 0) : 0;
}
std::int32_t MakeListBoxItem(std::uintptr_t box, const char* text) {
    CQuonListBox* l = ListOf(box);
    if (l == nullptr) return -1;
    const int at = l->AddString(text);
    // AddString answers where the item landed, which in a sorted list need not be the end: adding
    // "c" to "b", "d" gives 1, and item 1 gets data 0. A negative answer is an error (LB_ERR or
    // LB_ERRSPACE), so there is no item to set and the code goes back to the program unchanged.
    if (at >= 0) l->SetItemData(at, 0);
    return at;
}
std::int32_t MakeListBoxInsert(std::uintptr_t box, const char* text, std::int32_t index) {
    CQuonListBox* l = ListOf(box);
    return l != nullptr ? l->InsertItem(text, index) : -1;
}
void KillListBoxItem(std::uintptr_t box, std::int32_t index) {
    // Later items move up by one, so indexes the program kept go stale: after item 1 is deleted,
    // the former item 2 is item 1.
    if (CQuonListBox* l = ListOf(box)) l->DeleteString(index);
}
void KillAllListBoxItems(std::uintptr_t box) {
    if (CQuonListBox* l = ListOf(box)) l->ResetContent();
}
void SetSelectedListBoxItem(std::uintptr_t box, std::int32_t index) {
    // In a single-selection list box, index -1 clears the selection.
    if (CQuonListBox* l = ListOf(box)) l->SetCurSel(index);
}
std::int32_t GetSelectedListBoxItem(std::uintptr_t box) {
    CQuonListBox* l = ListOf(box);
    // -1 stands both for no selection and for a handle without a list box.
    return l != nullptr ? l->GetCurSel() : -1;
}
void SetListBoxItemText(std::uintptr_t box, const char* text, std::int32_t index) {
    if (CQuonListBox* l = ListOf(box)) l->ReplaceText(text, index);
}
void GetListBoxItemText(char** result, std::uintptr_t box, std::int32_t index) {
    CQuonListBox* l = ListOf(box);
    // Leaving here does not touch *result, whereas a list box's empty text still yields a block
    // holding one zero byte.
    if (l == nullptr) return;
    std::string text;
    l->GetText(index, text);
    GiveGadgetText(result, text);
}
void SetListBoxItemData(std::uintptr_t box, std::int32_t data, std::int32_t index) {
    // Data and index change places between the command and SetItemData; both are integers, so the
    // compiler would not notice a mix-up.
    if (CQuonListBox* l = ListOf(box)) l->SetItemData(index, data);
}
std::int32_t GetListBoxItemData(std::uintptr_t box, std::int32_t index) {
    CQuonListBox* l = ListOf(box);
    // New items from MakeListBoxItem read 0 until data is set; -1 may be stored data or the sign
    // of no list box.
    return l != nullptr ? static_cast<std::int32_t>(l->GetItemData(index)) : -1;
}
void SetListBoxCallback(std::uintptr_t box, void* callback) {
    // The callback lives in the gadget, so it is gone once the gadget is deleted and a new list
    // box needs its own.
    if (CQuonListBox* l = ListOf(box)) l->callback = reinterpret_cast<GadgetCallback>(callback);
}
std::uintptr_t GetListBoxCallback(std::uintptr_t box) {
    CQuonListBox* l = ListOf(box);
    // The address comes back as an integer, 0 when none is set.
    return l != nullptr ? reinterpret_cast<std::uintptr_t>(l->callback) : 0;
}

}  // namespace orv::cmd
