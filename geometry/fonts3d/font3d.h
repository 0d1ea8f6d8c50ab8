#pragma once
// The 3D font: a GUI font (a CQuonFont, whose glyph table points at the 3D font so that the GUI's
// text measuring uses its metrics) with a glyph texture and the metric block. It is made by
// rasterising a system font into a glyph image, from an image of equal cells, or from a font file;
// the glyph image of a rasterised or file font lives in a temp file of the run's temp folder that
// the font owns. Fonts are destroyed under the GUI font rules (use count, deferred kill); a text mesh
// holds a use.
#include <cstdint>
#include <memory>
#include <string>

#include "base/intrusive_list.h"
#include "geometry/fonts3d/font_metrics.h"
#include "gui/fonts/quon_font.h"

namespace orv::geometry {

struct TextureHandle;

// The glyph texture's load flags.
inline constexpr std::int32_t kGlyphTextureFlags = 193;

struct CQuonFont3D : gui::CQuonFont {
    // A font of handle type "3d font" in the 3D-font list, with a new font's metric block.
    CQuonFont3D();
    // Deletes the temp image file, releases the glyph texture, clears the default-font cell when it
    // was the default font and leaves the 3D-font list.
    ~CQuonFont3D() override;

    TextureHandle* glyphTexture = nullptr;
    std::string tempImagePath;  // owned: deleted with the font; empty for image fonts
    std::string imagePath;      // the program's image file (image fonts)
    std::string imageType;      // the glyph image file's extension, lower case
    std::unique_ptr<Font3DMetrics> metrics;
    ListNode<CQuonFont3D> font3DLink;
};

// Every 3D font in creation order.
IntrusiveList<CQuonFont3D>& Fonts3D();
// The font behind a GUI font with a glyph table, or null.
inline const CQuonFont3D* AsFont3D(const gui::CQuonFont& font) {
    return font.glyphTable != nullptr ? static_cast<const CQuonFont3D*>(font.glyphTable) : nullptr;
}

// LoadFont2D: the system font of the face, size, style and colour rasterised into a glyph image
// (saved as a PNG temp file, white with the glyphs as alpha) loaded as the glyph texture. Null
// without a DX window, when the system font cannot be made or measured, when the glyphs do not fit
// a 2048 x 2048 texture, or when the image cannot be saved or loaded.
CQuonFont3D* RasteriseFont3D(const std::string& face, std::int32_t size, std::int32_t style, std::uint32_t colour);
// LoadImageFont2D: the image file (made absolute) as the glyph texture, cells of the given size,
// character code n in cell n. Null without a DX window or when the image cannot be loaded.
CQuonFont3D* LoadImageFont3D(const std::string& file, std::int32_t width, std::int32_t height);
// LoadFileFont2D: a font file written by SaveFont3DFile. Null without a DX window or when the file
// is refused (nothing is left in the temp folder then).
CQuonFont3D* LoadFont3DFile(const std::string& file);
// SaveFont2D: the font file of the font, or with `imageOnly` just its glyph image file. The target
// is replaced only by a complete file; false (target unchanged) when the font has no image file.
bool SaveFont3DFile(const CQuonFont3D& font, const std::string& file, bool imageOnly);

// The default 3D font ("Arial", 12 points, bold, white), made on first need; null when it cannot be
// made.
CQuonFont3D* DefaultFont3D();
// The default 3D font when one exists, without making it.
CQuonFont3D* CurrentDefaultFont3D();

// The last DX window closed, or shutdown: the default 3D font is killed, and every 3D font loses its
// temp image file and its glyph texture (the fonts stay, without textures).
void ReleaseAllFont3DTextures();

}  // namespace orv::geometry
