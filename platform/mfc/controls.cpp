#include "platform/mfc/controls.h"

#include <vector>

#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/windows/window_text.h"

namespace orv::platform::mfc {

namespace win = platform::win;

namespace {

win::LRESULT Send(win::HWND hwnd, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
    return win::SendMessage(hwnd, message, wParam, lParam);
}
win::WPARAM Index(int index) { return static_cast<win::WPARAM>(static_cast<std::intptr_t>(index)); }
win::LPARAM Text(const char* text) { return reinterpret_cast<win::LPARAM>(text); }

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
    win::SetWindowText(m_hWnd, text);
    return true;
}
int CButton::GetCheck() const { return static_cast<int>(Send(m_hWnd, win::BM_GETCHECK)); }
void CButton::SetCheck(int check) { Send(m_hWnd, win::BM_SETCHECK, static_cast<win::WPARAM>(check)); }

bool CListBox::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kListBoxClass, style, rect, parent, id);
}
int CListBox::AddString(const char* text) { return static_cast<int>(Send(m_hWnd, win::LB_ADDSTRING, 0, Text(text))); }
int CListBox::InsertString(int index, const char* text) {
    return static_cast<int>(Send(m_hWnd, win::LB_INSERTSTRING, Index(index), Text(text)));
}
int CListBox::DeleteString(int index) { return static_cast<int>(Send(m_hWnd, win::LB_DELETESTRING, Index(index))); }
void CListBox::ResetContent() { Send(m_hWnd, win::LB_RESETCONTENT); }
int CListBox::SetCurSel(int index) { return static_cast<int>(Send(m_hWnd, win::LB_SETCURSEL, Index(index))); }
int CListBox::GetCurSel() const { return static_cast<int>(Send(m_hWnd, win::LB_GETCURSEL)); }
int CListBox::GetCount() const { return static_cast<int>(Send(m_hWnd, win::LB_GETCOUNT)); }
int CListBox::GetTextLen(int index) const { return static_cast<int>(Send(m_hWnd, win::LB_GETTEXTLEN, Index(index))); }
int CListBox::GetText(int index, std::string& text) const {
    return ReadText(m_hWnd, win::LB_GETTEXTLEN, win::LB_GETTEXT, index, text);
}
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
int CComboBox::SetCurSel(int index) { return static_cast<int>(Send(m_hWnd, win::CB_SETCURSEL, Index(index))); }
int CComboBox::GetCurSel() const { return static_cast<int>(Send(m_hWnd, win::CB_GETCURSEL)); }
int CComboBox::GetCount() const { return static_cast<int>(Send(m_hWnd, win::CB_GETCOUNT)); }
int CComboBox::GetLBTextLen(int index) const {
    return static_cast<int>(Send(m_hWnd, win::CB_GETLBTEXTLEN, Index(index)));
}
int CComboBox::GetLBText(int index, std::string& text) const {
    return ReadText(m_hWnd, win::CB_GETLBTEXTLEN, win::CB_GETLBTEXT, index, text);
}
win::LONG_PTR CComboBox::GetItemData(int index) const { return Send(m_hWnd, win::CB_GETITEMDATA, Index(index)); }
int CComboBox::SetItemData(int index, win::LONG_PTR data) {
    return static_cast<int>(Send(m_hWnd, win::CB_SETITEMDATA, Index(index), data));
}
void CComboBox::ShowDropDown(bool open) { Send(m_hWnd, win::CB_SHOWDROPDOWN, open ? 1 : 0); }

bool CScrollBar::Create(win::DWORD style, const win::RECT& rect, CWnd* parent, win::UINT id) {
    return CreateSystemControl(win::kScrollBarClass, style, rect, parent, id);
}
int CScrollBar::GetScrollPos() const { return win::GetScrollPos(m_hWnd, win::SB_CTL); }
int CScrollBar::SetScrollPos(int position, bool redraw) {
    return win::SetScrollPos(m_hWnd, win::SB_CTL, position, redraw ? 1 : 0);
}
void CScrollBar::GetScrollRange(int* min, int* max) const { win::GetScrollRange(m_hWnd, win::SB_CTL, min, max); }
void CScrollBar::SetScrollRange(int min, int max, bool redraw) {
    win::SetScrollRange(m_hWnd, win::SB_CTL, min, max, redraw ? 1 : 0);
}
bool CScrollBar::SetScrollInfo(const win::SCROLLINFO& info, bool redraw) {
    win::SCROLLINFO copy = info;
    copy.cbSize = sizeof copy;
    win::SetScrollInfo(m_hWnd, win::SB_CTL, &copy, redraw ? 1 : 0);
    return true;
}
bool CScrollBar::GetScrollInfo(win::SCROLLINFO& info) const {
    info.cbSize = sizeof info;
    return win::GetScrollInfo(m_hWnd, win::SB_CTL, &info) != 0;
}

}  // namespace orv::platform::mfc
