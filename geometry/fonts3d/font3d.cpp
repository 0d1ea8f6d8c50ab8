/*
 * Makes, saves and tears down 3D fonts. Each of the three creators first builds the GUI font part,
 * then fills the metrics and loads a glyph texture from an image file; a step that fails after the
 * font exists destroys it through Fail, and its destructor cleans up what was gathered so far.
 * Fonts link themselves into a shared list when constructed and leave it when destroyed. That list
 * lets ReleaseAllFont3DTextures strip files and textures from fonts that are still alive.
 */
#include "geometry/fonts3d/font3d.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/path_helpers.h"
#include "geometry/fonts3d/font_file_io.h"
#include "geometry/fonts3d/glyph_raster.h"
#include "geometry/textures/texture_records.h"
#include "gui/fonts/font_list.h"
#include "gui/images/image_files.h"
#include "gui/images/win_image.h"
#include "host/app/state/instance_folder.h"
#include "platform/gdi/drawing_objects.h"
#include "render/facade/windows/dx_window_record.h"

namespace orv::geometry {
namespace win = platform::win;
namespace {

// Hands out the cell by reference, so DefaultFont3D can fill it and the destructor can clear it.
CQuonFont3D*& DefaultCell() {
    static CQuonFont3D* font = nullptr;
    return font;
}

// A font that could not be finished goes (nothing holds it yet).
CQuonFont3D* Fail(CQuonFont3D* font) {
    gui::KillFontObject(font);
    return nullptr;
}

// A window image of 32-bit pixels (0x00RRGGBB), or null.
gui::WinImage* ImageOfPixels(std::int32_t size, const std::vector<std::uint32_t>& pixels) {
    win::HBITMAP bitmap = win::CreateBitmap(size, size, 1, 32, pixels.data());
    if (bitmap == nullptr) return nullptr;
    auto* image = new gui::WinImage();
    image->form = gui::ImageForm::Bitmap;
    image->handle = bitmap;
    // A non-null image does not prove that its pixels were captured, which is why SaveGlyphPng
    // also tests `dib` for being empty.
    gui::CaptureDib(image);
    return image;
}

// Saves the glyph image as a PNG file: a white image whose alpha is the glyphs' intensity, written
// through the window images with the glyph intensity as the mask.
bool SaveGlyphPng(const GlyphImage& glyphs, const std::string& path) {
    std::vector<std::uint32_t> white(glyphs.argb.size(), 0x00FFFFFFu), mask(glyphs.argb.size());
    for (std::size_t i = 0; i < glyphs.argb.size(); ++i) {
        const std::uint32_t a = glyphs.argb[i] >> 24;
        // Repeats the intensity in all three colour bytes to make a grey mask: alpha 0x80 becomes
        // 0x00808080.
        mask[i] = a << 16 | a << 8 | a;
    }
    gui::WinImage* image = ImageOfPixels(glyphs.size, white);
    gui::WinImage* alpha = ImageOfPixels(glyphs.size, mask);
    // The result covers the making of both images, not the write itself. RasteriseFont3D loads the
    // file back afterwards and gives up when that yields no texture.
    const bool made = image != nullptr && alpha != nullptr && !image->dib.empty() && !alpha->dib.empty();
    if (made) gui::SaveWinImageToFile(image, path.c_str(), alpha);
    gui::KillWinImageObject(image);
    gui::KillWinImageObject(alpha);
    return made;
}

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name: "a.b/c" has no extension and gives
    // empty text, while "a/Font.PNG" gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string type = path.substr(dot + 1);
    // The characters go through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

}  // namespace

IntrusiveList<CQuonFont3D>& Fonts3D() {
    static IntrusiveList<CQuonFont3D> list;
    return list;
}

CQuonFont3D::CQuonFont3D() : gui::CQuonFont(host::HandleType::Font3D), metrics(std::make_unique<Font3DMetrics>()) {
    glyphTable = this;
    ResetFont3DMetrics(*metrics);
    // Linking happens in the constructor, so even a font that is later given up is in the list,
    // and the destructor can unlink without a test.
    AppendListNode(Fonts3D(), font3DLink, this);
}

CQuonFont3D::~CQuonFont3D() {
    if (!tempImagePath.empty()) ::unlink(tempImagePath.c_str());
    if (glyphTexture != nullptr) ReleaseTextureHandle(glyphTexture);
    // Without this the cell would keep pointing at a destroyed font; once cleared, the next
    // DefaultFont3D call makes a new one.
    if (DefaultCell() == this) DefaultCell() = nullptr;
    UnlinkListNode(Fonts3D(), &font3DLink, false);
}

CQuonFont3D* RasteriseFont3D(const std::string& face, std::int32_t size, std::int32_t style, std::uint32_t colour) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    auto* font = new CQuonFont3D();
    if (!font->CreatePointFont(face, size, static_cast<std::uint16_t>(style), colour)) return Fail(font);
    GlyphImage glyphs;
    // Needs the system font that CreatePointFont has just made, and fills both the metrics and the
    // glyph pixels.
    if (!RasteriseFont3DGlyphs(font->systemFont, *font->metrics, glyphs)) return Fail(font);
    // The path goes straight into the font, so if saving or loading fails below, the destructor
    // removes the temp file.
    if (!host::MakeInstanceTempFile(font->tempImagePath, "png", false)) return Fail(font);
    if (!SaveGlyphPng(glyphs, font->tempImagePath)) return Fail(font);
    font->glyphTexture = LoadTextureHandle(font->tempImagePath.c_str(), kGlyphTextureFlags);
    if (font->glyphTexture == nullptr) return Fail(font);
    font->imageType = "png";
    return font;
}

