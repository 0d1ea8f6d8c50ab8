// The window image commands: each finds its image by handle (a dead handle does nothing and reads 0)
// and forwards to the image's operations.

#include "gen/commands/images.h"
#include "gui/images/image_files.h"
#include "gui/images/win_image.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Turns a failed make or load into handle 0, so the commands need no null test of their own.
std::uintptr_t HandleOf(const WinImage* image) { return image != nullptr ? image->Handle() : 0; }

// The action receives a reference and runs only after the lookup has succeeded, so the lambdas
// below use the image without testing it.
template <typename Act>
void WithImage(std::uintptr_t handle, Act act) {
    if (WinImage* image = WinImageFromHandle(handle)) act(*image);
}

// The 0 for a dead handle can't be told from a real 0, such as the count of an empty colour list.
template <typename Read>
std::int32_t ReadImage(std::uintptr_t handle, Read read) {
    WinImage* image = WinImageFromHandle(handle);
    return image != nullptr ? read(*image) : 0;
}

}  // namespace

std::uintptr_t MakeWinImage(std::int32_t width, std::int32_t height) {
    return HandleOf(MakeWinImageObject(width, height));
}

std::uintptr_t LoadWinImage(const char* path) { return HandleOf(LoadWinImageFile(path)); }

std::uintptr_t LoadWinSysCursor(std::int32_t code) { return HandleOf(LoadSystemCursorImage(code)); }

// The two handles are treated differently: a dead image handle stops the save, while a mask handle
// that finds no image passes null and the image is saved without a mask.
void SaveWinImage(std::uintptr_t image, const char* path, std::uintptr_t mask) {
    WithImage(image, [&](WinImage& found) { SaveWinImageToFile(&found, path, WinImageFromHandle(mask)); });
}

std::int32_t GetWinImageTransparentColorCount(std::uintptr_t image) {
    return ReadImage(image, [](WinImage& i) { return ColourCount(i.transparentColors); });
}
// Script values are signed and the colour lists unsigned; the cast keeps the 32 bits, and
// GetWinImageTransparentColor casts them back.
void AddWinImageTransparentColor(std::uintptr_t image, std::int32_t colour) {
    WithImage(image, [&](WinImage& i) { AddColour(i.transparentColors, static_cast<std::uint32_t>(colour)); });
}
std::int32_t GetWinImageTransparentColor(std::uintptr_t image, std::int32_t index) {
    return ReadImage(image,
                     [&](WinImage& i) { return static_cast<std::int32_t>(GetColour(i.transparentColors, index)); });
}
std::int32_t FindWinImageTransparentColor(std::uintptr_t image, std::int32_t colour) {
    return ReadImage(image,
                     [&](WinImage& i) { return FindColour(i.transparentColors, static_cast<std::uint32_t>(colour)); });
}
// Takes a position in the list and not a colour; FindWinImageTransparentColor gives the position
// for a colour.
void RemoveWinImageTransparentColor(std::uintptr_t image, std::int32_t index) {
    WithImage(image, [&](WinImage& i) { RemoveColour(i.transparentColors, index); });
}

// The alpha commands mirror the transparent ones through the same helpers, but work on a separate
// list. Adding a colour here leaves the transparent list as it was, and the icon writer treats the
// two differently.
std::int32_t GetWinImageAlphaColorCount(std::uintptr_t image) {
    return ReadImage(image, [](WinImage& i) { return ColourCount(i.alphaColors); });
}
void AddWinImageAlphaColor(std::uintptr_t image, std::int32_t colour) {
    WithImage(image, [&](WinImage& i) { AddColour(i.alphaColors, static_cast<std::uint32_t>(colour)); });
}
std::int32_t GetWinImageAlphaColor(std::uintptr_t image, std::int32_t index) {
    return ReadImage(image, [&](WinImage& i) { return static_cast<std::int32_t>(GetColour(i.alphaColors, index)); });
}
std::int32_t FindWinImageAlphaColor(std::uintptr_t image, std::int32_t colour) {
    return ReadImage(image, [&](WinImage& i) { return FindColour(i.alphaColors, static_cast<std::uint32_t>(colour)); });
}
void RemoveWinImageAlphaColor(std::uintptr_t image, std::int32_t index) {
    WithImage(image, [&](WinImage& i) { RemoveColour(i.alphaColors, index); });
}

// Passes the lookup's result on without the test in WithImage, so KillWinImageObject has to accept
// null for a dead handle.
void KillWinImage(std::uintptr_t image) { KillWinImageObject(WinImageFromHandle(image)); }

// Resize takes both sizes, so the current height is read and handed back: width 80 on a 40 x 30
// image asks for 80 x 30.
void SetWinImageWidth(std::uintptr_t image, std::int32_t width) {
    WithImage(image, [&](WinImage& i) { Resize(&i, width, GetHeight(&i)); });
}
void SetWinImageHeight(std::uintptr_t image, std::int32_t height) {
    WithImage(image, [&](WinImage& i) { Resize(&i, GetWidth(&i), height); });
}
// Changes both sides in one Resize; setting width and height by the two commands above resizes the
// image twice.
void SetWinImageSizes(std::uintptr_t image, std::int32_t width, std::int32_t height) {
    WithImage(image, [&](WinImage& i) { Resize(&i, width, height); });
}
// Reports the low 16 bits, the range in which MakeWinImageObject takes its sizes. A width of 65536
// would read as 0.
std::int32_t GetWinImageWidth(std::uintptr_t image) {
    return ReadImage(image, [](WinImage& i) { return GetWidth(&i) & 0xFFFF; });
}
std::int32_t GetWinImageHeight(std::uintptr_t image) {
    return ReadImage(image, [](WinImage& i) { return GetHeight(&i) & 0xFFFF; });
}

}  // namespace orv::cmd
