// The tab commands. A window that hosts no tab gadget changes nothing and reads 0 (a text command
// writes no text).
#include <cstring>
#include <string>

#include "gen/commands/gadget_tabs.h"
#include "gui/gadgets/hosting/gadget_commands.h"
#include "gui/gadgets/tabs/quon_tab.h"
#include "gui/windows/objects/command_access.h"
#include "platform/win/windows/window_activation.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

// Null when the window hosts no tab gadget, so the commands test the result before touching the
// control.
CQuonTab* TabOf(std::uintptr_t handle) { return HostedGadget<CQuonTab>(handle); }
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t MakeTabWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateTabGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeTabWindowEx(void* record) {
    return HandleOf(CreateTabGadget(static_cast<const WindowCreationRecord*>(record)));
}

void SetTabActive(std::uintptr_t tab, std::int32_t active) {
    // Acts on the control's own window, not on the window that hosts it.
    if (CQuonTab* t = TabOf(tab)) win::EnableWindow(t->GetSafeHwnd(), SwitchOn(active) ? 1 : 0);
}
std::int32_t GetTabActive(std::uintptr_t tab) {
    CQuonTab* t = TabOf(tab);
    return t != nullptr ? SwitchResult(win::IsWindowEnabled(t->GetSafeHwnd()) != 0) : 0;
}
std::int32_t MakeTabItem(std::uintptr_t tab, std::int32_t index, const char* text) {
    CQuonTab* t = TabOf(tab);
    // The control answers with the new tab's index, or -1 when it fails. A 0 can therefore mean
    // the first tab or no gadget.
    return t != nullptr ? t->InsertItem(index, text != nullptr ? text : "") : 0;
}
void KillTabItem(std::uintptr_t tab, std::int32_t index) {
    if (CQuonTab* t = TabOf(tab)) t->DeleteItem(index);
}
void KillAllTabItems(std::uintptr_t tab) {
    if (CQuonTab* t = TabOf(tab)) t->DeleteAllItems();
}
std::int32_t GetSelectedTabItem(std::uintptr_t tab) {
    CQuonTab* t = TabOf(tab);
    // Gives -1 when the control has no selected tab.
    return t != nullptr ? t->GetCurSel() : 0;
}
void SetSelectedTabItem(std::uintptr_t tab, std::int32_t index) {
    if (CQuonTab* t = TabOf(tab)) t->SetCurSel(index);
}
void SetHeightOfTabItems(std::uintptr_t tab, std::int32_t height) {
    // Width and height travel as two 16-bit halves of one message parameter, so only the low 16
    // bits of the height count: 70000 becomes 4464.
    if (CQuonTab* t = TabOf(tab)) t->SetItemSize(win::SIZE{24, height & 0xFFFF});
}
std::int32_t GetNumberOfTabItems(std::uintptr_t tab) {
    CQuonTab* t = TabOf(tab);
    return t != nullptr ? t->GetItemCount() : 0;
}
void SetTabItemText(std::uintptr_t tab, std::int32_t index, const char* text) {
    CQuonTab* t = TabOf(tab);
    if (t == nullptr) return;
    win::TCITEM item{};
    // Only the text is marked as valid, so the tab's other attributes stay as they are. The cast
    // is needed because the same structure also serves for reading; setting does not write to the
    // text.
    item.mask = win::TCIF_TEXT;
    item.pszText = const_cast<char*>(text != nullptr ? text : "");
    t->SetItem(index, &item);
}
void GetTabItemText(char** result, std::uintptr_t tab, std::int32_t index) {
    CQuonTab* t = TabOf(tab);
    // Without a gadget `*result` is left untouched. Past this point it is null unless a text is
    // found.
    if (t == nullptr || result == nullptr) return;
    *result = nullptr;
    // The control is offered 255 characters of a zeroed 256-byte buffer, its terminating zero
    // included.
    char buffer[256] = {};
    win::TCITEM item{};
    item.mask = win::TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 255;
    // A missing tab and a tab with an empty text both leave the result null.
    if (!t->GetItem(index, &item) || buffer[0] == '\0') return;
    GiveGadgetText(result, std::string(buffer, std::strlen(buffer)));
}

}  // namespace orv::cmd
