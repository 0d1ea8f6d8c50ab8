/*
 * Carries an edit gadget from creation to destruction and handles what its control reports in
 * between. Creation translates the style word into control styles and preset legal characters. A
 * text change runs the auto-format pass, then the modify callback, then updates the stored line
 * count, while mouse messages activate the host or open the popup menu. Both paths can run code
 * that destroys the edit, so they hold a copy of the alive flag and test it before touching a
 * member again. The destructor clears that flag and takes the edit out of the shared cells and the
 * popup menu's users.
 */
#include "gui/gadgets/edit/quon_edit.h"

#include "gui/fonts/quon_font.h"
#include "gui/gadgets/edit/edit_auto_format.h"
#include "gui/gadgets/edit/edit_format.h"
#include "gui/menus/menu_windows.h"
#include "gui/windows/objects/window_callbacks.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The control's styles for the gadget's style word.
win::DWORD ControlStyle(std::uint16_t word) {
    win::DWORD style = win::WS_CHILD | win::WS_CLIPSIBLINGS;
    if (word & kEditMultiLine) {
        style |= win::ES_MULTILINE | win::ES_WANTRETURN | win::ES_NOHIDESEL;
        if (!(word & kEditNoVerticalBar)) style |= win::WS_VSCROLL;
        // A multi-line control wraps when ES_AUTOHSCROLL is absent, so a wrapping edit gets no
        // horizontal bar either. Word 0x3 gives a wrapping edit with a vertical bar only.
        if (!(word & kEditWordWrap)) {
            style |= win::ES_AUTOHSCROLL;
            if (!(word & kEditNoHorizontalBar)) style |= win::WS_HSCROLL;
        }
    } else {
        style |= win::ES_AUTOHSCROLL | win::ES_NOHIDESEL;
        if (!(word & kEditNoHorizontalBar)) style |= win::WS_HSCROLL;
    }
    if (word & kEditPassword) style |= win::ES_PASSWORD;
    if (word & kEditReadOnly) style |= win::ES_READONLY;
    return style;
}

// The preset legal characters of the style word, in the order 0x40, 0x80, 0x100.
void AddPresets(CQuonEdit& edit, std::uint16_t word) {
    auto digits = [&] {
        for (char c = '0'; c <= '9'; ++c) AddEditLegal(edit, static_cast<unsigned char>(c), 0);
    };
    // The three bits are tested independently and their characters add up; with 0xC0 the digits
    // and '-' are passed twice.
    if (word & kEditIntegerChars) {
        digits();
        AddEditLegal(edit, '-', 1);
    }
    if (word & kEditDecimalChars) {
        digits();
        AddEditLegal(edit, '.', 1);
        AddEditLegal(edit, '-', 1);
    }
    if (word & kEditIdentifierChars) {
        digits();
        for (char c = 'A'; c <= 'Z'; ++c) AddEditLegal(edit, static_cast<unsigned char>(c), 0);
        for (char c = 'a'; c <= 'z'; ++c) AddEditLegal(edit, static_cast<unsigned char>(c), 0);
        AddEditLegal(edit, '_', 0);
    }
}

template <class Entry>
void FreeAll(IntrusiveList<Entry>& list) {
    while (auto* node = list.first) {
        auto* entry = node->owner;
        // The node lies inside the entry, so it is unlinked before the delete; unlinking also
        // moves list.first on, which ends the loop.
        UnlinkListNode(list, node, false);
        delete entry;
    }
}

bool RaisesEditHost(win::UINT message) {
    return message == win::WM_LBUTTONDOWN || message == win::WM_RBUTTONDOWN || message == win::WM_NCLBUTTONDOWN ||
           message == win::WM_NCRBUTTONDOWN;
}

}  // namespace

CQuonEdit::CQuonEdit() : HostedControl(host::HandleType::Edit) {
    // The use registered here is given back by the destructor through popupMenu.menu.
    if (MenuItem* shared = SharedEditPopupMenuCell()) shared->AddEditUser(popupMenu);
}

