#pragma once
// The class library's wrappers of the system's controls: each creates a window of its system class
// as a child and subclasses it (CWnd::SubclassWindow), so that a derived class sees every later
// message in WindowProc and passes it on to the control's own procedure by the default handling.
// The calls send the control's messages and give back the control's answers.
#include <string>

#include "platform/mfc/wnd.h"
#include "platform/win/controls/richedit/rich_edit.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/win_types.h"

namespace orv::platform::mfc {

class CButton : public CWnd {
 public:
    bool Create(const char* text, platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent,
                platform::win::UINT id);
    int GetCheck() const;
    void SetCheck(int check);
};

class CListBox : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent();
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    // The item's text into `text`; the control's answer (the length, or LB_ERR leaving it empty).
    int GetText(int index, std::string& text) const;
    platform::win::LONG_PTR GetItemData(int index) const;
    int SetItemData(int index, platform::win::LONG_PTR data);
};

class CComboBox : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent();
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    int GetLBText(int index, std::string& text) const;
    platform::win::LONG_PTR GetItemData(int index) const;
    int SetItemData(int index, platform::win::LONG_PTR data);
};

class CScrollBar : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    int GetScrollPos() const;
    int SetScrollPos(int position, bool redraw = true);
    void GetScrollRange(int* min, int* max) const;
    void SetScrollRange(int min, int max, bool redraw = true);
    bool SetScrollInfo(const platform::win::SCROLLINFO& info, bool redraw = true);
    bool GetScrollInfo(platform::win::SCROLLINFO& info) const;
};

class CRichEditCtrl : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    void GetSel(long& start, long& end) const;
    void SetSel(long start, long end);
    void ReplaceSel(const char* text, bool canUndo = false);
    // The text of start..end read through the bounded text-range read: at most the range's bytes
    // (fewer where the text ends); the bytes read.
    long GetTextRange(long start, long end, std::string& text) const;
    int GetLineCount() const;
    int LineIndex(int line = -1) const;
    int LineLength(int position = -1) const;
    long LineFromChar(long position) const;
    int GetFirstVisibleLine() const;
    bool LineScroll(int lines, int chars = 0);
    long GetTextLength() const;
    void LimitText(long limit);
    platform::win::DWORD SetEventMask(platform::win::DWORD mask);
    platform::win::DWORD GetSelectionCharFormat(platform::win::CHARFORMAT& format) const;
    bool SetSelectionCharFormat(platform::win::CHARFORMAT& format);
    bool SetDefaultCharFormat(platform::win::CHARFORMAT& format);
};

}  // namespace orv::platform::mfc
