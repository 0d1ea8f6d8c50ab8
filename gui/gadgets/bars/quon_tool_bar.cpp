/*
 * Keeps two lists beside the control: one record per button, in the control's order, and one entry
 * per image handed in. Callers name a button by position; the code turns that into the control's
 * command ID for changes to text, image and state, while a click travels the other way, from
 * command ID through OnEvent to the record, its hit count and its callback. Adding a button links
 * its record first and takes it out again if the control refuses, so positions in the list and in
 * the control agree. The first image creates the image list.
 */
#include "gui/gadgets/bars/quon_tool_bar.h"

#include <cstring>
#include <string>

#include "base/engine_memory.h"
#include "gui/windows/objects/window_callbacks.h"
#include "platform/gdi/clipping.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/docking.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CCS_TOP.
constexpr win::DWORD kToolBarStyle = 0x46000001;

win::TBBUTTON Description(int image, std::int32_t command, win::LONG_PTR string) {
    return win::TBBUTTON{image, command, win::TBSTATE_ENABLED, win::TBSTYLE_BUTTON, {}, 0, string};
}

// Whether the window or one of its ancestors is in a move or size loop.
bool InSizeMove(const CQuonWnd* window) {
    // The dragged window may be an ancestor, so one flagged window up the parent chain is enough;
    // a null window gives false.
    for (; window != nullptr; window = window->parent)
        if (window->moreFlags & kWindowInSizeMove) return true;
    return false;
}

}  // namespace

CQuonToolBar::~CQuonToolBar() {
    // Each node sits inside the record it points to, so it is unlinked before the delete; freeing
    // the record first would leave the list pointing at freed memory.
    while (auto* node = imageEntries.first) {
        auto* entry = node->owner;
        UnlinkListNode(imageEntries, node, false);
        WinImage::ReleaseRef(entry->image);
        delete entry;
    }
    while (auto* node = buttons.first) {
        UnlinkListNode(buttons, node, false);
        delete node->owner;
    }
    imageList.DeleteImageList();
}

bool CQuonToolBar::CreateControl(CQuonWnd& parent, const win::RECT& client, win::UINT id, std::uint16_t /*styleWord*/) {
    return Create(kToolBarStyle, client, &parent, id);
}

win::LRESULT CQuonToolBar::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    return DockedWindowProc(*this, message, [&]() -> win::LRESULT {
        switch (message) {
            case win::WM_ERASEBKGND:
                // While a window is dragged the buttons are not erased first, so they do not flicker.
                if (InSizeMove(host)) {
                    // wParam is the device context the control will erase with, so cutting the
                    // button rectangles out of it limits the erase to the space around them.
                    auto dc = reinterpret_cast<win::HDC>(wParam);
                    for (int i = GetButtonCount() - 1; i >= 0; --i) {
                        win::RECT rect{};
                        if (GetItemRect(i, &rect))
                            win::ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
                    }
                }
                break;
            case win::WM_NCPAINT: {
                // A shadow line two pixels high across the top.
                win::HDC dc = win::GetWindowDC(GetSafeHwnd());
                if (dc != nullptr) {
                    win::RECT window{};
                    win::GetWindowRect(GetSafeHwnd(), &window);
                    win::look::Fill(dc, win::RECT{0, 0, RectWidth(window), 2}, win::COLOR_BTNSHADOW);
                    win::ReleaseDC(GetSafeHwnd(), dc);
                }
                // Returning without the base call keeps the control's own frame painting from
                // running.
                return 0;
            }
            default:
                break;
        }
        return CToolBarCtrl::WindowProc(message, wParam, lParam);
    });
}

void CQuonToolBar::OnEvent(CQuonWnd& /*window*/, GadgetEvent event, std::intptr_t item) {
    if (event == GadgetEvent::ToolBarClicked) OnButtonHit(static_cast<std::int32_t>(item));
}

void CQuonToolBar::OnButtonHit(std::int32_t commandId) {
    const int index = CommandToIndex(commandId);
    ToolBarButton* button = ButtonAt(index);
    if (button == nullptr || host == nullptr) return;
    // Counted before the call, so a callback already finds its own click in the count.
    ++button->hits;
    if (ToolBarCallback call = button->callback) {
        // Host, callback and index are held in locals, so nothing of this gadget is read here once
        // the callback has started.
        CQuonWnd& owner = *host;
        GuardedWindowCallback(owner, [&] { call(owner.Handle(), index); });
    }
}

