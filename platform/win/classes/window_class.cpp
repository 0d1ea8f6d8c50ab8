/*
 * Keeps the list of window classes and matches a class name to a record in it. A name is first
 * turned into an atom, so that spellings differing only in case meet in one number, and records
 * are then compared by atom and instance. Registration may create an atom for a new text, while
 * queries and removal only look one up. The public functions lock the state mutex themselves; the
 * helpers and the functions in `internal` work on the State they are given and lock nothing, so
 * callers must hold the mutex wherever other threads can reach that state.
 */
#include "platform/win/classes/window_class.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include "platform/win/classes/window_class_internal.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/progress_bar.h"
#include "platform/win/common_controls/progress_bar_internal.h"
#include "platform/win/common_controls/status_bar.h"
#include "platform/win/common_controls/status_bar_internal.h"
#include "platform/win/common_controls/tab_control.h"
#include "platform/win/common_controls/tab_control_internal.h"
#include "platform/win/common_controls/tool_bar.h"
#include "platform/win/common_controls/tool_bar_internal.h"
#include "platform/win/common_controls/trackbar.h"
#include "platform/win/common_controls/trackbar_internal.h"
#include "platform/win/common_controls/up_down.h"
#include "platform/win/common_controls/up_down_internal.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/button_internal.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/combo_box_internal.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/list_box_internal.h"
#include "platform/win/controls/richedit/rich_edit.h"
#include "platform/win/controls/richedit/rich_edit_internal.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/controls/scroll_bar_internal.h"
#include "platform/win/controls/tree_view.h"
#include "platform/win/controls/tree_view_internal.h"
#include "platform/win/input/cursor.h"
#include "platform/win/menus/menu_window_internal.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::WindowClassRecord;

namespace {

// The highest integer atom; a larger "#n" is treated as an ordinary text.
constexpr ATOM kLastIntegerAtom = 0xBFFF;

// Adds no behaviour of its own: every message gets the default handling.
LRESULT DesktopClassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string Lowered(const char* text) {
    std::string lowered(text);
    // tolower is only defined for unsigned char values and EOF, so a negative char has to be
    // converted first.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// The integer atom that a "#n" name stands for, or 0.
ATOM IntegerAtomOfName(const char* name) {
    if (name[0] != '#' || name[1] == '\0') return 0;
    unsigned long value = 0;
    for (const char* c = name + 1; *c != '\0'; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c))) return 0;
        value = value * 10 + static_cast<unsigned long>(*c - '0');
        // Checked after each digit so that a long number cannot overflow. "#49151" gives 49151,
        // while "#49152" returns 0 and is then looked up as a text, as is "#0".
        if (value > kLastIntegerAtom) return 0;
    }
    return static_cast<ATOM>(value);
}

// The string atom of a text; 0 for a text never given one, unless `add` makes it a new atom.
ATOM TextAtom(State& state, const char* name, bool add) {
    // The lowered text is the key, so "Panel" and "PANEL" share one atom.
    std::string key = Lowered(name);
    auto found = state.stringAtoms.find(key);
    if (found != state.stringAtoms.end()) return found->second;
    if (!add || state.nextStringAtom == 0) return 0;  // 0: all string atoms used
    ATOM atom = state.nextStringAtom++;
    state.stringAtoms.emplace(std::move(key), atom);
    return atom;
}

// The atom that a class name (a text or MAKEINTATOM of an integer atom or of an atom given out for a
// text) stands for; 0 for a text never registered, unless `add` makes it a new atom.
ATOM AtomOfName(State& state, const char* name, bool add) {
    // This test must come first: such a name is a number in pointer form and cannot be read as
    // text. "#100" and MAKEINTATOM(100) both end up as atom 100.
    if (IS_INTATOM(name)) return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    if (ATOM atom = IntegerAtomOfName(name)) return atom;
    return TextAtom(state, name, add);
}

// A class registered by a bare atom has no text to copy, so atom 100 is named "#100".
std::string NameOfClass(const char* name, ATOM atom) {
    return IS_INTATOM(name) ? "#" + std::to_string(atom) : std::string(name);
}

