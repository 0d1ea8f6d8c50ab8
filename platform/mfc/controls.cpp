/*
 * Turns method calls on button, list box, combo box, scroll bar and rich edit objects into
 * messages or system calls on the window in m_hWnd. Create has to succeed first, since the other
 * methods use that handle without checking it. The answers mostly come back unchanged apart from a
 * cast, so the caller has to test for the control's own error codes. List and combo boxes share
 * one routine for reading an item's text, which asks for the length before it fetches the
 * characters.
 */
#include "platform/mfc/controls.h"

#include <vector>

#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/richedit/rich_edit.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window_text.h"

namespace orv::platform::mfc {

namespace win = platform::win;

namespace {

win::LRESULT Send(win::HWND hwnd, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
    return win::SendMessage(hwnd, message, wParam, lParam);
}
// Keeps the sign of an index: -1 becomes a WPARAM with all bits set, which converts back to -1.
// Several messages give -1 a meaning of its own.
win::WPARAM Index(int index) { return static_cast<win::WPARAM>(static_cast<std::intptr_t>(index)); }
win::LPARAM Text(const char* text) { return reinterpret_cast<win::LPARAM>(text); }

// Reads an item's text in two messages, the first to size the buffer. For "abc" the length is 3,
// the buffer holds 4 bytes with the terminating NUL, and the second answer of 3 says how much to
// copy. On an error from either message `text` is left empty and the negative code is returned; an
// empty item gives 0.
int ReadText(win::HWND hwnd, win::UINT lengthMessage, win::UINT textMessage, int index, std::string& text) {
    text.clear();
    const auto length = static_cast<int>(Send(hwnd, lengthMessage, Index(index)));
    if (length < 0) return length;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    const auto result =
        static_cast<int>(Send(hwnd, textMessage, Index(index), reinterpret_cast<win::LPARAM>(buffer.data())));
    if (result >= 0) text.assign(buffer.data(), static_cast<std::size_t>(result));
    return result;
}

}  // namespace

bool CButton::Create(const char* text, win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    if (!CreateSystemControl(win::kButtonClass, style, rect, parent, id)) return false;
    // The text is set in a second step, because CreateSystemControl is given none.
    win::SetWindowText(m_hWnd, text);
    return true;
}
// The state is 0 for unchecked, 1 for checked and 2 for the indeterminate state of three-state
// buttons.
int CButton::GetCheck() const { return static_cast<int>(Send(m_hWnd, win::BM_GETCHECK)); }
void CButton::SetCheck(int check) { Send(m_hWnd, win::BM_SETCHECK, static_cast<win::WPARAM>(check)); }

bool CListBox::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kListBoxClass, style, rect, parent, id);
}
// Returns the new item's index, which in a sorted list box need not be the last one, so use the
// answer when attaching item data.
int CListBox::AddString(const char* text) { return static_cast<int>(Send(m_hWnd, win::LB_ADDSTRING, 0, Text(text))); }
// Inserts at the given place even in a sorted list box; -1 appends.
int CListBox::InsertString(int index, const char* text) {
    return static_cast<int>(Send(m_hWnd, win::LB_INSERTSTRING, Index(index), Text(text)));
}
// Returns the number of items left. The items behind the deleted one move down by one, so indices
// kept from before have to be adjusted.
int CListBox::DeleteString(int index) { return static_cast<int>(Send(m_hWnd, win::LB_DELETESTRING, Index(index))); }
void CListBox::ResetContent() { Send(m_hWnd, win::LB_RESETCONTENT); }
// An index of -1 clears the selection, and the control then answers LB_ERR although nothing
// failed.
int CListBox::SetCurSel(int index) { return static_cast<int>(Send(m_hWnd, win::LB_SETCURSEL, Index(index))); }
int CListBox::GetCurSel() const { return static_cast<int>(Send(m_hWnd, win::LB_GETCURSEL)); }
int CListBox::GetCount() const { return static_cast<int>(Send(m_hWnd, win::LB_GETCOUNT)); }
int CListBox::GetText(int index, std::string& text) const {
    return ReadText(m_hWnd, win::LB_GETTEXTLEN, win::LB_GETTEXT, index, text);
}
// A failed read answers LB_ERR, which is -1, so an item whose data is -1 looks the same as an
// error.
win::LONG_PTR CListBox::GetItemData(int index) const { return Send(m_hWnd, win::LB_GETITEMDATA, Index(index)); }
int CListBox::SetItemData(int index, win::LONG_PTR data) {
    return static_cast<int>(Send(m_hWnd, win::LB_SETITEMDATA, Index(index), data));
}