ToolBarButton* CQuonToolBar::ButtonAt(std::int32_t index) const {
    if (index < 0) return nullptr;
    auto* node = buttons.first;
    for (std::int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    return node != nullptr ? node->owner : nullptr;
}

std::int32_t CQuonToolBar::NextCommandId() const {
    // Tries 0, 1, 2 and so on against the records: with IDs 0, 1 and 3 in use it gives 2, and the
    // ID of a killed button is given out again.
    for (std::int32_t id = 0;; ++id) {
        bool taken = false;
        for (auto* node = buttons.first; node != nullptr && !taken; node = node->next)
            taken = node->owner->commandId == id;
        if (!taken) return id;
    }
}

std::int32_t CQuonToolBar::IndexToCommandId(std::int32_t index) {
    // Command IDs start at 0, so callers can take a negative result as no such button.
    if (index < 0 || index >= GetButtonCount()) return -1;
    win::TBBUTTON button{};
    return GetButton(index, &button) ? button.idCommand : -1;
}

ToolBarImageEntry* CQuonToolBar::AddImageEntry(WinImage* image) {
    WinImage* icon = GetForm(image, ImageForm::Icon);
    if (icon == nullptr) return nullptr;
    if (!(flags & kHasImageList)) {
        if (!imageList.Create(GetWidth(icon), GetHeight(icon), win::ILC_COLOR24 | win::ILC_MASK, 5, 5)) return nullptr;
        SetImageList(&imageList);
        flags |= kHasImageList;
    }
    // The returns above come before an entry or a use of the image exists, so neither has to be
    // undone. The entry keeps the caller's image, not its icon form, so GetItemImage hands back
    // the same object.
    auto* entry = new ToolBarImageEntry;
    entry->image = image;
    image->AddRef();
    // -1 means append, so earlier icons keep their places.
    entry->index = imageList.Replace(-1, icon->Icon());
    AppendListNode(imageEntries, entry->link, entry);
    return entry;
}

void CQuonToolBar::Relayout() {
    win::SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, 2000, 100,
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOREDRAW);
}

ToolBarButton* CQuonToolBar::NewButton(ToolBarButton* before) {
    auto* button = new ToolBarButton;
    // The ID is chosen before the record is linked; otherwise the record's own starting value of 0
    // would count as taken.
    button->commandId = NextCommandId();
    InsertListNodeBefore(buttons, button->link, button, before != nullptr ? &before->link : nullptr);
    return button;
}

void CQuonToolBar::DropButton(ToolBarButton* button) {
    UnlinkListNode(buttons, &button->link, false);
    delete button;
}

std::int32_t CQuonToolBar::AddTextButton(const char* text) {
    ToolBarButton* button = NewButton(nullptr);
    // The caption is the text and one space, given as a list of one string.
    std::string caption = std::string(text != nullptr ? text : "") + ' ';
    // This null ends the string and the one from c_str() ends the list: "OK" goes over as O, K,
    // space, null, null.
    caption.push_back('\0');
    const int string = AddStrings(caption.c_str());
    const win::TBBUTTON description = Description(-1, button->commandId, string);
    std::int32_t result = -1;
    if (string >= 0 && AddButtons(1, &description))
        result = GetButtonCount() - 1;
    else
        DropButton(button);
    Relayout();
    return result;
}

std::int32_t CQuonToolBar::AddImageButton(WinImage* image) {
    ToolBarImageEntry* entry = image != nullptr ? AddImageEntry(image) : nullptr;
    if (entry == nullptr) return -1;
    ToolBarButton* button = NewButton(nullptr);
    const win::TBBUTTON description = Description(entry->index, button->commandId, -1);
    std::int32_t result = -1;
    if (AddButtons(1, &description)) {
        button->imageEntry = entry;
        result = GetButtonCount() - 1;
    } else {
        DropButton(button);
    }
    Relayout();
    return result;
}

std::int32_t CQuonToolBar::InsertButton(std::int32_t index) {
    // An index at or past the end appends: with three buttons, 3 and 7 both give a button at 3. A
    // negative index finds no record and ends at the null check below.
    if (index >= GetButtonCount()) return AddTextButton("");
    ToolBarButton* before = ButtonAt(index);
    if (before == nullptr) return -1;
    ToolBarButton* button = NewButton(before);
    const int string = AddStrings(std::string(2, '\0').c_str());
    const win::TBBUTTON description = Description(-1, button->commandId, string);
    std::int32_t result = -1;
    // The qualifier picks the control's own insert, which this class's InsertButton hides.
    if (string >= 0 && CToolBarCtrl::InsertButton(index, &description))
        result = index;
    else
        DropButton(button);
    Relayout();
    return result;
}