CQuonEdit::~CQuonEdit() {
    *alive_ = false;
    // A cell is cleared only if it names this edit; one that names another edit keeps it.
    for (CQuonEdit** cell : {&PopupEditCell(), &SearchEditCell(), &LastClickedEditCell()})
        if (*cell == this) *cell = nullptr;
    if (popupMenu.menu != nullptr) popupMenu.menu->RemoveEditUser(popupMenu);
    while (auto* node = rules.first) {
        auto* rule = node->owner;
        UnlinkListNode(rules, node, false);
        delete[] rule->text;
        delete rule;
    }
    // The rules point at these fonts, so they go first and no rule outlives its font.
    while (auto* node = fontCache.first) {
        auto* entry = node->owner;
        UnlinkListNode(fontCache, node, false);
        CQuonFont::ReleaseRef(entry->font);
        delete entry;
    }
    FreeAll<LegalCharEntry>(legalChars);
    defaultFormat.reset();
}

bool CQuonEdit::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t word) {
    if (!Create(ControlStyle(word), client, &host, id)) return false;
    // A rich edit control sends no change notifications until ENM_CHANGE is in its event mask;
    // without it OnEvent would not hear of edits.
    SetEventMask(win::ENM_CHANGE);
    AddPresets(*this, word);
    styleWord = word;
    // The count the first change compares with: the control's own (one line when empty).
    storedLineCount = static_cast<std::uint32_t>(GetLineCount());
    return true;
}

void CQuonEdit::OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t /*item*/) {
    // Changes that arrive while busy is set are dropped, so they do not start the handling again.
    if (event != GadgetEvent::EditChanged || busy) return;
    const std::shared_ptr<const bool> alive = Alive();
    ApplyEditAutoFormat(host.Handle());
    if (!*alive) return;
    if (EditModifyCallback call = modifyCallback) GuardedWindowCallback(host, [&] { call(host.Handle(), 0); });
    // The callback may have destroyed the edit (by killing a window above it).
    if (!*alive) return;
    // Updated last, so the auto-format pass and the callback still find the count from before this
    // change.
    storedLineCount = static_cast<std::uint32_t>(GetLineCount());
}

win::LRESULT CQuonEdit::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    // Kept in a local because EndCall must reach the host even when the edit, and with it the
    // member, is gone.
    CQuonWnd* linked = host;
    if (linked == nullptr) return CRichEditCtrl::WindowProc(message, wParam, lParam);
    linked->BeginCall();
    const std::shared_ptr<const bool> alive = Alive();
    if (RaisesEditHost(message)) {
        LastClickedEditCell() = this;
        linked->OnClickActivate(0);
    }
    // The presses above and this release are different messages, so at most one of the two blocks
    // runs per call and no member is read after an activation that destroyed the edit.
    if (message == win::WM_RBUTTONUP && popupMenu.menu != nullptr) {
        // Set before the menu opens, so that the cell already names this edit while the menu is
        // up.
        PopupEditCell() = this;
        win::POINT cursor{};
        win::GetCursorPos(&cursor);
        ShowPopupMenu(*linked, popupMenu.menu, cursor.x, cursor.y);
    }
    // If the edit went during the activation or the menu, the control's own handling is skipped
    // and the result is 0.
    const win::LRESULT result = *alive ? CRichEditCtrl::WindowProc(message, wParam, lParam) : 0;
    linked->EndCall();
    return result;
}

CQuonEdit* GetEditGadget(std::uintptr_t window) { return HostedGadget<CQuonEdit>(window); }

CQuonWnd* CreateEditGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonEdit>(record); }

// Each cell function returns a reference to a static that starts as null, so callers both read and
// assign through it.
CQuonEdit*& PopupEditCell() {
    static CQuonEdit* cell = nullptr;
    return cell;
}
CQuonEdit*& SearchEditCell() {
    static CQuonEdit* cell = nullptr;
    return cell;
}
CQuonEdit*& LastClickedEditCell() {
    static CQuonEdit* cell = nullptr;
    return cell;
}
MenuItem*& SharedEditPopupMenuCell() {
    static MenuItem* cell = nullptr;
    return cell;
}

}  // namespace orv::gui