CQuonFont3D* LoadImageFont3D(const std::string& file, std::int32_t width, std::int32_t height) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    auto* font = new CQuonFont3D();
    // The glyphs come from the image; this fixed font only gives the GUI part a system font to
    // work with.
    if (!font->CreatePointFont("Arial", 12, 0, 0)) return Fail(font);
    std::string path = file;
    MakeAbsolutePath(path);
    font->glyphTexture = LoadTextureHandle(path.c_str(), kGlyphTextureFlags);
    if (font->glyphTexture == nullptr) return Fail(font);
    // Kept apart from `tempImagePath` because the destructor deletes that one, and this file
    // belongs to the program.
    font->imagePath = path;
    font->imageType = LowerExtension(path);
    Font3DMetrics& m = *font->metrics;
    const TextureImage& image = *font->glyphTexture->record->image;
    m.textureWidth = static_cast<std::uint16_t>(image.width);
    m.textureHeight = static_cast<std::uint16_t>(image.height);
    m.fontWidth = static_cast<std::uint16_t>(width);
    m.fontHeight = static_cast<std::uint16_t>(height);
    // Must follow the four assignments above, since the derived values are worked out from the
    // block as it stands.
    RecomputeFont3DDerived(m);
    return font;
}

CQuonFont3D* LoadFont3DFile(const std::string& file) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    Font3DFileFields fields;
    std::string temp, error;
    if (!LoadFont3DFileImage(file, fields, temp, error)) return nullptr;
    auto* font = new CQuonFont3D();
    font->tempImagePath = temp;  // deleted with the font from here on
    if (!font->CreatePointFont(fields.face, fields.pointSize, static_cast<std::uint16_t>(fields.style), fields.colour))
        return Fail(font);
    // Takes over the block read from the file and frees the one the constructor made.
    font->metrics = std::move(fields.metrics);
    font->imageType = fields.imageType;
    font->glyphTexture = LoadTextureHandle(temp.c_str(), kGlyphTextureFlags);
    if (font->glyphTexture == nullptr) return Fail(font);
    return font;
}

bool SaveFont3DFile(const CQuonFont3D& font, const std::string& file, bool imageOnly) {
    Font3DFileFields fields;
    fields.imageType = font.imageType;
    fields.face = font.name;
    fields.pointSize = font.size;
    // The pending-kill bit is run-time state of this font object; written to the file, it would
    // come back as part of the loaded font's style.
    fields.style = font.style & ~gui::kFontKillPending;
    fields.colour = font.colour;
    *fields.metrics = *font.metrics;
    const std::string& source = !font.tempImagePath.empty() ? font.tempImagePath : font.imagePath;
    return SaveFont3DFile(fields, source, file, imageOnly);
}

CQuonFont3D* DefaultFont3D() {
    // A failed attempt leaves the cell null, so the next call tries again.
    if (DefaultCell() == nullptr) DefaultCell() = RasteriseFont3D("Arial", 12, 1, 0xFFFFFF);
    return DefaultCell();
}

CQuonFont3D* CurrentDefaultFont3D() { return DefaultCell(); }

void ReleaseAllFont3DTextures() {
    // Runs before the loop, so a default font destroyed here has already left the list. One that
    // is still in use stays listed and is stripped like the others.
    gui::KillFontObject(DefaultCell());
    for (auto* node = Fonts3D().first; node != nullptr; node = node->next) {
        auto* font = node->owner;
        if (!font->tempImagePath.empty()) ::unlink(font->tempImagePath.c_str());
        // Emptying the path and nulling the texture keeps the destructor from deleting the file or
        // releasing the texture a second time.
        font->tempImagePath.clear();
        if (font->glyphTexture != nullptr) ReleaseTextureHandle(font->glyphTexture);
        font->glyphTexture = nullptr;
    }
}

}  // namespace orv::geometry