bool CComboBox::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kComboBoxClass, style, rect, parent, id);
}
int CComboBox::AddString(const char* text) { return static_cast<int>(Send(m_hWnd, win::CB_ADDSTRING, 0, Text(text))); }
int CComboBox::InsertString(int index, const char* text) {
    return static_cast<int>(Send(m_hWnd, win::CB_INSERTSTRING, Index(index), Text(text)));
}
int CComboBox::DeleteString(int index) { return static_cast<int>(Send(m_hWnd, win::CB_DELETESTRING, Index(index))); }
void CComboBox::ResetContent() { Send(m_hWnd, win::CB_RESETCONTENT); }
// As in the list box, -1 clears the selection and is answered with CB_ERR.
int CComboBox::SetCurSel(int index) { return static_cast<int>(Send(m_hWnd, win::CB_SETCURSEL, Index(index))); }
int CComboBox::GetCurSel() const { return static_cast<int>(Send(m_hWnd, win::CB_GETCURSEL)); }
int CComboBox::GetCount() const { return static_cast<int>(Send(m_hWnd, win::CB_GETCOUNT)); }
int CComboBox::GetLBText(int index, std::string& text) const {
    return ReadText(m_hWnd, win::CB_GETLBTEXTLEN, win::CB_GETLBTEXT, index, text);
}
win::LONG_PTR CComboBox::GetItemData(int index) const { return Send(m_hWnd, win::CB_GETITEMDATA, Index(index)); }
int CComboBox::SetItemData(int index, win::LONG_PTR data) {
    return static_cast<int>(Send(m_hWnd, win::CB_SETITEMDATA, Index(index), data));
}

bool CScrollBar::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kScrollBarClass, style, rect, parent, id);
}
// SB_CTL says that the window is itself the scroll bar, not a window with bars along its edges.
int CScrollBar::GetScrollPos() const { return win::GetScrollPos(m_hWnd, win::SB_CTL); }
int CScrollBar::SetScrollPos(int position, bool redraw) {
    return win::SetScrollPos(m_hWnd, win::SB_CTL, position, redraw ? 1 : 0);
}
void CScrollBar::GetScrollRange(int* min, int* max) const { win::GetScrollRange(m_hWnd, win::SB_CTL, min, max); }
void CScrollBar::SetScrollRange(int min, int max, bool redraw) {
    win::SetScrollRange(m_hWnd, win::SB_CTL, min, max, redraw ? 1 : 0);
}
bool CScrollBar::SetScrollInfo(const win::SCROLLINFO& info, bool redraw) {
    // The structure's size has to be filled in and `info` is const, so a copy is sent. The system
    // call answers with the scroll position, where 0 is an ordinary value, so it is not used as
    // the success result.
    win::SCROLLINFO copy = info;
    copy.cbSize = sizeof copy;
    win::SetScrollInfo(m_hWnd, win::SB_CTL, &copy, redraw ? 1 : 0);
    return true;
}
// The caller sets fMask beforehand to choose the fields to be filled; only the size is supplied
// here.
bool CScrollBar::GetScrollInfo(win::SCROLLINFO& info) const {
    info.cbSize = sizeof info;
    return win::GetScrollInfo(m_hWnd, win::SB_CTL, &info) != 0;
}

