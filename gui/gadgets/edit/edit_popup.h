#pragma once
// The right-click menu that every edit shows unless the program gives it another one or none:
// "Find", "Replace", a spacer, "Minimize" and "Maximize" under the item "Edit". Find and Replace
// open a find box on the host of the edit the menu was opened on, whose presses the built-in
// handler carries out on the edit clicked last.
#include <cstdint>

namespace orv::gui {

struct MenuItem;

// The root of the shared menu; null outside the GUI's life.
MenuItem*& EditPopupMenuRootCell();

// GUI start-up: makes the shared menu. GUI shutdown: kills it (every edit that showed it is left
// without a popup menu).
void CreateEditPopupMenu();
void DestroyEditPopupMenu();

// The item handlers.
void OnEditPopupFind(std::uintptr_t item);
void OnEditPopupReplace(std::uintptr_t item);
void OnEditPopupMinimize(std::uintptr_t item);
void OnEditPopupMaximize(std::uintptr_t item);

// The callback of the boxes the menu opens: the press of the box of the edit the menu was last
// opened on is carried out on the edit clicked last. A search without a match shows the notice
// "Text not found".
void OnEditFindReplace(std::uintptr_t window);

}  // namespace orv::gui
