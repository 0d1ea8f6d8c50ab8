/*
 * Gives C++ code typed calls on child windows whose state lives in the controls themselves. The
 * control classes add no fields to CWnd, except that the toolbar and the tree remember the image
 * list wrapper they were last given. Create comes first, since the other calls go to the window it
 * makes. An image list is built separately in a CImageList, filled, and then handed to a toolbar
 * or tree through SetImageList.
 */
#pragma once
// The class library's wrappers of the common controls and of image lists. Each control creates a
// window of its system class as a child and subclasses it, as the standard controls' wrappers do
// (controls.h); the calls send the control's messages and give back its answers.
#include <string>

#include "platform/mfc/wnd.h"
#include "platform/win/common_controls/image_list.h"
#include "platform/win/common_controls/tab_control.h"
#include "platform/win/common_controls/tool_bar.h"
#include "platform/win/controls/tree_view.h"
#include "platform/win/win_types.h"

namespace orv::platform::mfc {

// Owns one image list handle and destroys it with the object. Copying is disabled because two
// owners would destroy the same handle. Toolbars and trees only borrow the list, so it must
// outlive their use of it.
class CImageList {
 public:
    CImageList() = default;
    ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    bool Create(int cx, int cy, platform::win::UINT flags, int initial, int grow);
    bool DeleteImageList();
    // ImageList_ReplaceIcon: -1 appends; the picture's index or -1.
    int Replace(int index, platform::win::HICON icon);
    // Later pictures move down by one, so image indices stored in buttons or items may need
    // adjusting; -1 removes all pictures.
    bool Remove(int index);
    bool Draw(platform::win::HDC dc, int index, platform::win::POINT at, platform::win::UINT style) const;
    platform::win::HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    // Null until Create succeeds and again after DeleteImageList. A handle assigned here directly
    // is destroyed by this object too.
    platform::win::HIMAGELIST m_hImageList = nullptr;
};

class CProgressCtrl : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    void SetRange(short low, short high);
    void GetRange(int& low, int& high) const;
    int SetPos(int position);
    int GetPos() const;
};

// redraw defaults to false, so several settings can be changed before one repaint.
class CSliderCtrl : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    void SetRange(int min, int max, bool redraw = false);
    void SetRangeMax(int max, bool redraw = false);
    int GetRangeMax() const;
    int GetPos() const;
    void SetPos(int position);
    bool SetTic(int position);
    void ClearTics(bool redraw = false);
    void GetThumbRect(platform::win::RECT* rect) const;
};

class CSpinButtonCtrl : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    // UDM_SETRANGE: the lower limit in the high word, the upper in the low word.
    void SetRange(short lower, short upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const;  // the whole answer of UDM_GETPOS
};

class CStatusBarCtrl : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    bool SetParts(int count, const int* rightEdges);
    // room is the number of ints rightEdges can hold. The answer counts the bar's parts, so it can
    // be larger than room.
    int GetParts(int room, int* rightEdges) const;
    bool SetText(const char* text, int part, int type);
    std::string GetText(int part) const;
};

class CTabCtrl : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    int InsertItem(int index, const char* text);
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetCurSel() const;
    // Gives the index selected before the call, or -1 when there was none.
    int SetCurSel(int index);
    platform::win::SIZE SetItemSize(platform::win::SIZE size);
    int GetItemCount() const;
    // The caller sets item->mask first, and for text also pszText and cchTextMax, because the
    // control copies into the caller's buffer.
    bool GetItem(int index, platform::win::TCITEM* item) const;
    bool SetItem(int index, platform::win::TCITEM* item);
    bool GetItemRect(int index, platform::win::RECT* rect) const;
};

// Buttons are named in two ways: by position in the calls that take an index, by command id in
// those that take a command. CommandToIndex converts the second into the first. Positions shift
// when buttons are inserted or deleted; command ids do not.
class CToolBarCtrl : public CWnd {
 public:
    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    // TB_ADDSTRING with a list of zero-ended strings ended by one more zero.
    int AddStrings(const char* strings);
    bool AddButtons(int count, const platform::win::TBBUTTON* buttons);
    bool InsertButton(int index, const platform::win::TBBUTTON* button);
    bool DeleteButton(int index);
    bool GetButton(int index, platform::win::TBBUTTON* button) const;
    int GetButtonCount() const;
    int CommandToIndex(int command) const;
    int GetState(int command) const;
    bool SetState(int command, platform::win::UINT state);
    bool IsButtonHidden(int command) const;
    // The caller fills cbSize and dwMask beforehand; the mask decides which fields are read. -1
    // reports failure.
    int GetButtonInfo(int command, platform::win::TBBUTTONINFO* info) const;
    bool SetButtonInfo(int command, platform::win::TBBUTTONINFO* info);
    bool GetItemRect(int index, platform::win::RECT* rect) const;
    int HitTest(platform::win::POINT* point) const;
    CImageList* SetImageList(CImageList* list);

 private:
    // Borrowed, never deleted here; kept so that SetImageList can return the previous wrapper.
    CImageList* imageList_ = nullptr;
};

// Items are named by handles the control issues, and a handle is dead once its item or an ancestor
// is deleted. The one-line getters all go through GetNextItem and give null when there is no such
// item, so children are walked with GetChildItem and then GetNextSiblingItem until null.
class CTreeCtrl : public CWnd {
 public:
    using HTREEITEM = platform::win::HTREEITEM;

    bool Create(platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id);
    HTREEITEM InsertItem(const platform::win::TVINSERTSTRUCT* insert);
    bool DeleteItem(HTREEITEM item);
    bool DeleteAllItems();
    bool Expand(HTREEITEM item, platform::win::UINT code);
    platform::win::UINT GetItemState(HTREEITEM item, platform::win::UINT mask) const;
    HTREEITEM GetNextItem(HTREEITEM item, platform::win::UINT code) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, platform::win::TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, platform::win::TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, platform::win::TVGN_NEXT); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, platform::win::TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, platform::win::TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, platform::win::TVGN_NEXTVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, platform::win::TVGN_CARET); }
    bool SelectItem(HTREEITEM item);
    bool GetItem(platform::win::TVITEM* item) const;
    bool SetItem(platform::win::TVITEM* item);
    // The item's text through TVM_GETITEM, read whole however long it is.
    std::string GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const char* text);
    // 0 is also the answer when the read fails, so a stored 0 cannot be told from an error.
    platform::win::LPARAM GetItemData(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, platform::win::LPARAM data);
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    // textOnly narrows the rectangle to the label; otherwise it spans the whole line. The answer
    // is also false for an item that is not visible, such as one under a collapsed parent.
    bool GetItemRect(HTREEITEM item, platform::win::RECT* rect, bool textOnly) const;
    platform::win::COLORREF SetTextColor(platform::win::COLORREF colour);
    platform::win::COLORREF GetTextColor() const;
    platform::win::COLORREF SetBkColor(platform::win::COLORREF colour);
    platform::win::COLORREF GetBkColor() const;
    short SetItemHeight(short height);
    // How many items fit fully in the window, which can be more than GetCount.
    platform::win::UINT GetVisibleCount() const;
    platform::win::UINT GetCount() const;
    // TVM_SETIMAGELIST with the list (null: none); the list set before, when it was this one's.
    CImageList* SetImageList(CImageList* list, int which);

 private:
    CImageList* imageList_ = nullptr;
};

}  // namespace orv::platform::mfc
