#pragma once
// The class library's common dialogs over the system's. A modal dialog without a parent is owned by
// the calling thread's main window (none when there is none). DoModal answers IDOK or IDCANCEL.
#include <string>

#include "platform/mfc/wnd.h"
#include "platform/win/dialogs/color_dialog.h"
#include "platform/win/dialogs/file_dialog.h"
#include "platform/win/dialogs/find_dialog.h"
#include "platform/win/dialogs/font_dialog.h"

namespace orv::platform::mfc {

// The owner of a modal dialog: the parent's window, else the thread's main window, else none.
platform::win::HWND DialogOwner(CWnd* parent);

class CColorDialog {
 public:
    explicit CColorDialog(platform::win::COLORREF initial = 0, platform::win::DWORD flags = 0, CWnd* parent = nullptr);
    int DoModal();
    platform::win::COLORREF GetColor() const { return m_cc.rgbResult; }

    platform::win::CHOOSECOLOR m_cc{};
    // The custom colours every colour dialog of the run shares.
    static platform::win::COLORREF customColours[16];

 private:
    CWnd* parent_;
};

class CFileDialog {
 public:
    // `filter`: pairs of description and pattern list, each ended by '|' (the list ends with "||");
    // null or empty for none.
    CFileDialog(bool openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                platform::win::DWORD flags = 0, const char* filter = nullptr, CWnd* parent = nullptr);
    int DoModal();
    // The chosen path; empty before OK.
    std::string GetPathName() const;

    platform::win::OPENFILENAME m_ofn{};

 private:
    bool open_;
    CWnd* parent_;
    std::string filter_;  // '|' turned into '\0'
    std::string defaultExtension_;
    bool hasDefaultExtension_ = false;
    char file_[4096] = {};
};

class CFontDialog {
 public:
    explicit CFontDialog(const platform::win::LOGFONT* initial = nullptr,
                         platform::win::DWORD flags = platform::win::CF_EFFECTS | platform::win::CF_SCREENFONTS,
                         platform::win::HDC printer = nullptr, CWnd* parent = nullptr);
    int DoModal();
    std::string GetFaceName() const { return m_lf.lfFaceName; }
    std::string GetStyleName() const { return style_; }
    int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
    platform::win::COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    bool IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
    bool IsUnderline() const { return m_lf.lfUnderline != 0; }
    bool IsBold() const { return m_lf.lfWeight == 700; }
    bool IsItalic() const { return m_lf.lfItalic != 0; }

    platform::win::CHOOSEFONT m_cf{};
    platform::win::LOGFONT m_lf{};

 private:
    CWnd* parent_;
    char style_[platform::win::LF_FACESIZE] = {};
};

// The modeless find and replace box. Made with new; Create makes the box and binds the object to it,
// and the object frees itself once the box's window is gone (PostNcDestroy).
class CFindReplaceDialog : public CWnd {
 public:
    CFindReplaceDialog();
    // Makes a find box (findOnly) or a find-and-replace box with the texts and option flags, owned by
    // the parent's window. False when the box cannot be made (the object is not freed then).
    bool Create(bool findOnly, const char* findWhat, const char* replaceWith, platform::win::DWORD flags, CWnd* parent);
    void PostNcDestroy() override { delete this; }

    platform::win::FINDREPLACE m_fr{};

 protected:
    ~CFindReplaceDialog() override = default;

 private:
    char findWhat_[128] = {};
    char replaceWith_[128] = {};
};

}  // namespace orv::platform::mfc
