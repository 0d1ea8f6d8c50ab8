/*
 * Turns image files into WinImage objects and back, with the path's extension choosing the route.
 * BMP is the meeting point: kit formats are converted to or from a temporary BMP, and a new blank
 * image is written as one and loaded again. The file loaders leave a GDI handle and a DIB copy in
 * the image, and writing a BMP needs just that copy. A load counts as successful when the image
 * has a handle, so the loaders set it after everything that can fail. System cursors skip the
 * files and carry a shared handle without a DIB copy.
 */
#include "gui/images/image_files.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/path_helpers.h"
#include "gui/images/bitmap_pixels.h"
#include "host/app/state/instance_folder.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/icons.h"
#include "platform/images/kit/image_kit.h"
#include "platform/images/readers/image_reader.h"
#include "platform/images/writers/image_writer.h"
#include "platform/win/input/cursor.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;
namespace images = platform::images;

namespace {

enum class FileKind { None, Bitmap, Icon, Cursor, Kit };

// kitType is the format number handed to the image kit. It is read only for FileKind::Kit; the
// temporary BMP files pass 1 directly, the number listed for "bmp".
struct KindOf {
    FileKind kind;
    std::int32_t kitType;
};

// The comparisons are exact and in lower case, so they rely on GetPathExtension to deliver the
// extension without its dot and lower-cased.
KindOf KindOfPath(const char* path) {
    std::string ext;
    GetPathExtension(ext, path);
    if (ext == "bmp" || ext == "tempb") return {FileKind::Bitmap, 1};
    if (ext == "ico" || ext == "tempi") return {FileKind::Icon, 2};
    if (ext == "cur" || ext == "tempc") return {FileKind::Cursor, 3};
    if (ext == "gif") return {FileKind::Kit, 4};
    if (ext == "jpg" || ext == "jpeg" || ext == "jif") return {FileKind::Kit, 5};
    if (ext == "png") return {FileKind::Kit, 6};
    if (ext == "tga") return {FileKind::Kit, 7};
    if (ext == "pcx") return {FileKind::Kit, 8};
    return {FileKind::None, 0};
}

// A temporary file of the kit's transfer kind, removed at the end of the scope.
class TransferFile {
 public:
    // When no file could be made, made_ stays false and the destructor removes nothing. Users must
    // test made() before they use the path.
    TransferFile() { made_ = host::MakeInstanceTempFile(path_, "_itmp", false); }
    ~TransferFile() {
        if (made_) std::remove(path_.c_str());
    }
    // A copy would hold the same path, and the first of the two to be destroyed would remove the
    // file under the other.
    TransferFile(const TransferFile&) = delete;
    TransferFile& operator=(const TransferFile&) = delete;
    bool made() const { return made_; }
    const char* path() const { return path_.c_str(); }

 private:
    std::string path_;
    bool made_ = false;
};

// The kit reads the source, writes it as BMP to the transfer file, and LoadBitmapFile takes over
// from there. The result of the kit's save isn't tested here; a transfer file without a readable
// BMP makes LoadBitmapFile return false. The transfer file has to outlive that call.
bool LoadKitImageFile(WinImage* image, const char* path, std::int32_t type) {
    TransferFile transfer;
    if (!transfer.made()) return false;
    images::KitImage* kit = images::LoadImageFile(path, type);
    if (kit == nullptr) return false;
    images::SaveImageFile(kit, nullptr, transfer.path(), 1);
    images::DeleteImage(kit);
    return LoadBitmapFile(image, transfer.path());
}

void SaveKitImageFile(WinImage* image, const char* path, std::int32_t type, WinImage* mask) {
    TransferFile imageFile, maskFile;
    if (!imageFile.made() || !WriteBmpFile(image, imageFile.path())) return;
    // The mask is optional at each step: if its file can't be made or written, the image is still
    // saved, without it.
    const bool masked = mask != nullptr && maskFile.made() && WriteBmpFile(mask, maskFile.path());
    images::KitImage* kit = images::LoadImageFile(imageFile.path(), 1);
    images::KitImage* kitMask = masked ? images::LoadImageFile(maskFile.path(), 1) : nullptr;
    if (kit != nullptr) images::SaveImageFile(kit, kitMask, path, type);
    images::DeleteImage(kit);
    images::DeleteImage(kitMask);
}

// Packs the bytes blue, green, red, alpha into one word: 10 20 30 FF (hex) becomes 0xFF302010 with
// keepAlpha and 0x00302010 without. It needs a BGRA picture with at least one level, which
// ReadPicture has checked.
win::Surface SurfaceOfPicture(const images::Image& picture, bool keepAlpha) {
    win::Surface surface(picture.info.width, picture.info.height);
    const std::vector<std::uint8_t>& bgra = picture.levels.front();
    for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
        std::uint32_t p = static_cast<std::uint32_t>(bgra[i * 4 + 2]) << 16 |
                          static_cast<std::uint32_t>(bgra[i * 4 + 1]) << 8 | bgra[i * 4];
        if (keepAlpha) p |= static_cast<std::uint32_t>(bgra[i * 4 + 3]) << 24;
        surface.pixels[i] = p;
    }
    return surface;
}

