// The commands of the colour, file and font dialogs: the dialogs themselves, their titles and the
// font dialog's answer. Texts are handed out as blocks of the runtime's heap, an empty text as a
// block holding only its zero.
#include <string>

#include "base/text_result.h"
#include "gen/commands/gui_dialogs.h"
#include "gui/dialogs/common_dialogs.h"
#include "gui/dialogs/dialog_state.h"
#include "gui/windows/objects/quon_wnd.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

CQuonWnd* Window(std::uintptr_t handle) { return WindowFromHandle(handle); }

// Callers such as MakeDialogOpenBox pass a temporary that is gone after the statement, so the
// result needs a block of its own rather than a pointer into the text.
void Give(char** result, const std::string& text) { text::GiveText(result, text.data(), text.size()); }

}  // namespace

// Returns 1 on OK and 0 on cancel. With a null address the choice itself is lost, but the outcome
// is still recorded.
std::int32_t MakeDialogColor(void* address, std::int32_t initial, std::uintptr_t window) {
    return ShowColorDialog(static_cast<std::uint32_t*>(address), static_cast<std::uint32_t>(initial), Window(window));
}
std::int32_t MakeDialogColor2(std::int32_t initial, std::uintptr_t window) {
    // Nothing is written here on cancel, so the command then returns 0, the same value as a chosen
    // black; DialogColorSuccess tells the two apart.
    std::uint32_t colour = 0;
    ShowColorDialog(&colour, static_cast<std::uint32_t>(initial), Window(window));
    return static_cast<std::int32_t>(colour);
}
// Tells about the latest colour dialog, whichever of the two commands ran it, and gives 0 before
// the first one.
std::int32_t DialogColorSuccess() { return Dialogs().colorSucceeded ? 1 : 0; }

// The stored title is a fallback: RunFileBox uses it only when the command's own title is null or
// empty.
void SetOpenBoxTitle(const char* title) { Dialogs().openTitle = text::TextOrEmpty(title); }
void GetOpenBoxTitle(char** result) { Give(result, Dialogs().openTitle); }
void MakeDialogOpenBox(char** result, const char* title, const char* path, const char* filter, std::uintptr_t window) {
    Give(result, ShowFileDialog(title, path, filter, Window(window)));
}
// The same box with the arguments in reverse order. Filter, path and title share one type, so
// swapping them by mistake still compiles.
void MakeDialogOpenBox2(char** result, std::uintptr_t window, const char* filter, const char* path, const char* title) {
    Give(result, ShowFileDialog(title, path, filter, Window(window)));
}

void SetSaveBoxTitle(const char* title) { Dialogs().saveTitle = text::TextOrEmpty(title); }
void GetSaveBoxTitle(char** result) { Give(result, Dialogs().saveTitle); }
void MakeDialogSaveBox(char** result, const char* title, const char* path, const char* filter, std::uintptr_t window) {
    Give(result, ShowSaveFileDialog(title, path, filter, Window(window)));
}
// Reversed arguments here too, against MakeDialogSaveBox.
void MakeDialogSaveBox2(char** result, std::uintptr_t window, const char* filter, const char* path, const char* title) {
    Give(result, ShowSaveFileDialog(title, path, filter, Window(window)));
}

// The folder command takes no title of its own, so this text is what the folder box shows.
void SetFolderBoxTitle(const char* title) { Dialogs().folderTitle = text::TextOrEmpty(title); }
void GetFolderBoxTitle(char** result) { Give(result, Dialogs().folderTitle); }
// A cancelled box, or a folder whose path cannot be read, writes nothing through the result.
void MakeDialogFolderBox(char** result, std::uintptr_t window) {
    // The file boxes differ here: on cancel they still give out an empty text.
    if (const auto path = ShowFolderDialog(Window(window))) Give(result, *path);
}

// The answer stays in the dialog state for the getters below until the next font dialog empties
// it. Ask GetDialogFontOk first, since after a cancel the others read as 0 or empty.
void MakeDialogFontBox(std::uintptr_t window) { ShowFontDialog(Window(window)); }
std::int32_t GetDialogFontOk() { return Dialogs().font.ok ? 1 : 0; }
void GetDialogFontFace(char** result) { Give(result, Dialogs().font.face); }
void GetDialogFontStyle(char** result) { Give(result, Dialogs().font.style); }
// Whole points only, the fraction being dropped: 105 tenths give 10.
std::int32_t GetDialogFontSize() { return Dialogs().font.tenths / 10; }
std::int32_t GetDialogFontColor() { return static_cast<std::int32_t>(Dialogs().font.colour); }
std::int32_t GetDialogFontWeight() { return Dialogs().font.weight; }
std::int32_t GetDialogFontIsStrike() { return Dialogs().font.strikeOut ? 1 : 0; }
std::int32_t GetDialogFontIsBold() { return Dialogs().font.bold ? 1 : 0; }
std::int32_t GetDialogFontIsUnderline() { return Dialogs().font.underline ? 1 : 0; }
std::int32_t GetDialogFontIsItalic() { return Dialogs().font.italic ? 1 : 0; }

}  // namespace orv::cmd
