/*
 * Keeps the GUI images in one intrusive list, converts them between bitmap, icon and cursor, and
 * measures and stretches their bitmap form. GetForm converts by saving to a temporary file and
 * loading it again, then parks the result in the source image's cachedForms, so the source's
 * destructor kills it. GetWidth and GetHeight go through GetForm, so asking an icon for its size
 * can write and read a file. The DIB copy is separate from the handle, so CaptureDib has to follow
 * a handle change.
 */
#include "gui/images/win_image.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/images/bitmap_pixels.h"
#include "gui/images/image_files.h"
#include "host/app/state/instance_folder.h"
#include "host/binding/live_records.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/icons.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Built on the first call, so an image may be constructed before any other setup has run.
IntrusiveList<WinImage>& ImageList() {
    static IntrusiveList<WinImage> list;
    return list;
}

const char* TempKind(ImageForm form) {
    switch (form) {
        case ImageForm::Bitmap:
            return "tempb";
        case ImageForm::Icon:
            return "tempi";
        case ImageForm::Cursor:
            return "tempc";
        default:
            return nullptr;
    }
}

}  // namespace

WinImage::WinImage() { AppendListNode(ImageList(), imageListNode, this); }

WinImage::~WinImage() {
    header.Release();
    transparentColors.clear();
    alphaColors.clear();
    // A cached form that is still held outlives this image as kill pending and goes at its own
    // last ReleaseRef.
    for (WinImage*& cached : cachedForms) {
        KillWinImageObject(cached);
        cached = nullptr;
    }
    if (handle != nullptr && (state & kImageSharedHandle) == 0) {
        if (form == ImageForm::Bitmap)
            win::DeleteObject(handle);
        else if (form == ImageForm::Icon || form == ImageForm::Cursor)
            win::DestroyIcon(static_cast<win::HICON>(handle));
    }
    handle = nullptr;
    UnlinkListNode(ImageList(), &imageListNode, false);
}

// A count of 0 alone destroys nothing: without a pending kill the image stays alive and can be
// used again.
void WinImage::ReleaseRef(WinImage* image) {
    if (image == nullptr) return;
    if (--image->useCount <= 0 && (image->state & kImageKillPending) != 0) delete image;
}

// With two uses held, this only sets the flag; the first ReleaseRef leaves one use and the second
// deletes the image.
void KillWinImageObject(WinImage* image) {
    if (image == nullptr) return;
    if (image->useCount <= 0)
        delete image;
    else
        image->state |= kImageKillPending;
}

void FreeAllWinImages() {
    auto& list = ImageList();
    // Every image goes, cached forms too (each is in the list itself): the links between them are
    // dropped first, so that no image reaches one already destroyed.
    for (auto* node = list.first; node != nullptr; node = node->next)
        for (WinImage*& cached : node->owner->cachedForms) cached = nullptr;
    while (list.first != nullptr) delete list.first->owner;
}

WinImage* WinImageFromHandle(std::uintptr_t handle) {
    return host::IsLiveRecord(handle, host::HandleType::Image) ? reinterpret_cast<WinImage*>(handle) : nullptr;
}

std::size_t WinImageCount() {
    std::size_t count = 0;
    for (auto* node = ImageList().first; node != nullptr; node = node->next) ++count;
    return count;
}

// The old copy is dropped first, so a bitmap that can't be read leaves an empty copy with offset 0
// instead of stale pixels.
void CaptureDib(WinImage* image) {
    image->dib.clear();
    image->bitsOffset = 0;
    const auto surface = win::GetBitmapSurface(image->Bitmap());
    if (surface == nullptr) return;
    image->dib = DibOfSurface(*surface);
    // A BMP file starts with a 14-byte file header and a 40-byte info header, which makes 54.
    if (!image->dib.empty()) image->bitsOffset = 54;
}

WinImage* GetForm(WinImage* image, ImageForm form) {
    if (image == nullptr) return nullptr;
    if (form == image->form) return image;
    const char* kind = TempKind(form);
    if (kind == nullptr) return nullptr;
    for (WinImage* cached : image->cachedForms)
        if (cached != nullptr && cached->form == form) return cached;
    // The free slot is found before the conversion, so a full cache costs no file work.
    WinImage** slot = std::find(std::begin(image->cachedForms), std::end(image->cachedForms), nullptr);
    if (slot == std::end(image->cachedForms)) return nullptr;
    std::string path;
    if (!host::MakeInstanceTempFile(path, kind, false)) return nullptr;
    SaveWinImageToFile(image, path.c_str(), nullptr);
    *slot = LoadWinImageFile(path.c_str());
    // The file goes whether or not the load worked. A null result leaves the slot free, so the
    // next request converts again.
    std::remove(path.c_str());
    return *slot;
}

namespace {

// One bad side replaces both: 0 x 20 gives 12 x 12. The mask wraps large sides, so 70000 reads as
// 4464.
win::SIZE BitmapFormSize(WinImage* image) {
    const WinImage* b = GetForm(image, ImageForm::Bitmap);
    const win::SIZE size = b != nullptr ? BitmapSize(b->Bitmap()) : win::SIZE{0, 0};
    if (size.cx <= 0 || size.cy <= 0) return win::SIZE{12, 12};
    return win::SIZE{size.cx & 0xFFFF, size.cy & 0xFFFF};
}

}  // namespace

std::int32_t GetWidth(WinImage* image) { return BitmapFormSize(image).cx; }
std::int32_t GetHeight(WinImage* image) { return BitmapFormSize(image).cy; }

void Resize(WinImage* image, std::int32_t width, std::int32_t height) {
    if (image == nullptr || image->handle == nullptr) return;
    WinImage* b = GetForm(image, ImageForm::Bitmap);
    // Only an image that is its own bitmap form is copied; other forms keep their handle.
    if (b == nullptr || b != image) return;
    const win::SIZE size = BitmapSize(image->Bitmap());
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The copy is made before the old bitmap is deleted, so a failed stretch leaves the image as
    // it was. A 64 x 32 image asked for 128 x -5 becomes 128 x 32.
    win::HBITMAP resized = StretchedCopy(image->Bitmap(), width != 0 ? width : size.cx, height != 0 ? height : size.cy);
    if (resized == nullptr) return;
    win::DeleteObject(image->handle);
    b->handle = resized;
    CaptureDib(b);
}

std::int32_t ColourCount(const std::vector<win::COLORREF>& list) { return static_cast<std::int32_t>(list.size()); }

void AddColour(std::vector<win::COLORREF>& list, win::COLORREF colour) { list.push_back(colour); }

// 0 is also the value of black, so a caller that must tell the two apart checks the index against
// ColourCount.
win::COLORREF GetColour(const std::vector<win::COLORREF>& list, std::int32_t index) {
    if (index < 0 || index >= ColourCount(list)) return 0;
    return list[static_cast<std::size_t>(index)];
}

// The result is one more than the index that GetColour and RemoveColour take: a match in the first
// entry gives 1.
std::int32_t FindColour(const std::vector<win::COLORREF>& list, win::COLORREF colour) {
    const auto found = std::find(list.begin(), list.end(), colour);
    return found != list.end() ? static_cast<std::int32_t>(found - list.begin()) + 1 : 0;
}

// Later entries move down by one, so positions found earlier beyond this index no longer hold.
void RemoveColour(std::vector<win::COLORREF>& list, std::int32_t index) {
    if (index < 0 || index >= ColourCount(list)) return;
    list.erase(list.begin() + index);
}

}  // namespace orv::gui