// Accepts a plain 2D BGRA picture with exactly one level and refuses everything else. The raw file
// bytes also go to the caller, because LoadIconFile reads the hot spot from them.
bool ReadPicture(const char* path, images::FileFormat format, images::Image* picture,
                 std::vector<std::uint8_t>* bytes) {
    std::string error;
    return images::ReadFileBytes(path, bytes, &error) && images::ReadImageAs(format, *bytes, picture, &error) &&
           picture->info.kind == images::ImageKind::k2D && picture->info.format == images::PixelFormat::kBgra8 &&
           picture->levels.size() == 1;
}

}  // namespace

bool LoadBitmapFile(WinImage* image, const char* path) {
    images::Image picture;
    std::vector<std::uint8_t> bytes;
    if (!ReadPicture(path, images::FileFormat::kBmp, &picture, &bytes)) return false;
    win::HBITMAP bitmap = BitmapOfSurface(SurfaceOfPicture(picture, false));
    if (bitmap == nullptr) return false;
    // The image is touched only once the bitmap exists, so a failed load leaves its handle as it
    // was. CaptureDib is given nothing but the image, so form and handle are set before it.
    image->form = ImageForm::Bitmap;
    image->handle = bitmap;
    CaptureDib(image);
    return true;
}

bool LoadIconFile(WinImage* image, const char* path, bool cursor) {
    images::Image picture;
    std::vector<std::uint8_t> bytes;
    if (!ReadPicture(path, images::FileFormat::kIco, &picture, &bytes)) return false;
    // The mask is white where the screen shows through (the colour there is combined with it).
    win::Surface colour = SurfaceOfPicture(picture, true), mask(colour.width, colour.height, 0);
    for (std::size_t i = 0; i < colour.pixels.size(); ++i) {
        // Only alpha 0 shows through; a half-transparent pixel of alpha 128 becomes fully opaque.
        // The test has to come before the next line, which clears the alpha.
        if ((colour.pixels[i] >> 24) == 0) mask.pixels[i] = 0x00FFFFFF;
        colour.pixels[i] &= 0x00FFFFFF;
    }
    win::HBITMAP colourBitmap = BitmapOfSurface(colour), maskBitmap = BitmapOfSurface(mask);
    win::ICONINFO info{};
    info.fIcon = cursor ? 0 : 1;
    // A cursor file's directory entry holds the hot spot where an icon's holds planes and bits.
    const bool cursorFile = bytes.size() >= 22 && bytes[2] == 2;
    if (cursor && cursorFile) {
        info.xHotspot = static_cast<win::DWORD>(bytes[10] | bytes[11] << 8);
        info.yHotspot = static_cast<win::DWORD>(bytes[12] | bytes[13] << 8);
    }
    info.hbmColor = colourBitmap;
    info.hbmMask = maskBitmap;
    win::HICON icon = win::CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it
    // succeeded.
    win::DeleteObject(colourBitmap);
    win::DeleteObject(maskBitmap);
    if (icon == nullptr) return false;
    image->form = cursor ? ImageForm::Cursor : ImageForm::Icon;
    image->handle = icon;
    image->dib = DibOfSurface(colour);
    // 54 is the 14-byte BMP file header plus the 40-byte info header. It counts from the start of
    // a file, although dib itself begins after the first 14 bytes.
    image->bitsOffset = image->dib.empty() ? 0 : 54;
    return true;
}

// Puts the 14-byte file header in front of the DIB copy: "BM", the file size, a zero word and the
// offset of the pixels. A DIB of 1000 bytes gives the size 1014, written as F6 03 00 00.
bool WriteBmpFile(const WinImage* image, const char* path) {
    if (image->dib.empty()) return false;
    const auto fileBytes = static_cast<std::uint32_t>(image->dib.size() + 14);
    std::vector<std::uint8_t> bytes = {'B', 'M'};
    for (const std::uint32_t word : {fileBytes, 0u, image->bitsOffset})
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    bytes.insert(bytes.end(), image->dib.begin(), image->dib.end());
    std::string error;
    return images::WriteFileBytes(path, bytes, &error);
}

