#pragma once
// Faces for logical fonts: fontconfig picks the file ("Arial" resolves to Liberation Sans through
// fontconfig's metric aliases), FreeType loads it once and sizes it per use. Internal to
// platform/gdi; every function expects the canvas mutex to be held.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gdi/gdi_types.h"

namespace orv::platform::win::internal {

struct SizedFace {
    FT_Face face = nullptr;       // sized for the logical font; null when no face could be loaded
    bool emboldenGlyphs = false;  // bold asked for and the face found is not bold
    int ascent = 0;               // pixels above the baseline
    int descent = 0;              // pixels below it
};

// The face for the logical font, sized to its height (negative: character height in pixels;
// positive: cell height, ascent plus descent; 0: 16 pixels of cell height).
SizedFace FaceFor(const LOGFONT& font);

// The advance of one character (the text is taken byte by byte as Latin-1) in whole pixels.
int AdvanceOf(const SizedFace& face, unsigned char character);

}  // namespace orv::platform::win::internal
