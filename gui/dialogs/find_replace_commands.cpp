// The commands of the find and replace box. A window that owns no box reads as 0 (the texts write
// nothing) and the others do nothing there.
#include "base/text_result.h"
#include "gen/commands/gui_dialogs.h"
#include "gui/dialogs/quon_find_replace.h"
#include "gui/windows/objects/command_access.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Goes from handle to window to box and runs `read` only when both exist. The missing case returns
// a value-initialised result, 0 for the numbers, which a void result would not allow; that is why
// the callables that only write still return a dummy 0.
template <class Read>
auto ReadBox(std::uintptr_t window, Read read) -> decltype(read(std::declval<CQuonFindReplace&>())) {
    CQuonWnd* w = WindowFromHandle(window);
    if (w == nullptr || w->findReplace == nullptr) return {};
    return read(*w->findReplace);
}

}  // namespace

void MakeFindReplaceBox(std::uintptr_t window, std::int32_t findOnly) {
    // Only the low byte of findOnly counts: 1 makes a find-only box, while 256 makes a
    // find-and-replace box.
    CreateFindReplaceBox(WindowFromHandle(window), (findOnly & 0xFF) != 0);
}
std::int32_t IsFindReplaceOpen(std::uintptr_t window) {
    return ReadBox(window, [](CQuonFindReplace&) { return 1; });
}
std::int32_t IsFindReplaceHit(std::uintptr_t window) {
    return ReadBox(window, [](CQuonFindReplace& box) {
        // Reading takes the action away: a second poll gives 0 until another press is reported.
        const std::int32_t action = box.lastAction;
        box.lastAction = 0;
        return action;
    });
}
void GetFindReplaceSearch(char** result, std::uintptr_t window) {
    ReadBox(window, [&](CQuonFindReplace& box) {
        // The text belongs to the latest report, because ReportFindReplace clears both texts
        // before it stores new ones.
        text::GiveText(result, box.findText.data(), box.findText.size());
        return 0;
    });
}
void GetFindReplaceReplace(char** result, std::uintptr_t window) {
    ReadBox(window, [&](CQuonFindReplace& box) {
        text::GiveText(result, box.replaceText.data(), box.replaceText.size());
        return 0;
    });
}
std::int32_t GetFindReplaceType(std::uintptr_t window) {
    // With the missing case this gives three answers: 0 no box, 1 find only, 2 find and replace.
    return ReadBox(window, [](CQuonFindReplace& box) { return box.replaceBox ? 2 : 1; });
}
std::int32_t IsFindReplaceMatchWord(std::uintptr_t window) {
    return ReadBox(window, [](CQuonFindReplace& box) { return box.wholeWord ? 1 : 0; });
}
std::int32_t IsFindReplaceMatchCase(std::uintptr_t window) {
    return ReadBox(window, [](CQuonFindReplace& box) { return box.matchCase ? 1 : 0; });
}
std::int32_t IsFindReplaceSearchDown(std::uintptr_t window) {
    // The search direction starts as down, so 0 means either an upward search or no box at all.
    return ReadBox(window, [](CQuonFindReplace& box) { return box.searchDown ? 1 : 0; });
}
void CloseFindReplace(std::uintptr_t window) {
    // Checking for a box is left to CloseFindReplaceBox, which sends the owner the dialog's
    // termination message instead of destroying the window itself.
    if (CQuonWnd* w = WindowFromHandle(window)) CloseFindReplaceBox(*w);
}
void SetFindReplaceCallback(std::uintptr_t window, void* callback) {
    ReadBox(window, [&](CQuonFindReplace& box) {
        // The callback is kept in the box, not in the window. A box made later by
        // MakeFindReplaceBox starts with none, so it has to be set again.
        box.callback = reinterpret_cast<FindReplaceCallback>(callback);
        return 0;
    });
}
std::uintptr_t GetFindReplaceCallback(std::uintptr_t window) {
    return ReadBox(window, [](CQuonFindReplace& box) { return reinterpret_cast<std::uintptr_t>(box.callback); });
}

}  // namespace orv::cmd
