/*
 * Runs the open and save dialogs over the POSIX file system. RunFileDialog settles a starting
 * folder, passes a FileFrame to RunModalDialog and, after IDOK, writes the path and its offsets
 * into the caller's record. While the dialog is up, a list selection is copied into the name
 * field, and OK goes to Accept, which either enters a folder and refills the list or fixes the
 * chosen path and ends the dialog. The last folder is state shared by both dialogs; a cancelled
 * dialog leaves it as it was.
 */
#include "platform/win/dialogs/file_dialog.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialogs/dialog_frame.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/message_box.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/invalidation.h"

namespace orv::platform::win {
namespace {

// Returned by reference so that callers assign through it; empty until a dialog succeeds or a
// folder is set.
std::string& LastFolder() {
    static std::string folder;
    return folder;
}

// ERANGE means that the buffer is too small, so it doubles and tries again; after another error,
// such as a removed current directory, the root stands in.
std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// An absolute name replaces the folder. The root is a case of its own because "/" + "/" + "etc"
// would give "//etc".
std::string Join(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The path with trailing '/' dropped (the root stays) and "." and ".." parts resolved.
std::string Tidy(const std::string& path) {
    // Works on the text alone and follows no links. "/usr/lib/../bin/" collects usr and lib, drops
    // lib at "..", adds bin and skips the empty last part, giving "/usr/bin".
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t next = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, next - at);
        if (part == "..") {
            // At the root there is nothing to drop, so "/.." stays "/".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::string tidy;
    for (const auto& part : parts) tidy += "/" + part;
    return tidy.empty() ? "/" : tidy;
}

// One entry of the filter list; without patterns it admits every name.
struct FilterPair {
    std::string description;
    std::vector<std::string> patterns;
};

// Walks the zero-separated text: "Text\0*.txt;*.md\0\0" gives one pair, "Text" with the patterns
// "*.txt" and "*.md". A null filter gives no pairs.
std::vector<FilterPair> ParseFilter(const char* filter) {
    std::vector<FilterPair> pairs;
    for (const char* p = filter; p != nullptr && *p != '\0';) {
        FilterPair pair;
        pair.description = p;
        p += pair.description.size() + 1;
        const std::string list = p;
        p += list.size() + 1;
        std::size_t at = 0;
        while (at <= list.size()) {
            const std::size_t next = std::min(list.find(';', at), list.size());
            std::string pattern = list.substr(at, next - at);
            // A part of nothing but spaces is erased whole, since the search then returns npos,
            // and the next line drops it.
            pattern.erase(0, pattern.find_first_not_of(' '));
            if (!pattern.empty()) pair.patterns.push_back(pattern);
            at = next + 1;
        }
        pairs.push_back(std::move(pair));
        // An empty pattern list can be the zero that closes the whole filter. As in "Text\0\0",
        // `p` has then stepped past the end and must not be read again.
        if (list.empty()) break;
    }
    return pairs;
}

// "*.*" has to admit every name, but fnmatch would demand a dot and miss "Makefile", so it is
// compared as text first. The fnmatch flags are 0, so case matters.
bool Matches(const FilterPair* pair, const std::string& name) {
    if (pair == nullptr || pair->patterns.empty()) return true;
    for (const auto& pattern : pair->patterns)
        if (pattern == "*.*" || pattern == "*" || ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
    return false;
}

// Holds the caller's record by reference, so the record must outlive the frame. The frame only
// reads it; `chosen_` stays empty until Accept succeeds.
class FileFrame : public internal::DialogFrame {
 public:
    FileFrame(OPENFILENAME& ofn, bool save, std::string folder)
        : ofn_(ofn), save_(save), folder_(std::move(folder)), filters_(ParseFilter(ofn.lpstrFilter)) {
        // Turns the 1-based index into a position in `filters_`: 2 becomes 1, and 0 becomes 0. An
        // index past the last pair falls back to the first, which keeps the lookup in Fill within
        // range.
        filterIndex_ = ofn.nFilterIndex > 0 ? static_cast<int>(ofn.nFilterIndex) - 1 : 0;
        if (filterIndex_ >= static_cast<int>(filters_.size())) filterIndex_ = 0;
    }
    const std::string& Chosen() const { return chosen_; }
    const std::string& Folder() const { return folder_; }

    int FocusId() const override { return kFileName; }

    void Build() override {
        AddLabel(10, 6, "Look in:");
        AddControl(kListBoxClass, "", LBS_NOTIFY | WS_VSCROLL, RECT{10, 46, 470, 226}, kFileList);
        AddLabel(10, 240, "File name:");
        AddTextField(*this, RECT{100, 236, 360, 258}, kFileName,
                     ofn_.lpstrFile != nullptr ? std::string(ofn_.lpstrFile) : std::string());
        AddLabel(10, 272, "Files of type:");
        HWND filter = AddControl(kComboBoxClass, "", CBS_DROPDOWNLIST, RECT{100, 268, 360, 290}, kFileFilter);
        for (const auto& pair : filters_)
            SendMessage(filter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pair.description.c_str()));
        // Selected after the strings are added, since the index refers to an entry that must
        // already be there.
        if (!filters_.empty()) SendMessage(filter, CB_SETCURSEL, static_cast<WPARAM>(filterIndex_), 0);
        AddControl(kButtonClass, save_ ? "Save" : "Open", BS_DEFPUSHBUTTON, RECT{380, 236, 470, 258}, IDOK);
        AddControl(kButtonClass, "Cancel", BS_PUSHBUTTON, RECT{380, 268, 470, 290}, IDCANCEL);
        // Fill finds the list by its ID, so the controls have to exist first.
        Fill();
    }

    void OnPaint(HDC dc) override {
        // The folder shown, under the "Look in:" label.
        internal::DialogFramePaintText(dc, 10, 24, folder_);
    }

    void OnCommand(int id, int code) override {
        if (id == IDCANCEL && code == BN_CLICKED) End(IDCANCEL);
        if (id == IDOK && code == BN_CLICKED) Accept();
        if (id == kFileFilter && code == CBN_SELCHANGE) {
            const LRESULT index = SendMessage(Control(kFileFilter), CB_GETCURSEL, 0, 0);
            // A negative index means no selection; the filter in use then stays.
            if (index >= 0) filterIndex_ = static_cast<int>(index);
            Fill();
        }
        if (id == kFileList && code == LBN_SELCHANGE) {
            HWND list = Control(kFileList);
            const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
            if (index < 0) return;
            const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
            // One byte more than the reported length, for the closing zero; a negative length
            // counts as 0. The string is cut back to its real text after the call.
            std::string name(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name.data()));
            name.resize(std::strlen(name.c_str()));
            internal::SetControlText(Control(kFileName), name);
        }
    }

 private:
    // Rebuilds the list from the disk; the filter applies to files, never to folders. A folder
    // that can't be opened leaves just "..", so the user can still go up.
    void Fill() {
        HWND list = Control(kFileList);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        std::vector<std::string> folders;
        std::vector<std::string> files;
        if (DIR* dir = ::opendir(folder_.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..") continue;
                // stat follows links, so a link to a folder is listed as a folder. The added slash
                // stays in the name field until Tidy removes it in Accept.
                if (IsFolder(Join(folder_, name)))
                    folders.push_back(name + "/");
                else if (Matches(filters_.empty() ? nullptr : &filters_[static_cast<std::size_t>(filterIndex_)], name))
                    files.push_back(name);
            }
            ::closedir(dir);
        }
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        // Put in after sorting, so that it comes first whatever the other names are.
        if (folder_ != "/") folders.insert(folders.begin(), "..");
        for (const auto* group : {&folders, &files})
            for (const auto& name : *group) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // OnPaint draws `folder_`, which may have just changed, so the whole window is repainted.
        InvalidateRect(hwnd, nullptr, true);
    }

    // Handles OK. An empty name, a folder or a refused overwrite leaves the dialog open; otherwise
    // it ends with IDOK.
    void Accept() {
        std::string name = internal::ControlText(Control(kFileName));
        if (name.empty()) return;
        // With "/usr/lib" shown, "../bin" becomes "/usr/bin".
        std::string path = Tidy(Join(folder_, name));
        if (IsFolder(path)) {
            folder_ = path;
            internal::SetControlText(Control(kFileName), "");
            Fill();
            return;
        }
        // Tidy's result starts with "/", so a slash is always found. Its position stays valid when
        // an extension is appended below.
        const std::size_t slash = path.rfind('/');
        const std::string leaf = path.substr(slash + 1);
        // Looks for the dot in the last part only: "/a.b/note" with the default "txt" still
        // becomes "/a.b/note.txt".
        if (save_ && leaf.find('.') == std::string::npos && ofn_.lpstrDefExt != nullptr && ofn_.lpstrDefExt[0] != '\0')
            path += std::string(".") + ofn_.lpstrDefExt;
        // Asked after the extension is added, so that the question concerns the path that will be
        // returned.
        if (save_ && (ofn_.Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
            const std::string question = path + " already exists.\nDo you want to replace it?";
            const char* title = ofn_.lpstrTitle != nullptr && ofn_.lpstrTitle[0] != '\0' ? ofn_.lpstrTitle : "Save As";
            if (MessageBoxA(hwnd, question.c_str(), title, MB_YESNO | MB_ICONWARNING) != IDYES) return;
        }
        chosen_ = path;
        // For a file directly in the root, the text before the slash is empty, so "/" is named
        // outright.
        folder_ = slash == 0 ? "/" : path.substr(0, slash);
        End(IDOK);
    }

    OPENFILENAME& ofn_;
    bool save_;
    std::string folder_;
    std::vector<FilterPair> filters_;
    int filterIndex_ = 0;
    std::string chosen_;
};

BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
    if (ofn == nullptr) return false;
    std::string folder;
    // A relative initial folder is taken from the current directory.
    if (ofn->lpstrInitialDir != nullptr && ofn->lpstrInitialDir[0] != '\0')
        folder = Tidy(Join(CurrentFolder(), ofn->lpstrInitialDir));
    // The remembered folder may have been removed since, so it is checked again before use.
    if (folder.empty() || !IsFolder(folder))
        folder = !LastFolder().empty() && IsFolder(LastFolder()) ? LastFolder() : CurrentFolder();
    const char* title = ofn->lpstrTitle != nullptr && ofn->lpstrTitle[0] != '\0' ? ofn->lpstrTitle
                        : save                                                   ? "Save As"
                                                                                 : "Open";
    FileFrame frame(*ofn, save, folder);
    const int answer = internal::RunModalDialog(frame, save ? "save" : "open", ofn->hwndOwner, title, 480, 300);
    if (answer != IDOK) return false;
    const std::string& path = frame.Chosen();
    // The size must include the closing zero: a path of 259 bytes needs `nMaxFile` of at least
    // 260. Returning here leaves the record, the last folder and the current directory unchanged.
    if (ofn->lpstrFile == nullptr || path.size() + 1 > ofn->nMaxFile) return false;
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // For "/usr/note.txt" the last slash is at 4 and the dot at 9, giving offsets 5 and 10. A dot
    // before the slash belongs to a folder name and gives 0.
    ofn->nFileOffset = static_cast<WORD>(slash + 1);
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > slash ? dot + 1 : 0);
    LastFolder() = frame.Folder();
    // chdir acts on the whole process, so relative paths used afterwards resolve from the chosen
    // folder.
    if (!(ofn->Flags & OFN_NOCHANGEDIR) && ::chdir(frame.Folder().c_str()) != 0) {
        // The folder went while the dialog was up: the current directory stays.
    }
    return true;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, true); }

std::string FileDialogFolder(HWND dialog) {
    // The cast gives null for another kind of dialog as well as for a null frame.
    const auto* frame = dynamic_cast<const FileFrame*>(internal::FrameOfDialog(dialog));
    return frame != nullptr ? frame->Folder() : std::string();
}

void SetLastFileDialogFolder(const char* folder) { LastFolder() = folder != nullptr ? folder : ""; }

}  // namespace orv::platform::win
