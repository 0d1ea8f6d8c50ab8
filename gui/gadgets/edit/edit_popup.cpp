/*
 * Builds the shared right-click menu of the edits and carries out its find and replace boxes. Find
 * and Replace open a box on the host of the edit in PopupEditCell, note that edit in
 * SearchEditCell and set OnEditFindReplace as the callback. Each press then takes its options from
 * that box but works on the edit in LastClickedEditCell, which may be another one. Matches come
 * from FindTextInEdit and are shown by selecting and scrolling. Replacing can end the edit's life,
 * so ReplaceAt reports whether it is still there, and its callers must not touch the edit after a
 * false.
 */
#include "gui/gadgets/edit/edit_popup.h"

#include <memory>
#include <string>

#include "gui/dialogs/quon_find_replace.h"
#include "gui/gadgets/edit/edit_record.h"
#include "gui/gadgets/edit/edit_search.h"
#include "gui/gadgets/edit/edit_text.h"
#include "gui/gadgets/edit/quon_edit.h"
#include "gui/menus/menu_item.h"
#include "gui/windows/placement/window_visibility.h"
#include "host/faults/notices.h"

namespace orv::gui {

namespace {

// Folds only A to Z, as the search does, and leaves the other bytes alone, so the length stays the
// same.
std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void OpenBox(bool findOnly) {
    CQuonEdit* edit = PopupEditCell();
    if (edit == nullptr || edit->host == nullptr) return;
    // The cell still names the edit of the earlier box here, so that box has to be closed before
    // the cell is overwritten below.
    if (CQuonEdit* searched = SearchEditCell(); searched != nullptr && searched->host != nullptr)
        CloseFindReplaceBox(*searched->host);
    // Closing the old box runs no program code, so the edit is still there.
    CQuonWnd* host = edit->host;
    CreateFindReplaceBox(host, findOnly);
    SearchEditCell() = edit;
    if (host->findReplace != nullptr) host->findReplace->callback = &OnEditFindReplace;
}

void NotFound() { host::ShowMessageBox("Text not found", 1, 1, 0, ""); }

void ScrollToPosition(CQuonEdit& edit, std::int32_t position) {
    const long line = edit.LineFromChar(position);
    edit.LineScroll(static_cast<int>(line) - edit.GetFirstVisibleLine());
}

// Finds from start and selects the match, scrolled to; the notice when there is none.
void FindAndSelect(CQuonEdit& edit, const std::string& sought, std::int32_t start, std::int32_t flags) {
    const std::int32_t at = FindTextInEdit(edit.host->Handle(), sought.c_str(), start, flags);
    if (at < 0) return NotFound();
    // The end is excluded: "cat" found at 7 selects 7..10.
    SetEditSelection(edit, at, at + static_cast<std::int32_t>(sought.size()));
    ScrollToPosition(edit, at);
}

// Replaces the sought text at the position with the replacement and selects it. False when the
// change handling took the edit away.
bool ReplaceAt(CQuonEdit& edit, std::int32_t at, const std::string& sought, const std::string& replacement) {
    // The flag is shared, so it can still be read after the edit itself is gone.
    const std::shared_ptr<const bool> alive = edit.Alive();
    EditRecord remove{};
    remove.flags = kEditReplaceRange;
    remove.start = at;
    remove.end = at + static_cast<std::int32_t>(sought.size());
    // This first step has no text and only removes the match; the second puts the replacement in
    // at the caret set between them. Either one can take the edit away, hence a check after each.
    EditReplaceText(edit, remove);
    if (!*alive) return false;
    SetEditSelection(edit, at, at);
    EditRecord insert{};
    insert.textIn = replacement.c_str();
    EditReplaceText(edit, insert);
    if (!*alive) return false;
    SetEditSelection(edit, at, at + static_cast<std::int32_t>(replacement.size()));
    return true;
}

// Replaces every match. Each search goes on after the text just put in and the run ends once the
// search has come round to where it began, so a replacement that holds the sought text ends too.
void ReplaceAll(CQuonEdit& edit, const std::string& sought, const std::string& replacement, std::int32_t start,
                std::int32_t flags) {
    const std::uintptr_t window = edit.host->Handle();
    const bool back = (flags & kSearchBackwards) != 0;
    const std::int32_t growth =
        static_cast<std::int32_t>(replacement.size()) - static_cast<std::int32_t>(sought.size());
    // The origin is where the run began and moves with the text; from is where the next search
    // starts. Forwards in "a b a" from 2, replacing "a" with "aa": the match at 4 is replaced, the
    // search comes round to 0, that match is replaced and the origin becomes 3. The next match, at
    // 5, is past the origin and ends the run.
    std::int32_t origin = start;
    std::int32_t from = start;
    bool wrapped = false;
    std::int32_t last = -1;
    for (;;) {
        const std::int32_t at = FindTextInEdit(window, sought.c_str(), from, flags);
        if (at < 0) break;
        // A forward match before the place searched from, or a backward match after it, can only
        // mean that the search has come round.
        if (!wrapped && (back ? at > from : at < from)) wrapped = true;
        if (wrapped && (back ? at <= origin : at >= origin)) break;
        // The edit is gone, so there is nothing left to scroll and no notice is shown.
        if (!ReplaceAt(edit, at, sought, replacement)) return;
        last = at;
        // Text before the place where the run began changed its length.
        if (at < origin) origin += growth;
        from = back ? at - 1 : at + static_cast<std::int32_t>(replacement.size());
        // A match at 0 leaves from at -1, which FindTextInEdit turns into the end of the text, so
        // the search has come round at this point.
        if (back && from < 0) wrapped = true;
    }
    if (last < 0)
        NotFound();
    else
        ScrollToPosition(edit, last);
}

}  // namespace

MenuItem*& EditPopupMenuRootCell() {
    static MenuItem* cell = nullptr;
    return cell;
}

void CreateEditPopupMenu() {
    MenuItem* root = MakeMenuCore();
    EditPopupMenuRootCell() = root;
    if (root == nullptr) return;
    MenuItem* edit = MakeMenuItemCore(root, "Edit", false);
    SharedEditPopupMenuCell() = edit;
    // Any item may fail to be made; the menu then goes without it, and the handlers below are set
    // only on those that exist.
    if (edit == nullptr) return;
    MenuItem* find = MakeMenuItemCore(edit, "Find", false);
    MenuItem* replace = MakeMenuItemCore(edit, "Replace", false);
    MakeMenuSpacerCore(edit);
    MenuItem* minimize = MakeMenuItemCore(edit, "Minimize", false);
    MenuItem* maximize = MakeMenuItemCore(edit, "Maximize", false);
    if (find != nullptr) find->callback = &OnEditPopupFind;
    if (replace != nullptr) replace->callback = &OnEditPopupReplace;
    if (minimize != nullptr) minimize->callback = &OnEditPopupMinimize;
    if (maximize != nullptr) maximize->callback = &OnEditPopupMaximize;
}

void DestroyEditPopupMenu() {
    if (MenuItem* root = EditPopupMenuRootCell()) {
        KillMenuItemCore(root);
        EditPopupMenuRootCell() = nullptr;
    }
    // This cell points to an item under the root just killed, so it must not keep its value.
    SharedEditPopupMenuCell() = nullptr;
}

void OnEditPopupFind(std::uintptr_t) { OpenBox(true); }
void OnEditPopupReplace(std::uintptr_t) { OpenBox(false); }
void OnEditPopupMinimize(std::uintptr_t) {
    if (CQuonEdit* edit = LastClickedEditCell(); edit != nullptr && edit->host != nullptr) MinimizeWindow(*edit->host);
}
void OnEditPopupMaximize(std::uintptr_t) {
    if (CQuonEdit* edit = LastClickedEditCell(); edit != nullptr && edit->host != nullptr) MaximizeWindow(*edit->host);
}

void OnEditFindReplace(std::uintptr_t) {
    CQuonEdit* edit = LastClickedEditCell();
    CQuonEdit* searched = SearchEditCell();
    // Two edits are involved: searched leads to the box through its host, while edit is the one
    // searched and changed. Both need a living host.
    if (edit == nullptr || searched == nullptr || edit->host == nullptr || searched->host == nullptr) return;
    CQuonFindReplace* box = searched->host->findReplace;
    if (box == nullptr) return;
    std::int32_t flags = kSearchWrap;
    if (!box->searchDown) flags |= kSearchBackwards;
    if (box->wholeWord) flags |= kSearchWholeWord;
    if (!box->matchCase) flags |= kSearchIgnoreCase;
    const std::string sought = box->findText;
    std::int32_t selStart = 0;
    std::int32_t selEnd = 0;
    GetEditSelection(*edit, selStart, selEnd);
    // Starting at the end of the selection makes a forward search go on past the match selected by
    // the press before.
    std::int32_t start = selEnd;
    if (!box->replaceBox) {
        // A backwards search from a selection that holds the sought text starts before it.
        if ((flags & kSearchBackwards) && selStart != selEnd &&
            Lowered(EditRangeText(*edit, selStart, selEnd)) == Lowered(sought)) {
            // Without this step the search would find the selected match again. A selection of
            // 5..8 starts at 4, and one beginning at 0 goes on from the end of the text.
            start = selStart - 1;
            if (start < 0) start = static_cast<std::int32_t>(edit->GetTextLength());
        }
        if (!sought.empty()) FindAndSelect(*edit, sought, start, flags);
        return;
    }
    if (sought.empty()) return;
    const std::string replacement = box->replaceText;
    // With an empty replacement the box only finds and selects; no text is removed.
    if (replacement.empty()) return FindAndSelect(*edit, sought, start, flags);
    const std::int32_t action = box->lastAction;
    // The action is taken and reset before any text changes, so the box is not read or written
    // once change handling may have run.
    box->lastAction = 0;
    if (action == 2) {
        const std::int32_t at = FindTextInEdit(edit->host->Handle(), sought.c_str(), start, flags);
        if (at < 0) return NotFound();
        const std::shared_ptr<const bool> alive = edit->Alive();
        // The replacement is left selected: "cat" at 4 replaced by "horse" leaves 4..9, and the
        // next forward press starts at 9.
        if (ReplaceAt(*edit, at, sought, replacement) && *alive) ScrollToPosition(*edit, at);
    } else if (action == 3) {
        ReplaceAll(*edit, sought, replacement, start, flags);
    }
}

}  // namespace orv::gui
