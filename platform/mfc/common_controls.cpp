/*
 * Turns typed calls into control messages and the answers back into C++ values. Arguments are
 * packed with helpers such as Index, Pointer and Words, sent to the object's window and the result
 * converted, so the window has to exist before these calls mean anything. Tab and tree item calls
 * go through a record whose mask names the fields that count. CImageList stands apart: it sends no
 * messages and calls the image list functions on its own handle.
 */
#include "platform/mfc/common_controls.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/common_controls/progress_bar.h"
#include "platform/win/common_controls/status_bar.h"
#include "platform/win/common_controls/trackbar.h"
#include "platform/win/common_controls/up_down.h"
#include "platform/win/messages/message_queue.h"

namespace orv::platform::mfc {

namespace win = platform::win;

namespace {

win::LRESULT Send(win::HWND hwnd, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
    return win::SendMessage(hwnd, message, wParam, lParam);
}
// Goes through a signed type of pointer width, so -1 arrives with all its bits set and reads as -1
// again when cast back to int.
win::WPARAM Index(int index) { return static_cast<win::WPARAM>(static_cast<std::intptr_t>(index)); }
// The message carries a bare address. SendMessage returns only after the message has been handled,
// which is why the callers can pass the address of a local.
template <class T>
win::LPARAM Pointer(T* pointer) {
    return reinterpret_cast<win::LPARAM>(pointer);
}
// MAKELPARAM keeps 16 bits of each value: Words(0, 100) gives 0x00640000, and -1 becomes 0xFFFF.
// Anything wider loses its upper bits.
win::LPARAM Words(int low, int high) {
    return win::MAKELPARAM(static_cast<unsigned>(low), static_cast<unsigned>(high));
}

}  // namespace

bool CImageList::Create(int cx, int cy, win::UINT flags, int initial, int grow) {
    // An existing list is never replaced, as its handle would be lost; DeleteImageList must come
    // first.
    if (m_hImageList != nullptr) return false;
    m_hImageList = win::ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}
bool CImageList::DeleteImageList() {
    if (m_hImageList == nullptr) return false;
    win::ImageList_Destroy(m_hImageList);
    // Clearing the handle makes a second call, or the destructor after an explicit delete, do
    // nothing.
    m_hImageList = nullptr;
    return true;
}
int CImageList::Replace(int index, win::HICON icon) { return win::ImageList_ReplaceIcon(m_hImageList, index, icon); }
bool CImageList::Remove(int index) { return win::ImageList_Remove(m_hImageList, index) != 0; }
bool CImageList::Draw(win::HDC dc, int index, win::POINT at, win::UINT style) const {
    return win::ImageList_Draw(m_hImageList, index, dc, at.x, at.y, style) != 0;
}

bool CProgressCtrl::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kProgressClass, style, rect, parent, id);
}
void CProgressCtrl::SetRange(short low, short high) { Send(m_hWnd, win::PBM_SETRANGE, 0, Words(low, high)); }
void CProgressCtrl::GetRange(int& low, int& high) const {
    win::PBRANGE range{};
    Send(m_hWnd, win::PBM_GETRANGE, 0, Pointer(&range));
    low = range.iLow;
    high = range.iHigh;
}
int CProgressCtrl::SetPos(int position) {
    return static_cast<int>(Send(m_hWnd, win::PBM_SETPOS, static_cast<win::WPARAM>(position)));
}
int CProgressCtrl::GetPos() const { return static_cast<int>(Send(m_hWnd, win::PBM_GETPOS)); }