bool CRichEditCtrl::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kRichEditClass, style, rect, parent, id);
}
void CRichEditCtrl::GetSel(long& start, long& end) const {
    win::CHARRANGE range{0, 0};
    Send(m_hWnd, win::EM_EXGETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
    start = range.cpMin;
    end = range.cpMax;
}
// A range of 0 to -1 selects the whole text.
void CRichEditCtrl::SetSel(long start, long end) {
    win::CHARRANGE range{static_cast<win::LONG>(start), static_cast<win::LONG>(end)};
    Send(m_hWnd, win::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
}
void CRichEditCtrl::ReplaceSel(const char* text, bool canUndo) {
    // A null text is sent as an empty string, which deletes the selection.
    Send(m_hWnd, win::EM_REPLACESEL, canUndo ? 1 : 0, Text(text != nullptr ? text : ""));
}
long CRichEditCtrl::GetTextRange(long start, long end, std::string& text) const {
    text.clear();
    // An empty or reversed range is answered here without a message. This includes an end of -1,
    // which therefore does not mean the end of the text as it does in SetSel.
    if (end <= start) return 0;
    // One byte more than the range for the terminating NUL: 5 to 9 needs 4 + 1 = 5 bytes.
    std::vector<char> buffer(static_cast<std::size_t>(end - start) + 1);
    win::TEXTRANGE range{{static_cast<win::LONG>(start), static_cast<win::LONG>(end)}, buffer.data()};
    const auto count = static_cast<long>(Send(m_hWnd, win::EM_GETTEXTRANGE, 0, reinterpret_cast<win::LPARAM>(&range)));
    if (count > 0) text.assign(buffer.data(), static_cast<std::size_t>(count));
    return count;
}
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(Send(m_hWnd, win::EM_GETLINECOUNT)); }
// The default line of -1 stands for the line with the caret.
int CRichEditCtrl::LineIndex(int line) const { return static_cast<int>(Send(m_hWnd, win::EM_LINEINDEX, Index(line))); }
int CRichEditCtrl::LineLength(int position) const {
    return static_cast<int>(Send(m_hWnd, win::EM_LINELENGTH, Index(position)));
}
long CRichEditCtrl::LineFromChar(long position) const {
    return static_cast<long>(Send(m_hWnd, win::EM_EXLINEFROMCHAR, 0, static_cast<win::LPARAM>(position)));
}
int CRichEditCtrl::GetFirstVisibleLine() const { return static_cast<int>(Send(m_hWnd, win::EM_GETFIRSTVISIBLELINE)); }
bool CRichEditCtrl::LineScroll(int lines, int chars) {
    // The message takes the horizontal amount first, the reverse of the parameters here:
    // LineScroll(3) sends 0 in wParam and 3 in lParam.
    return Send(m_hWnd, win::EM_LINESCROLL, Index(chars), static_cast<win::LPARAM>(lines)) != 0;
}
long CRichEditCtrl::GetTextLength() const { return static_cast<long>(Send(m_hWnd, win::WM_GETTEXTLENGTH)); }
void CRichEditCtrl::LimitText(long limit) { Send(m_hWnd, win::EM_EXLIMITTEXT, 0, static_cast<win::LPARAM>(limit)); }
// Returns the previous mask, so that a caller can silence notifications for a while and then
// restore them.
win::DWORD CRichEditCtrl::SetEventMask(win::DWORD mask) {
    return static_cast<win::DWORD>(Send(m_hWnd, win::EM_SETEVENTMASK, 0, static_cast<win::LPARAM>(mask)));
}
// The answer is the mask of the attributes that are valid in `format`; one that varies within the
// selection is missing from it.
win::DWORD CRichEditCtrl::GetSelectionCharFormat(win::CHARFORMAT& format) const {
    format.cbSize = sizeof format;
    return static_cast<win::DWORD>(
        Send(m_hWnd, win::EM_GETCHARFORMAT, win::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&format)));
}
// The caller's dwMask decides which attributes change. `format` is not const because its size
// field is written here.
bool CRichEditCtrl::SetSelectionCharFormat(win::CHARFORMAT& format) {
    format.cbSize = sizeof format;
    return Send(m_hWnd, win::EM_SETCHARFORMAT, win::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&format)) != 0;
}
bool CRichEditCtrl::SetDefaultCharFormat(win::CHARFORMAT& format) {
    format.cbSize = sizeof format;
    return Send(m_hWnd, win::EM_SETCHARFORMAT, win::SCF_DEFAULT, reinterpret_cast<win::LPARAM>(&format)) != 0;
}

}  // namespace orv::platform::mfc