// A null instance is the mark of a system class. RegisterClass replaces a null instance with the
// program's, so application classes do not carry the mark.
bool IsSystemClass(const WindowClassRecord& record) { return record.instance == nullptr; }
bool IsGlobalClass(const WindowClassRecord& record) {
    return !IsSystemClass(record) && (record.style & CS_GLOBALCLASS) != 0;
}

// Returns the first match in list order, or null. The shared_ptr keeps the record alive for the
// caller even if it leaves the list.
template <typename Predicate>
std::shared_ptr<WindowClassRecord> FindClass(State& state, Predicate predicate) {
    auto found = std::find_if(state.classes.begin(), state.classes.end(),
                              [&](const std::shared_ptr<WindowClassRecord>& record) { return predicate(*record); });
    return found == state.classes.end() ? nullptr : *found;
}

// Matches whichever instance owns the class; that is what makes a global class visible to the
// others.
std::shared_ptr<WindowClassRecord> FindGlobalClass(State& state, ATOM atom) {
    return FindClass(state, [&](const WindowClassRecord& r) { return r.atom == atom && IsGlobalClass(r); });
}

// Sets no instance, and IsSystemClass relies on that field being null.
void AddSystemClass(State& state, const char* name, ATOM atom, UINT style, WNDPROC procedure,
                    HCURSOR cursor = nullptr) {
    auto record = std::make_shared<WindowClassRecord>();
    record->name = name;
    record->atom = atom;
    record->style = style;
    record->procedure = procedure;
    record->cursor = cursor;
    state.classes.push_back(std::move(record));
}

}  // namespace

namespace internal {

void AddSystemClasses(State& state) {
    // The atom has to be the number in the name, because a lookup of "#32768" goes by the number
    // 32768 and not by the text.
    AddSystemClass(state, "#32768", kMenuClassAtom, CS_DBLCLKS | CS_SAVEBITS | CS_DROPSHADOW,
                   &internal::MenuWindowProcedure);
    AddSystemClass(state, "#32769", kDesktopClassAtom, CS_DBLCLKS, &DesktopClassProcedure);
    AddSystemClass(state, kScrollBarClass, AtomOfName(state, kScrollBarClass, true), CS_DBLCLKS,
                   &internal::ScrollBarProcedure, LoadCursor(nullptr, IDC_ARROW));
    struct Control {
        const char* name;
        WNDPROC procedure;
    };
    // New atoms are handed out in the order of this list, so an entry added in the middle shifts
    // the numbers of those after it.
    for (const Control& control :
         {Control{kButtonClass, &internal::ButtonProcedure}, Control{kListBoxClass, &internal::ListBoxProcedure},
          Control{kComboBoxClass, &internal::ComboBoxProcedure},
          Control{kComboListClass, &internal::ComboListProcedure},
          Control{kProgressClass, &internal::ProgressProcedure}, Control{kTrackbarClass, &internal::TrackbarProcedure},
          Control{kUpDownClass, &internal::UpDownProcedure}, Control{kStatusBarClass, &internal::StatusBarProcedure},
          Control{kTabControlClass, &internal::TabControlProcedure},
          Control{kToolBarClass, &internal::ToolBarProcedure}, Control{kTreeViewClass, &internal::TreeViewProcedure}})
        AddSystemClass(state, control.name, AtomOfName(state, control.name, true), CS_DBLCLKS, control.procedure,
                       LoadCursor(nullptr, IDC_ARROW));
    // Stands apart from the table, whose entries all get the arrow cursor.
    AddSystemClass(state, kRichEditClass, AtomOfName(state, kRichEditClass, true), CS_DBLCLKS,
                   &internal::RichEditProcedure, LoadCursor(nullptr, IDC_IBEAM));
}

// Shares its numbering with the class names, but skips their integer forms: "#100" gets a string
// atom here, not atom 100. The argument must be a real text, since it is read at once.
ATOM StringAtom(State& state, const char* text) { return TextAtom(state, text, true); }

std::shared_ptr<WindowClassRecord> FindSystemClass(State& state, ATOM atom) {
    return FindClass(state, [&](const WindowClassRecord& r) { return r.atom == atom && IsSystemClass(r); });
}

// An instance's own class hides a global one, and both hide a system class, so an application can
// replace "ScrollBar" for itself. With a null instance the first search already matches system
// classes, whose instance is null, which puts them ahead of global ones.
std::shared_ptr<WindowClassRecord> FindClassForInstance(State& state, HINSTANCE instance, const char* className) {
    if (className == nullptr) return nullptr;
    ATOM atom = AtomOfName(state, className, false);
    // A text without an atom was never registered, so there is no need to search the list.
    if (atom == 0) return nullptr;
    if (auto own =
            FindClass(state, [&](const WindowClassRecord& r) { return r.atom == atom && r.instance == instance; }))
        return own;
    if (auto global = FindGlobalClass(state, atom)) return global;
    return FindSystemClass(state, atom);
}

}  // namespace internal