bool CSliderCtrl::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kTrackbarClass, style, rect, parent, id);
}
// Both limits travel as 16-bit words, while SetRangeMax sends its value whole: a maximum of 70000
// given here would arrive as 4464.
void CSliderCtrl::SetRange(int min, int max, bool redraw) { Send(m_hWnd, win::TBM_SETRANGE, redraw, Words(min, max)); }
void CSliderCtrl::SetRangeMax(int max, bool redraw) { Send(m_hWnd, win::TBM_SETRANGEMAX, redraw, max); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(Send(m_hWnd, win::TBM_GETRANGEMAX)); }
int CSliderCtrl::GetPos() const { return static_cast<int>(Send(m_hWnd, win::TBM_GETPOS)); }
void CSliderCtrl::SetPos(int position) { Send(m_hWnd, win::TBM_SETPOS, 1, position); }
bool CSliderCtrl::SetTic(int position) { return Send(m_hWnd, win::TBM_SETTIC, 0, position) != 0; }
void CSliderCtrl::ClearTics(bool redraw) { Send(m_hWnd, win::TBM_CLEARTICS, redraw); }
void CSliderCtrl::GetThumbRect(win::RECT* rect) const { Send(m_hWnd, win::TBM_GETTHUMBRECT, 0, Pointer(rect)); }

bool CSpinButtonCtrl::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kUpDownClass, style, rect, parent, id);
}
// Words takes the low word first, hence the swapped arguments: SetRange(0, 100) sends 100 in the
// low word and 0 in the high one.
void CSpinButtonCtrl::SetRange(short lower, short upper) { Send(m_hWnd, win::UDM_SETRANGE, 0, Words(upper, lower)); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    const auto range = static_cast<std::uintptr_t>(Send(m_hWnd, win::UDM_GETRANGE));
    // The cast to short restores the sign that the word lost: a lower limit of -5 comes back as
    // 0xFFFB and becomes -5 again, not 65531.
    lower = static_cast<short>(win::HIWORD(range));
    upper = static_cast<short>(win::LOWORD(range));
}
int CSpinButtonCtrl::SetPos(int position) {
    return static_cast<int>(Send(m_hWnd, win::UDM_SETPOS, 0, Words(position, 0)));
}
// By the message's contract the low word is the position and a nonzero high word reports an error.
// A caller after the number alone takes the low word, as a short if it may be negative.
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(Send(m_hWnd, win::UDM_GETPOS)); }

bool CStatusBarCtrl::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kStatusBarClass, style, rect, parent, id);
}
// The control reads count ints from rightEdges; an edge of -1 runs the part to the window's right
// border.
bool CStatusBarCtrl::SetParts(int count, const int* rightEdges) {
    return Send(m_hWnd, win::SB_SETPARTS, static_cast<win::WPARAM>(count), Pointer(rightEdges)) != 0;
}
int CStatusBarCtrl::GetParts(int room, int* rightEdges) const {
    return static_cast<int>(Send(m_hWnd, win::SB_GETPARTS, static_cast<win::WPARAM>(room), Pointer(rightEdges)));
}
bool CStatusBarCtrl::SetText(const char* text, int part, int type) {
    // The part number sits in the low byte and the drawing type in the bits above it, so the two
    // combine without clashing: part 2 with type 0x0200 sends 0x0202.
    return Send(m_hWnd, win::SB_SETTEXT, static_cast<win::WPARAM>(part | type), Pointer(text)) != 0;
}
std::string CStatusBarCtrl::GetText(int part) const {
    // The low word is the length; the high word holds the drawing type and is cut off. One byte is
    // added for the terminator, so a text of five letters gets a buffer of six.
    const auto length = win::LOWORD(static_cast<std::uintptr_t>(Send(m_hWnd, win::SB_GETTEXTLENGTH, Index(part))));
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    Send(m_hWnd, win::SB_GETTEXT, Index(part), Pointer(buffer.data()));
    return std::string(buffer.data());
}

