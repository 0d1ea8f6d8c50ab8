#pragma once
// What text measuring asks of the 3D fonts, which are built on the GUI's fonts (a 3D font points its
// glyph table at itself): the width and height of a text from the font's glyph metrics. Each member
// starts as the fallback that describes "no 3D fonts": 0. The runtime fills the members once when
// it assembles the engine.
#include <cstdint>

namespace orv::gui {

struct CQuonFont;

struct FontPorts {
    // The width and height in pixels of the text in a 3D font.
    std::int32_t (*font3DTextWidth)(const CQuonFont& font,
                                    const char* text) = [](const CQuonFont&, const char*) -> std::int32_t { return 0; };
    std::int32_t (*font3DTextHeight)(const CQuonFont& font, const char* text) =
        [](const CQuonFont&, const char*) -> std::int32_t { return 0; };
};

const FontPorts& GetFontPorts();
// Installs the ports; FontPorts{} puts the fallbacks back.
void SetFontPorts(const FontPorts& ports);

}  // namespace orv::gui
