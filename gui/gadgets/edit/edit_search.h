#pragma once
// The search through an edit's text that the popup menu's find box and SearchEditText use.
#include <cstdint>

namespace orv::gui {

// Search flags.
inline constexpr std::int32_t kSearchIgnoreCase = 0x1;  // ASCII 'A'..'Z' compare as 'a'..'z'
inline constexpr std::int32_t kSearchWholeWord = 0x2;   // bytes up to 0x20 (signed, so 0x80..0xFF too) part words
inline constexpr std::int32_t kSearchBackwards = 0x4;
inline constexpr std::int32_t kSearchWrap = 0x8;      // wrap round once
inline constexpr std::int32_t kSearchWrapped = 0x10;  // only the start line, within the wrapped pass's limits

// The position of the first match of the text from `start` (a start past the end, compared
// unsigned, is the end) line by line in the direction the flags say; -1 for no match, an empty text
// or a window that hosts no edit. Forwards a match begins at or after start; backwards at or before
// it; the wrapped pass searches the rest of the text up to start.
std::int32_t FindTextInEdit(std::uintptr_t window, const char* text, std::int32_t start, std::int32_t flags);

}  // namespace orv::gui
