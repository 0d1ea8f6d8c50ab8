/*
 * Runs the system's modal colour, file, folder and font dialogs and turns their outcome into plain
 * results. The open and save boxes share RunFileBox, which works out the title, start folder and
 * filter from the arguments and the state behind Dialogs(), runs the box and puts the current
 * directory back. Every dialog loop runs while a host::ModalWait object is alive. The colour and
 * font dialogs also leave their outcome in Dialogs() for later queries, while the file and folder
 * boxes only return theirs.
 */
#include "gui/dialogs/common_dialogs.h"

#include <cstring>

#include "base/path_helpers.h"
#include "gui/dialogs/dialog_state.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/loop/modal_wait.h"
#include "platform/mfc/common_dialogs.h"
#include "platform/win/dialogs/folder_dialog.h"
#include "platform/win/messages/message_box.h"
#include "services/files/directory.h"
#include "services/files/file_commands.h"
#include "services/input/input_state.h"

namespace orv::gui {

namespace win = platform::win;
namespace mfc = platform::mfc;

namespace {

std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

// Runs the dialog's modal loop, the program waiting in it.
template <typename Dialog>
int RunModal(Dialog& dialog) {
    // Has to be a named local, so that it lives until DoModal has returned and covers the whole
    // loop.
    host::ModalWait wait;
    return dialog.DoModal();
}

// The folder a box given this path opens in; empty lets the dialog choose.
std::string InitialFolder(const char* path, const std::string& saved, bool firstUse) {
    if (path == nullptr || path[0] == '\0') return firstUse ? saved : std::string();
    std::string p = path;
    MakeAbsolutePath(p);
    // Kind 0 stands for nothing at the path, so the last part is dropped and the rest looked up
    // again: for a missing C:\a\new.txt the switch below judges C:\a.
    if (services::GetPathKind(p.c_str()) == 0) GetPathDirectory(p, p);
    switch (services::GetPathKind(p.c_str())) {
        case 1:
            GetPathDirectory(p, p);
            return p;
        case 2:
            return p;
        // Only one level is dropped above, so a path whose parent is missing too ends up in the
        // saved directory.
        default:
            return saved;
    }
}

std::string RunFileBox(bool open, const char* title, const char* path, const char* filter, CQuonWnd* window) {
    DialogState& state = Dialogs();
    // A reference into the shared state, so clearing it below lasts beyond this call. The open and
    // save boxes count their first use separately.
    bool& firstUse = open ? state.openFirstUse : state.saveFirstUse;
    // Read before the box runs, because a file dialog can change the process's current directory
    // while the user browses.
    const std::string saved = GetCurrentDirString();
    const std::string folder = InitialFolder(path, saved, firstUse);
    const std::string shownTitle = title != nullptr && title[0] != '\0' ? title
                                   : open                               ? state.openTitle
                                                                        : state.saveTitle;
    const std::string trimmed = TrimDialogFilter(filter != nullptr ? filter : "");
    // The open box gets no default extension, the save box an empty one.
    mfc::CFileDialog dialog(open, open ? nullptr : "", nullptr, win::OFN_HIDEREADONLY | win::OFN_OVERWRITEPROMPT,
                            trimmed.c_str(), window);
    // m_ofn holds bare pointers, so shownTitle and folder must stay alive and unchanged until the
    // dialog has returned.
    dialog.m_ofn.lpstrTitle = shownTitle.c_str();
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    RunModal(dialog);
    services::input::ClearDownStates(HandleOf(window));
    // The result of the modal loop is not looked at: an empty path is the sign of a cancelled box.
    // The first-use flag then keeps its value, so after a cancelled first box the next empty path
    // still opens the current directory.
    std::string chosen = dialog.GetPathName();
    if (!chosen.empty()) firstUse = false;
    // The directory the dialog left is put back whatever becomes of the result.
    if (!saved.empty()) services::ChangeCurrentDirectory(saved.c_str());
    return chosen;
}

}  // namespace

std::int32_t ShowColorDialog(std::uint32_t* colour, std::uint32_t initial, CQuonWnd* window) {
    mfc::CColorDialog dialog(initial, win::CC_RGBINIT | win::CC_FULLOPEN, window);
    // CC_RGBINIT makes the dialog take its starting selection from rgbResult.
    dialog.m_cc.rgbResult = initial;
    services::input::ClearDownStates(0);
    const bool ok = RunModal(dialog) == win::IDOK;
    services::input::ClearDownStates(HandleOf(window));
    // Stored on cancel as well, so an earlier success does not linger.
    Dialogs().colorSucceeded = ok;
    if (!ok) return 0;
    if (colour != nullptr) *colour = dialog.GetColor();
    return 1;
}

std::string ShowFileDialog(const char* title, const char* path, const char* filter, CQuonWnd* window) {
    return RunFileBox(true, title, path, filter, window);
}

std::string ShowSaveFileDialog(const char* title, const char* path, const char* filter, CQuonWnd* window) {
    return RunFileBox(false, title, path, filter, window);
}

namespace {

// The list's path read into a buffer that grows until the path fits; nothing when it cannot be read.
std::optional<std::string> FolderPath(win::PIDLIST_ABSOLUTE list) {
    constexpr std::size_t kLongest = std::size_t{1} << 20;
    // The size doubles from 260 to 520 and so on up to 532480; the next step, 1064960, is over the
    // limit and ends the search with no path.
    for (std::size_t size = 260; size <= kLongest; size *= 2) {
        std::string buffer(size, '\0');
        if (win::SHGetPathFromIDListEx(list, buffer.data(), static_cast<win::DWORD>(size), 0)) {
            // The buffer is larger than the path, so it is cut at the first zero; otherwise the
            // padding zeros would count as text.
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        // A larger buffer cannot help a null list, so one failure is enough.
        if (list == nullptr) break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ShowFolderDialog(CQuonWnd* window) {
    const std::string saved = GetCurrentDirString();
    const std::string& title = Dialogs().folderTitle;
    win::BROWSEINFO info{};
    info.hwndOwner = window != nullptr ? window->GetSafeHwnd() : nullptr;
    info.lpszTitle = title.c_str();
    info.ulFlags = win::BIF_RETURNONLYFSDIRS;
    win::PIDLIST_ABSOLUTE list = nullptr;
    {
        // The inner scope ends the wait as soon as the box has closed, before the path is read.
        host::ModalWait wait;
        list = win::SHBrowseForFolder(&info);
    }
    std::optional<std::string> path;
    if (list != nullptr) {
        path = FolderPath(list);
        // The list returned by SHBrowseForFolder belongs to the caller, and may be freed only
        // after FolderPath has read it.
        win::CoTaskMemFree(list);
    }
    if (path && path->empty()) path.reset();
    // The directory is put back whatever the dialog did and whatever becomes of the path.
    if (!saved.empty()) services::ChangeCurrentDirectory(saved.c_str());
    return path;
}

void ShowFontDialog(CQuonWnd* window) {
    FontDialogResult& result = Dialogs().font;
    // Emptied before the dialog runs, so a cancel leaves ok false and no values from an earlier
    // answer.
    result = FontDialogResult{};
    mfc::CFontDialog dialog(nullptr, win::CF_SCREENFONTS | win::CF_EFFECTS, nullptr, window);
    if (RunModal(dialog) != win::IDOK) return;
    result.ok = true;
    result.face = dialog.GetFaceName();
    result.style = dialog.GetStyleName();
    result.tenths = dialog.GetSize();
    result.colour = dialog.GetColor();
    result.weight = dialog.GetWeight();
    result.strikeOut = dialog.IsStrikeOut();
    result.bold = dialog.IsBold();
    result.underline = dialog.IsUnderline();
    result.italic = dialog.IsItalic();
}

}  // namespace orv::gui