void CQuonToolBar::SetItemText(const char* text, std::int32_t index) {
    const std::int32_t command = IndexToCommandId(index);
    if (command < 0) return;
    win::TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    // Only the members named in the mask are applied, so the button's image and state stay as they
    // were.
    info.dwMask = win::TBIF_TEXT;
    info.pszText = const_cast<char*>(text != nullptr ? text : "");
    SetButtonInfo(command, &info);
    Relayout();
}

char* CQuonToolBar::GetItemText(std::int32_t index) {
    const std::int32_t command = IndexToCommandId(index);
    if (command < 0) return nullptr;
    // 255 bytes, 254 characters offered to the control. The whole block starts zeroed, so that it
    // is a text whatever the control answers.
    constexpr std::size_t kBlock = 255;
    auto* block = static_cast<char*>(AllocEngineMemory(kBlock));
    if (block == nullptr) return nullptr;
    std::memset(block, 0, kBlock);
    win::TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = win::TBIF_TEXT;
    info.pszText = block;
    info.cchText = 254;
    // The last byte lies beyond the 254 characters offered; setting it again makes sure the text
    // ends inside the block.
    if (GetButtonInfo(command, &info) >= 0) block[254] = '\0';
    return block;
}

void CQuonToolBar::SetItemImage(WinImage* image, std::int32_t index) {
    const std::int32_t command = IndexToCommandId(index);
    if (image == nullptr || command < 0) return;
    // The button record's imageEntry is left alone: KillItem frees the entry the button was made
    // with, and this one lives until the bar is destroyed.
    ToolBarImageEntry* entry = AddImageEntry(image);
    if (entry == nullptr) return;
    win::TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = win::TBIF_IMAGE;
    info.iImage = entry->index;
    SetButtonInfo(command, &info);
}

WinImage* CQuonToolBar::GetItemImage(std::int32_t index) {
    if (IndexToCommandId(index) < 0) return nullptr;
    win::TBBUTTON button{};
    // Refusing negative places also keeps entries whose icon could not be added, which hold -1,
    // from matching below.
    if (!GetButton(index, &button) || button.iBitmap < 0) return nullptr;
    for (auto* node = imageEntries.first; node != nullptr; node = node->next) {
        auto* entry = node->owner;
        if (entry->index == button.iBitmap) return entry->image;
    }
    return nullptr;
}

void CQuonToolBar::SetItemState(std::int32_t index, win::BYTE bit, bool on) {
    const std::int32_t command = IndexToCommandId(index);
    if (command < 0) return;
    const int state = GetState(command);
    if (state < 0) return;
    // The state is read first so that the other bits survive: hiding an enabled button goes 4 | 8
    // = 12, and showing it again 12 & ~8 = 4.
    SetState(command, on ? (state | bit) : (state & ~bit));
}

bool CQuonToolBar::GetItemActive(std::int32_t index) {
    const std::int32_t command = IndexToCommandId(index);
    if (command < 0) return false;
    const int state = GetState(command);
    // A failed query gives -1, which has every bit set and would otherwise read as enabled.
    return state >= 0 && (state & win::TBSTATE_ENABLED) != 0;
}

bool CQuonToolBar::GetItemVisible(std::int32_t index) {
    const std::int32_t command = IndexToCommandId(index);
    return command >= 0 && !IsButtonHidden(command);
}

void CQuonToolBar::KillItem(std::int32_t index) {
    ToolBarButton* button = ButtonAt(index);
    // The control deletes first; if it refuses, the record stays, so the list still matches the
    // control's buttons.
    if (button == nullptr || !DeleteButton(index)) return;
    if (ToolBarImageEntry* entry = button->imageEntry) {
        // The icon stays in the image list: the later entries keep their places there.
        UnlinkListNode(imageEntries, &entry->link, false);
        WinImage::ReleaseRef(entry->image);
        delete entry;
    }
    DropButton(button);
}

CQuonWnd* CreateToolBarGadget(const WindowCreationRecord* record) { return CreateDockedGadget<CQuonToolBar>(record); }

CQuonWnd* CreateToolBarGadgetSized(std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = DockedGadgetRecord(parent, style);
    return CreateToolBarGadget(&record);
}

}  // namespace orv::gui
