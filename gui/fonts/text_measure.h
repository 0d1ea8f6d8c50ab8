#pragma once
// Text extents in a font, in pixels: the width or height of the text measured with the font on
// the screen; a 3D font (one with a glyph table) answers with its own glyph metrics through the
// fonts' ports (gui/fonts/font_ports.h). An empty text, or a null font when there is no default font, gives 0; a null
// font means the default font.
#include <cstdint>

#include "gui/fonts/quon_font.h"

namespace orv::gui {

std::int32_t GetTextWidthInFont(const char* text, const CQuonFont* font);
std::int32_t GetTextHeightInFont(const char* text, const CQuonFont* font);

}  // namespace orv::gui
