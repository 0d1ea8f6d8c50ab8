#pragma once
// The runtime's GUI image: a bitmap, icon or cursor that windows, menus, skin parts, draw items,
// tray icons and the clipboard use. Beside its system handle it keeps a 24-bit DIB copy of its
// pixels (bitmap_pixels.h), two colour lists that decide which pixels an icon or cursor made from
// it leaves transparent (transparent colours) or lets the screen through while keeping their colour
// (alpha colours), a use count with a deferred kill, and up to three copies of itself converted
// into the other forms.
#include <cstdint>
#include <vector>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "platform/gdi/gdi_types.h"

namespace orv::gui {

enum class ImageForm : std::int32_t { None = 0, Bitmap = 1, Icon = 2, Cursor = 3 };

inline constexpr std::uint32_t kImageKillPending = 0x1;
inline constexpr std::uint32_t kImageSharedHandle = 0x2;  // the system's own handle: never destroyed here

struct WinImage {
    // Joins the engine-wide image list: no form, no handle, empty lists.
    WinImage();
    // Kills the cached forms, destroys the handle (unless shared) and leaves the image list.
    ~WinImage();
    WinImage(const WinImage&) = delete;
    WinImage& operator=(const WinImage&) = delete;

    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
    platform::win::HBITMAP Bitmap() const {
        return form == ImageForm::Bitmap ? static_cast<platform::win::HBITMAP>(handle) : nullptr;
    }
    platform::win::HICON Icon() const {
        return form == ImageForm::Icon || form == ImageForm::Cursor ? static_cast<platform::win::HICON>(handle)
                                                                    : nullptr;
    }

    void AddRef() { ++useCount; }
    // One use fewer; an image whose kill is pending is destroyed at its last release.
    static void ReleaseRef(WinImage* image);

    host::ObjectHeader header{host::HandleType::Image, this};
    WinImage* cachedForms[3] = {};
    std::uint32_t state = 0;
    ImageForm form = ImageForm::None;
    void* handle = nullptr;  // HBITMAP, or HICON for icons and cursors (a cursor is an icon with a hot spot)
    std::int32_t useCount = 0;
    std::vector<std::uint8_t> dib;  // the 24-bit DIB copy, or empty
    std::uint32_t bitsOffset = 0;   // where the rows start in a BMP file of the copy (54)
    std::vector<platform::win::COLORREF> transparentColors;
    std::vector<platform::win::COLORREF> alphaColors;
    ListNode<WinImage> imageListNode;
};

// Destroys an unheld image at once; a held one is marked kill pending. Null is ignored.
void KillWinImageObject(WinImage* image);
// Destroys every image in the list, held or not (GUI shutdown).
void FreeAllWinImages();
// The live image named by the handle, or null.
WinImage* WinImageFromHandle(std::uintptr_t handle);
std::size_t WinImageCount();

// Takes the bitmap's pixels as the image's DIB copy (empty when the bitmap cannot be read).
void CaptureDib(WinImage* image);

// The image itself when it has the form, else its cached copy in that form, made on first use
// through a temporary file of the form's kind; null when that fails or for another form.
WinImage* GetForm(WinImage* image, ImageForm form);

// Width and height of the bitmap form (as unsigned 16-bit values); 12 without one.
std::int32_t GetWidth(WinImage* image);
std::int32_t GetHeight(WinImage* image);
// Stretches a bitmap image to the size (negative sizes become 0; 0 keeps that side); the DIB copy
// is taken again. Images of other forms, and images without a handle, are not changed.
void Resize(WinImage* image, std::int32_t width, std::int32_t height);

// The colour lists: Get gives 0 past the end; Find gives the 1-based position of the first equal
// entry or 0; Remove takes out the entry at the 0-based index and ignores any index outside the list.
std::int32_t ColourCount(const std::vector<platform::win::COLORREF>& list);
void AddColour(std::vector<platform::win::COLORREF>& list, platform::win::COLORREF colour);
platform::win::COLORREF GetColour(const std::vector<platform::win::COLORREF>& list, std::int32_t index);
std::int32_t FindColour(const std::vector<platform::win::COLORREF>& list, platform::win::COLORREF colour);
void RemoveColour(std::vector<platform::win::COLORREF>& list, std::int32_t index);

}  // namespace orv::gui