bool CTabCtrl::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kTabControlClass, style, rect, parent, id);
}
int CTabCtrl::InsertItem(int index, const char* text) {
    win::TCITEM item{};
    // Only the text field is marked valid, so no image or item data is set. The const_cast is
    // needed because TCITEM also serves reads, where pszText is an output buffer; inserting just
    // reads it.
    item.mask = win::TCIF_TEXT;
    item.pszText = const_cast<char*>(text);
    return static_cast<int>(Send(m_hWnd, win::TCM_INSERTITEM, Index(index), Pointer(&item)));
}
bool CTabCtrl::DeleteItem(int index) { return Send(m_hWnd, win::TCM_DELETEITEM, Index(index)) != 0; }
bool CTabCtrl::DeleteAllItems() { return Send(m_hWnd, win::TCM_DELETEALLITEMS) != 0; }
int CTabCtrl::GetCurSel() const { return static_cast<int>(Send(m_hWnd, win::TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int index) { return static_cast<int>(Send(m_hWnd, win::TCM_SETCURSEL, Index(index))); }
win::SIZE CTabCtrl::SetItemSize(win::SIZE size) {
    const auto old = static_cast<std::uintptr_t>(Send(m_hWnd, win::TCM_SETITEMSIZE, 0, Words(size.cx, size.cy)));
    // The old size comes packed like the new one: 0x00140060 is 96 wide and 20 high.
    return win::SIZE{win::LOWORD(old), win::HIWORD(old)};
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(Send(m_hWnd, win::TCM_GETITEMCOUNT)); }
bool CTabCtrl::GetItem(int index, win::TCITEM* item) const {
    return Send(m_hWnd, win::TCM_GETITEM, Index(index), Pointer(item)) != 0;
}
bool CTabCtrl::SetItem(int index, win::TCITEM* item) {
    return Send(m_hWnd, win::TCM_SETITEM, Index(index), Pointer(item)) != 0;
}
bool CTabCtrl::GetItemRect(int index, win::RECT* rect) const {
    return Send(m_hWnd, win::TCM_GETITEMRECT, Index(index), Pointer(rect)) != 0;
}

bool CToolBarCtrl::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    if (!CreateSystemControl(win::kToolBarClass, style, rect, parent, id)) return false;
    // Tells the toolbar the size of the TBBUTTON the program was built with; it has to be sent
    // before buttons are added or inserted.
    Send(m_hWnd, win::TB_BUTTONSTRUCTSIZE, sizeof(win::TBBUTTON));
    return true;
}
int CToolBarCtrl::AddStrings(const char* strings) {
    // The answer is the index of the first added string, the value a button's iString refers to.
    return static_cast<int>(Send(m_hWnd, win::TB_ADDSTRING, 0, Pointer(strings)));
}
bool CToolBarCtrl::AddButtons(int count, const win::TBBUTTON* buttons) {
    return Send(m_hWnd, win::TB_ADDBUTTONS, static_cast<win::WPARAM>(count), Pointer(buttons)) != 0;
}
bool CToolBarCtrl::InsertButton(int index, const win::TBBUTTON* button) {
    return Send(m_hWnd, win::TB_INSERTBUTTON, Index(index), Pointer(button)) != 0;
}
bool CToolBarCtrl::DeleteButton(int index) { return Send(m_hWnd, win::TB_DELETEBUTTON, Index(index)) != 0; }
bool CToolBarCtrl::GetButton(int index, win::TBBUTTON* button) const {
    return Send(m_hWnd, win::TB_GETBUTTON, Index(index), Pointer(button)) != 0;
}
int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(Send(m_hWnd, win::TB_BUTTONCOUNT)); }
int CToolBarCtrl::CommandToIndex(int command) const {
    return static_cast<int>(Send(m_hWnd, win::TB_COMMANDTOINDEX, Index(command)));
}
int CToolBarCtrl::GetState(int command) const {
    return static_cast<int>(Send(m_hWnd, win::TB_GETSTATE, Index(command)));
}
bool CToolBarCtrl::SetState(int command, win::UINT state) {
    // The flags go in the low word and replace the whole earlier state. To change one flag, read
    // GetState first and combine.
    return Send(m_hWnd, win::TB_SETSTATE, Index(command), Words(static_cast<int>(state), 0)) != 0;
}
bool CToolBarCtrl::IsButtonHidden(int command) const {
    return Send(m_hWnd, win::TB_ISBUTTONHIDDEN, Index(command)) != 0;
}
int CToolBarCtrl::GetButtonInfo(int command, win::TBBUTTONINFO* info) const {
    return static_cast<int>(Send(m_hWnd, win::TB_GETBUTTONINFO, Index(command), Pointer(info)));
}
bool CToolBarCtrl::SetButtonInfo(int command, win::TBBUTTONINFO* info) {
    return Send(m_hWnd, win::TB_SETBUTTONINFO, Index(command), Pointer(info)) != 0;
}
bool CToolBarCtrl::GetItemRect(int index, win::RECT* rect) const {
    return Send(m_hWnd, win::TB_GETITEMRECT, Index(index), Pointer(rect)) != 0;
}
int CToolBarCtrl::HitTest(win::POINT* point) const {
    return static_cast<int>(Send(m_hWnd, win::TB_HITTEST, 0, Pointer(point)));
}
CImageList* CToolBarCtrl::SetImageList(CImageList* list) {
    // The control gets the raw handle, and null takes its list away. The value returned is the
    // wrapper from the previous call, not the handle the control reports, and nothing is deleted
    // here.
    Send(m_hWnd, win::TB_SETIMAGELIST, 0, Pointer(list != nullptr ? list->m_hImageList : nullptr));
    CImageList* old = imageList_;
    imageList_ = list;
    return old;
}