ATOM RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr || wc->cbClsExtra < 0 ||
        wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HINSTANCE instance = wc->hInstance != nullptr ? wc->hInstance : GetModuleHandle(nullptr);
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The name gets its atom before the check for an existing class, so a registration refused
    // there still leaves a new text with an atom.
    ATOM atom = AtomOfName(state, wc->lpszClassName, true);
    if (atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Global classes must be unique across instances, other classes only within their own. If one
    // instance has a global "Panel", a second one cannot register a global "panel", but can
    // register a plain one, which then hides the global class for it. System classes do not count
    // as taken, since their instance is null.
    bool taken =
        FindClass(state, [&](const WindowClassRecord& r) { return r.atom == atom && r.instance == instance; }) ||
        ((wc->style & CS_GLOBALCLASS) && FindGlobalClass(state, atom));
    if (taken) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto record = std::make_shared<WindowClassRecord>();
    record->name = NameOfClass(wc->lpszClassName, atom);
    record->atom = atom;
    record->style = wc->style;
    record->procedure = wc->lpfnWndProc;
    record->classExtraBytes = wc->cbClsExtra;
    // Starts zeroed; its size is the limit that GetClassLongPtr and SetClassLongPtr check an index
    // against.
    record->extraBytes.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
    record->windowExtraBytes = wc->cbWndExtra;
    record->instance = instance;
    record->icon = wc->hIcon;
    record->cursor = wc->hCursor;
    record->background = wc->hbrBackground;
    // The caller's text may be gone after this call, so a text is interned, while null and integer
    // atoms are stored as they are.
    record->menuName = (wc->lpszMenuName == nullptr || IS_INTATOM(wc->lpszMenuName))
                           ? wc->lpszMenuName
                           : internal::InternText(state, wc->lpszMenuName);
    state.classes.push_back(std::move(record));
    return atom;
}

BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::shared_ptr<WindowClassRecord> record;
    // A null argument leaves the record empty and ends in the same error as an unknown class.
    if (className != nullptr && wc != nullptr) {
        if (instance != nullptr) {
            record = internal::FindClassForInstance(state, instance, className);
        } else if (ATOM atom = AtomOfName(state, className, false)) {
            // Without an instance a system class wins over a global class with the same atom; with
            // one, the global class wins.
            record = internal::FindSystemClass(state, atom);
            if (!record) record = FindGlobalClass(state, atom);
        }
    }
    if (!record) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return 0;
    }
    *wc =
        WNDCLASS{record->style, record->procedure, record->classExtraBytes, record->windowExtraBytes, record->instance,
                 record->icon,  record->cursor,    record->background,      record->menuName,         className};
    return 1;
}

BOOL UnregisterClass(const char* className, HINSTANCE instance) {
    if (instance == nullptr) instance = GetModuleHandle(nullptr);
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    ATOM atom = className != nullptr ? AtomOfName(state, className, false) : 0;
    auto found = std::find_if(state.classes.begin(), state.classes.end(), [&](const auto& record) {
        // Atom 0 stands for a null or unknown name and must match nothing. System classes have a
        // null instance, so they do not match an application's instance and stay registered.
        return atom != 0 && record->atom == atom && record->instance == instance;
    });
    if (found == state.classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return 0;
    }
    if ((*found)->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return 0;
    }
    // Only the record leaves the list. The text keeps its atom, so registering the same name again
    // gives the same number.
    state.classes.erase(found);
    return 1;
}

}  // namespace orv::platform::win
