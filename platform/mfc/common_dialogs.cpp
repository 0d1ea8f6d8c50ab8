/*
 * Runs the system's colour, file, font and find/replace dialogs through objects that hold both the
 * request structure and the buffers it points to. Constructors fill the structure, the modal
 * dialogs look up their owner only in DoModal, and results are read back from the same object. The
 * find/replace box is modeless: Create shows it and binds the object to its window.
 */
#include "platform/mfc/common_dialogs.h"

#include <cstring>

#include "platform/mfc/win_thread.h"
#include "platform/win/messages/message_box.h"
#include "platform/win/windows/window.h"

namespace orv::platform::mfc {

namespace win = platform::win;

win::HWND DialogOwner(CWnd* parent) {
    // A parent object that has no window counts as no parent and falls through to the main window.
    if (parent != nullptr && parent->GetSafeHwnd() != nullptr) return parent->GetSafeHwnd();
    CWinThread* thread = AfxGetThread();
    if (thread != nullptr && thread->m_pMainWnd != nullptr) return thread->m_pMainWnd->GetSafeHwnd();
    return nullptr;
}

win::COLORREF CColorDialog::customColours[16] = {
    win::RGB(255, 255, 255), win::RGB(255, 255, 255), win::RGB(255, 255, 255), win::RGB(255, 255, 255),
    win::RGB(255, 255, 255), win::RGB(255, 255, 255), win::RGB(255, 255, 255), win::RGB(255, 255, 255),
    win::RGB(255, 255, 255), win::RGB(255, 255, 255), win::RGB(255, 255, 255), win::RGB(255, 255, 255),
    win::RGB(255, 255, 255), win::RGB(255, 255, 255), win::RGB(255, 255, 255), win::RGB(255, 255, 255)};

CColorDialog::CColorDialog(win::COLORREF initial, win::DWORD flags, CWnd* parent) : parent_(parent) {
    m_cc.lStructSize = sizeof m_cc;
    m_cc.rgbResult = initial;
    // CC_RGBINIT makes the dialog start from rgbResult; a zero initial colour (black) leaves the
    // flags as the caller passed them.
    m_cc.Flags = flags | (initial != 0 ? win::CC_RGBINIT : 0);
    m_cc.lpCustColors = customColours;
}

int CColorDialog::DoModal() {
    m_cc.hwndOwner = DialogOwner(parent_);
    return win::ChooseColor(&m_cc) ? win::IDOK : win::IDCANCEL;
}

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExtension, const char* fileName, win::DWORD flags,
                         const char* filter, CWnd* parent)
    : open_(openFileDialog), parent_(parent) {
    // The dialog wants NUL-ended strings closed by an empty one: "Text|*.txt|" becomes Text, NUL,
    // *.txt, NUL, and the extra NUL pushed below ends the list.
    if (filter != nullptr && filter[0] != '\0') {
        filter_ = filter;
        for (char& c : filter_)
            if (c == '|') c = '\0';
        filter_.push_back('\0');
    }
    if (defaultExtension != nullptr) {
        defaultExtension_ = defaultExtension;
        hasDefaultExtension_ = true;
    }
    // file_ starts zeroed and its last byte is not written here, so a longer name is cut to 4095
    // characters and stays terminated.
    if (fileName != nullptr) std::strncpy(file_, fileName, sizeof file_ - 1);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = flags;
    m_ofn.lpstrFile = file_;
    m_ofn.nMaxFile = sizeof file_;
}

int CFileDialog::DoModal() {
    m_ofn.hwndOwner = DialogOwner(parent_);
    m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
    m_ofn.lpstrDefExt = hasDefaultExtension_ ? defaultExtension_.c_str() : nullptr;
    const bool ok = open_ ? win::GetOpenFileName(&m_ofn) : win::GetSaveFileName(&m_ofn);
    // Cancelling also drops the initial name, so GetPathName gives an empty string and another
    // DoModal starts without a name.
    if (!ok) file_[0] = '\0';
    return ok ? win::IDOK : win::IDCANCEL;
}

std::string CFileDialog::GetPathName() const { return file_; }

CFontDialog::CFontDialog(const win::LOGFONT* initial, win::DWORD flags, win::HDC printer, CWnd* parent)
    : parent_(parent) {
    m_cf.lStructSize = sizeof m_cf;
    m_cf.hDC = printer;
    m_cf.Flags = flags;
    if (initial != nullptr) {
        m_lf = *initial;
        m_cf.Flags |= win::CF_INITTOLOGFONTSTRUCT;
    }
    // Set even without an initial font, because ChooseFont writes the choice into m_lf, where the
    // getters read it.
    m_cf.lpLogFont = &m_lf;
    m_cf.lpszStyle = style_;
}

int CFontDialog::DoModal() {
    m_cf.hwndOwner = DialogOwner(parent_);
    return win::ChooseFont(&m_cf) ? win::IDOK : win::IDCANCEL;
}

CFindReplaceDialog::CFindReplaceDialog() {
    m_fr.lStructSize = sizeof m_fr;
    m_fr.lpstrFindWhat = findWhat_;
    m_fr.wFindWhatLen = sizeof findWhat_;
    m_fr.lpstrReplaceWith = replaceWith_;
    m_fr.wReplaceWithLen = sizeof replaceWith_;
}

bool CFindReplaceDialog::Create(bool findOnly, const char* findWhat, const char* replaceWith, win::DWORD flags,
                                CWnd* parent) {
    if (findWhat != nullptr) std::strncpy(findWhat_, findWhat, sizeof findWhat_ - 1);
    if (replaceWith != nullptr) std::strncpy(replaceWith_, replaceWith, sizeof replaceWith_ - 1);
    m_fr.Flags = flags;
    // Unlike the modal dialogs, the box does not fall back to the thread's main window.
    m_fr.hwndOwner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    win::HWND box = findOnly ? win::FindText(&m_fr) : win::ReplaceText(&m_fr);
    if (box == nullptr) return false;
    // From here on the end of the box's window reaches PostNcDestroy, which deletes this object
    // together with the text buffers m_fr points to.
    return SubclassWindow(box);
}

}  // namespace orv::platform::mfc