// The loaders' return values are not used; the handle decides. Without one, the unique_ptr frees
// the half-filled image and the caller gets null, otherwise the caller owns the result.
WinImage* LoadWinImageFile(const char* path) {
    if (path == nullptr) return nullptr;
    const KindOf kind = KindOfPath(path);
    if (kind.kind == FileKind::None) return nullptr;
    std::string absolute = path;
    MakeAbsolutePath(absolute);
    auto image = std::make_unique<WinImage>();
    switch (kind.kind) {
        case FileKind::Bitmap:
            LoadBitmapFile(image.get(), absolute.c_str());
            break;
        case FileKind::Icon:
        case FileKind::Cursor:
            LoadIconFile(image.get(), absolute.c_str(), kind.kind == FileKind::Cursor);
            break;
        default:
            LoadKitImageFile(image.get(), absolute.c_str(), kind.kitType);
            break;
    }
    return image->handle != nullptr ? image.release() : nullptr;
}

void SaveWinImageToFile(WinImage* image, const char* path, WinImage* mask) {
    if (image == nullptr || path == nullptr) return;
    // A mask of another size is dropped and the save goes on without it. The bitmap and icon
    // writers take no mask at all.
    if (mask != nullptr && (GetWidth(mask) != GetWidth(image) || GetHeight(mask) != GetHeight(image))) mask = nullptr;
    const KindOf kind = KindOfPath(path);
    switch (kind.kind) {
        case FileKind::Bitmap:
            WriteBmpFile(image, path);
            break;
        case FileKind::Icon:
        case FileKind::Cursor:
            WriteIconFile(image, path);
            break;
        case FileKind::Kit:
            if (kind.kitType != 4) SaveKitImageFile(image, path, kind.kitType, mask);  // GIF files are not written
            break;
        case FileKind::None:
            break;
    }
}

WinImage* MakeWinImageObject(std::int32_t width, std::int32_t height) {
    // The cut to 16 bits comes before the zero test: 65536 becomes 0 and gives null, 65537 becomes
    // 1, and -1 becomes 65535.
    const auto w = static_cast<std::uint16_t>(width), h = static_cast<std::uint16_t>(height);
    if (w == 0 || h == 0) return nullptr;
    // A local carrier for the DIB with no GDI handle; the image returned is a separate object made
    // by the load.
    WinImage blank;
    blank.form = ImageForm::Bitmap;
    blank.dib = MakeDib(w, h);
    blank.bitsOffset = 54;
    std::string path;
    // The kind "tempb" matters, because LoadWinImageFile chooses the bitmap loader by the
    // extension.
    if (blank.dib.empty() || !host::MakeInstanceTempFile(path, "tempb", false)) return nullptr;
    WinImage* image = WriteBmpFile(&blank, path.c_str()) ? LoadWinImageFile(path.c_str()) : nullptr;
    // Reached after a failed write or load as well, so the temporary file doesn't stay behind.
    std::remove(path.c_str());
    return image;
}

WinImage* LoadSystemCursorImage(std::int32_t code) {
    static const struct {
        std::uint16_t code;
        const char* name;
    } kCursors[] = {{1, win::IDC_APPSTARTING}, {2, win::IDC_ARROW},       {4, win::IDC_CROSS},
                    {8, win::IDC_HAND},        {16, win::IDC_HELP},       {32, win::IDC_IBEAM},
                    {128, win::IDC_NO},        {512, win::IDC_SIZEALL},   {1024, win::IDC_SIZENESW},
                    {2048, win::IDC_SIZENS},   {4096, win::IDC_SIZENWSE}, {8192, win::IDC_SIZEWE},
                    {16384, win::IDC_UPARROW}, {32768, win::IDC_WAIT}};
    // Just the low 16 bits are compared, so 65538 also gives the arrow (2). The codes are single
    // bits but are not combined: 3 matches no entry.
    const auto wanted = static_cast<std::uint16_t>(code);
    for (const auto& entry : kCursors) {
        if (entry.code != wanted) continue;
        win::HCURSOR cursor = win::LoadCursor(nullptr, entry.name);
        if (cursor == nullptr) return nullptr;
        auto* image = new WinImage();
        image->form = ImageForm::Cursor;
        image->handle = cursor;
        // LoadCursor with a null instance returns a cursor owned by the system, which must not be
        // destroyed. This flag marks the handle as shared, so it has to be set before the image is
        // handed out.
        image->state |= kImageSharedHandle;
        return image;
    }
    return nullptr;
}

}  // namespace orv::gui
