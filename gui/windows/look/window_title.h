#pragma once
// A window's caption text, the font the window procedure draws it in, and the program's name for the
// window. While a title font is set and the skin is off, the system caption stays empty and the
// text is kept aside for the window procedure to draw.
#include <optional>
#include <string>

namespace orv::gui {

class CQuonWnd;
struct CQuonFont;

// The longest caption GetWindowTitleText reads, and the longest name kept.
inline constexpr int kTitleReadLimit = 253;
inline constexpr std::size_t kWindowNameLimit = 255;

// Skin on: the system caption only. Skin off: the system caption unless a title font is set, and
// the text is kept aside in every case.
void SetWindowTitle(CQuonWnd& window, const char* text);
// Skin on, or no title font: the system caption (at most 253 characters), nothing when it is empty.
// Otherwise the text kept aside.
std::optional<std::string> GetWindowTitleText(const CQuonWnd& window);
// Whether the title comes from the system caption (a 256-byte result block) rather than the kept text.
bool TitleFromCaption(const CQuonWnd& window);

// The window keeps a use of the new font and gives back the old one's; skin off: the system caption
// empties with a font and takes the kept text back without one. The frame is drawn again.
void SetWindowTitleFont(CQuonWnd& window, CQuonFont* font);

// Keeps the first 255 characters.
void SetWindowName(CQuonWnd& window, const char* text);

}  // namespace orv::gui
