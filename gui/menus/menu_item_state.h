#pragma once
// An item's text, image, enabled state, check mark, check style, auto-check mode, hit count and
// callback, and what a pick does. Commands that make no sense on a root, a separator or an item
// without parent do nothing there and read 0; check marks, their style and auto-check are for
// items inside a submenu only (not for the entries of the menu bar itself).
#include <cstdint>
#include <optional>
#include <string>

namespace orv::gui {

struct MenuItem;
struct WinImage;

// The entry's text (at most 255 characters); nothing for a root or an item in no menu.
std::optional<std::string> GetMenuItemText(const MenuItem& item);
void SetMenuItemText(MenuItem& item, const char* text);
// The image's bitmap form shown beside the entry with and without a check mark; null, or an image
// without a bitmap form, removes the bitmaps. The item holds one use of the image it shows.
void SetMenuItemImage(MenuItem& item, WinImage* image);
bool GetMenuItemActive(const MenuItem& item);
void SetMenuItemActive(MenuItem& item, bool on);
bool GetMenuItemAutoCheck(const MenuItem& item);
void SetMenuItemAutoCheck(MenuItem& item, bool on);
bool GetMenuItemCheck(const MenuItem& item);
void SetMenuItemCheck(MenuItem& item, bool on);
// 1 for a radio dot, 0 for a check mark.
std::int32_t GetMenuItemCheckStyle(const MenuItem& item);
void SetMenuItemCheckStyle(MenuItem& item, std::int32_t style);
// The picks since the last read; the count starts again at 0.
std::uint16_t TakeMenuItemHits(MenuItem& item);

// A pick of the item (the window procedure's WM_COMMAND): an auto-check item toggles its check
// mark, the hit count grows by one (wrapping at 16 bits) and the callback, when there is one and no
// other callback runs, is called with the item.
void RunMenuItemCommand(MenuItem& item);

}  // namespace orv::gui