bool CTreeCtrl::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kTreeViewClass, style, rect, parent, id);
}
CTreeCtrl::HTREEITEM CTreeCtrl::InsertItem(const win::TVINSERTSTRUCT* insert) {
    return reinterpret_cast<HTREEITEM>(Send(m_hWnd, win::TVM_INSERTITEM, 0, Pointer(insert)));
}
bool CTreeCtrl::DeleteItem(HTREEITEM item) { return Send(m_hWnd, win::TVM_DELETEITEM, 0, Pointer(item)) != 0; }
// TVI_ROOT stands for the invisible root, so deleting it takes every item along.
bool CTreeCtrl::DeleteAllItems() { return DeleteItem(win::TVI_ROOT); }
bool CTreeCtrl::Expand(HTREEITEM item, win::UINT code) {
    return Send(m_hWnd, win::TVM_EXPAND, code, Pointer(item)) != 0;
}
win::UINT CTreeCtrl::GetItemState(HTREEITEM item, win::UINT mask) const {
    win::TVITEM record{};
    record.mask = win::TVIF_STATE | win::TVIF_HANDLE;
    record.hItem = item;
    // stateMask limits what is asked for, and the final & drops any other bits the control filled
    // in. A failed read gives 0, which looks the same as no flag set.
    record.stateMask = mask;
    return Send(m_hWnd, win::TVM_GETITEM, 0, Pointer(&record)) != 0 ? record.state & mask : 0;
}
CTreeCtrl::HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, win::UINT code) const {
    return reinterpret_cast<HTREEITEM>(Send(m_hWnd, win::TVM_GETNEXTITEM, code, Pointer(item)));
}
bool CTreeCtrl::SelectItem(HTREEITEM item) {
    // TVGN_CARET moves the selection; a null item clears it.
    return Send(m_hWnd, win::TVM_SELECTITEM, win::TVGN_CARET, Pointer(item)) != 0;
}
bool CTreeCtrl::GetItem(win::TVITEM* item) const { return Send(m_hWnd, win::TVM_GETITEM, 0, Pointer(item)) != 0; }
bool CTreeCtrl::SetItem(win::TVITEM* item) { return Send(m_hWnd, win::TVM_SETITEM, 0, Pointer(item)) != 0; }
std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    // The control copies what fits the buffer; a text that filled it may go on, so the buffer grows.
    for (std::size_t room = 256;; room *= 2) {
        std::vector<char> buffer(room, '\0');
        win::TVITEM record{};
        record.mask = win::TVIF_TEXT | win::TVIF_HANDLE;
        record.hItem = item;
        record.pszText = buffer.data();
        record.cchTextMax = static_cast<int>(room);
        // A failed read and an empty text both come back as an empty string.
        if (!GetItem(&record)) return std::string();
        const std::string text(buffer.data());
        // A text of 254 bytes plus its terminator leaves space in 256 and is complete; one of 255
        // fills the buffer, so the next pass asks again with 512. The second test ends the
        // doubling at 2^30 bytes.
        if (text.size() + 1 < room || room >= (std::size_t{1} << 30)) return text;
    }
}
bool CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
    win::TVITEM record{};
    record.mask = win::TVIF_TEXT | win::TVIF_HANDLE;
    record.hItem = item;
    record.pszText = const_cast<char*>(text);
    return SetItem(&record);
}
win::LPARAM CTreeCtrl::GetItemData(HTREEITEM item) const {
    win::TVITEM record{};
    record.mask = win::TVIF_PARAM | win::TVIF_HANDLE;
    record.hItem = item;
    return GetItem(&record) ? record.lParam : 0;
}
bool CTreeCtrl::SetItemData(HTREEITEM item, win::LPARAM data) {
    win::TVITEM record{};
    record.mask = win::TVIF_PARAM | win::TVIF_HANDLE;
    record.hItem = item;
    record.lParam = data;
    return SetItem(&record);
}
bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    win::TVITEM record{};
    // Both image fields are marked, so each call replaces the normal and the selected picture
    // together.
    record.mask = win::TVIF_IMAGE | win::TVIF_SELECTEDIMAGE | win::TVIF_HANDLE;
    record.hItem = item;
    record.iImage = image;
    record.iSelectedImage = selectedImage;
    return SetItem(&record);
}
bool CTreeCtrl::GetItemRect(HTREEITEM item, win::RECT* rect, bool textOnly) const {
    if (rect == nullptr) return false;
    // TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle it will
    // overwrite. The copy must therefore come before the send, and the null check before the copy.
    // After a failure the rectangle may still hold the handle's bytes instead of coordinates.
    std::memcpy(rect, &item, sizeof item);
    return Send(m_hWnd, win::TVM_GETITEMRECT, textOnly ? 1 : 0, Pointer(rect)) != 0;
}
win::COLORREF CTreeCtrl::SetTextColor(win::COLORREF colour) {
    return static_cast<win::COLORREF>(Send(m_hWnd, win::TVM_SETTEXTCOLOR, 0, static_cast<win::LPARAM>(colour)));
}
win::COLORREF CTreeCtrl::GetTextColor() const {
    return static_cast<win::COLORREF>(Send(m_hWnd, win::TVM_GETTEXTCOLOR));
}
win::COLORREF CTreeCtrl::SetBkColor(win::COLORREF colour) {
    return static_cast<win::COLORREF>(Send(m_hWnd, win::TVM_SETBKCOLOR, 0, static_cast<win::LPARAM>(colour)));
}
win::COLORREF CTreeCtrl::GetBkColor() const { return static_cast<win::COLORREF>(Send(m_hWnd, win::TVM_GETBKCOLOR)); }
short CTreeCtrl::SetItemHeight(short height) {
    // Index keeps a height of -1 intact, which asks for the default height; the answer is the
    // previous height.
    return static_cast<short>(Send(m_hWnd, win::TVM_SETITEMHEIGHT, Index(height)));
}
win::UINT CTreeCtrl::GetVisibleCount() const { return static_cast<win::UINT>(Send(m_hWnd, win::TVM_GETVISIBLECOUNT)); }
win::UINT CTreeCtrl::GetCount() const { return static_cast<win::UINT>(Send(m_hWnd, win::TVM_GETCOUNT)); }
CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
    // `which` says whether the list holds normal or state images. Null has no wrapper to take a
    // handle from, so it is turned into a null handle here.
    Send(m_hWnd, win::TVM_SETIMAGELIST, static_cast<win::WPARAM>(which),
         Pointer(list != nullptr ? list->m_hImageList : nullptr));
    CImageList* old = imageList_;
    imageList_ = list;
    return old;
}

}  // namespace orv::platform::mfc
