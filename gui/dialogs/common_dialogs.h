#pragma once
// The colour, file and font dialogs as the commands run them. Every one is modal and owned by the
// window given (the class library's default owner for none). The input's down states are cleared
// after the colour and file dialogs (and for the colour dialog before it too).
#include <cstdint>
#include <optional>
#include <string>

namespace orv::gui {

class CQuonWnd;

// 1 with the chosen colour written through `colour` (when it is not null) on OK; 0 and nothing
// written otherwise. Records the outcome in the dialog state.
std::int32_t ShowColorDialog(std::uint32_t* colour, std::uint32_t initial, CQuonWnd* window);

// The open and save boxes: the chosen file's full path, empty when cancelled. The initial folder
// follows from the path (a file: its folder; nothing there: the folder it would be in; neither:
// the current directory); an empty path opens the current directory on a box's first use and
// lets the dialog choose after. The current directory is the same afterwards.
std::string ShowFileDialog(const char* title, const char* path, const char* filter, CQuonWnd* window);
std::string ShowSaveFileDialog(const char* title, const char* path, const char* filter, CQuonWnd* window);

// The folder box (owned by the window's system window, none for a null window): the chosen
// folder's whole path, however long; nothing when cancelled or when the path cannot be read or is
// empty. The current directory is the same afterwards.
std::optional<std::string> ShowFolderDialog(CQuonWnd* window);

// Empties the font answer, runs the font dialog and on OK fills the answer.
void ShowFontDialog(CQuonWnd* window);

}  // namespace orv::gui
