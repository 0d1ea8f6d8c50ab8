// The drop box commands. A window that hosts no drop box changes nothing and reads as the table of
// commands says: false, -1, or no text written.
#include <string>

#include "gen/commands/gadget_lists.h"
#include "gui/gadgets/lists/quon_drop_box.h"
#include "gui/windows/objects/command_access.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/windows/window_activation.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

// A dead handle and a window hosting another kind both give null, so one test in each command
// covers both.
CQuonDropBox* DropOf(std::uintptr_t handle) { return HostedGadget<CQuonDropBox>(handle); }
// A failed creation reaches the program as handle 0.
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t MakeDropWindowEx(void* record) {
    return HandleOf(CreateDropBoxGadget(static_cast<const WindowCreationRecord*>(record)));
}
std::uintptr_t MakeDropWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateDropBoxGadgetSized(width, height, parent, style));
}

std::int32_t MakeDropBoxItem(std::uintptr_t box, const char* text) {
    CQuonDropBox* d = DropOf(box);
    return d != nullptr ? d->AddItem(text) : -1;
}
std::int32_t MakeDropBoxInsert(std::uintptr_t box, const char* text, std::int32_t index) {
    CQuonDropBox* d = DropOf(box);
    return d != nullptr ? d->InsertItem(text, index) : -1;
}
void KillDropBoxItem(std::uintptr_t box, std::int32_t index) {
    if (CQuonDropBox* d = DropOf(box)) d->DeleteItem(index);
}
void KillAllDropBoxItems(std::uintptr_t box) {
    if (CQuonDropBox* d = DropOf(box)) d->DeleteAll();
}
void SetDropBoxActive(std::uintptr_t box, std::int32_t active) {
    // The control itself is enabled or disabled; the host window is left as it was.
    if (CQuonDropBox* d = DropOf(box)) win::EnableWindow(d->GetSafeHwnd(), SwitchOn(active) ? 1 : 0);
}
std::int32_t GetDropBoxActive(std::uintptr_t box) {
    CQuonDropBox* d = DropOf(box);
    return d != nullptr ? SwitchResult(win::IsWindowEnabled(d->GetSafeHwnd()) != 0) : 0;
}
void SetSelectedDropBoxItem(std::uintptr_t box, std::int32_t index) {
    // A combo box takes index -1 as a request to clear the selection.
    if (CQuonDropBox* d = DropOf(box)) d->SetCurSel(index);
}
std::int32_t GetSelectedDropBoxItem(std::uintptr_t box) {
    CQuonDropBox* d = DropOf(box);
    // A combo box also answers -1 when nothing is selected, so this result does not tell that case
    // from a handle without a drop box.
    return d != nullptr ? d->GetCurSel() : -1;
}
void SetDropBoxItemText(std::uintptr_t box, const char* text, std::int32_t index) {
    if (CQuonDropBox* d = DropOf(box)) d->ReplaceText(text, index);
}
void GetDropBoxItemText(char** result, std::uintptr_t box, std::int32_t index) {
    CQuonDropBox* d = DropOf(box);
    // Here *result keeps what it held, so the caller should set it beforehand. Past this point it
    // is overwritten without being freed, and even an empty text gets a block of one zero byte.
    if (d == nullptr) return;
    std::string text;
    d->GetLBText(index, text);
    GiveGadgetText(result, text);
}
void SetDropBoxItemData(std::uintptr_t box, std::int32_t data, std::int32_t index) {
    // The command takes the data before the index, SetItemData the other way round.
    if (CQuonDropBox* d = DropOf(box)) d->SetItemData(index, data);
}
std::int32_t GetDropBoxItemData(std::uintptr_t box, std::int32_t index) {
    CQuonDropBox* d = DropOf(box);
    // The value is narrowed to 32 bits, which gives back what SetDropBoxItemData stored. Stored
    // data of -1 reads the same as no drop box.
    return d != nullptr ? static_cast<std::int32_t>(d->GetItemData(index)) : -1;
}
void SetDropBoxCallback(std::uintptr_t box, void* callback) {
    // The pointer must be a function with the GadgetCallback signature, taking the host's handle;
    // it replaces the one set before.
    if (CQuonDropBox* d = DropOf(box)) d->callback = reinterpret_cast<GadgetCallback>(callback);
}
std::uintptr_t GetDropBoxCallback(std::uintptr_t box) {
    CQuonDropBox* d = DropOf(box);
    // 0 means either that no callback is set or that the window hosts no drop box.
    return d != nullptr ? reinterpret_cast<std::uintptr_t>(d->callback) : 0;
}

}  // namespace orv::cmd
