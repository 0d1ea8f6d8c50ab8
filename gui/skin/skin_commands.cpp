// The skin settings commands: each forwards to the window's skin settings; a handle that names no
// window does nothing and reads 0. 16-bit values are returned zero-extended.

#include "gen/commands/skin.h"
#include "gui/skin/skin_settings.h"
#include "gui/skin/window_skin.h"
#include "gui/windows/objects/command_access.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// The handle is the pointer's own bits and is not checked here, so it must name a live image; 0
// becomes null.
WinImage* ImageOf(std::uintptr_t image) { return reinterpret_cast<WinImage*>(image); }
// The reverse of ImageOf: a null image becomes 0, and the caller gets no ownership from the cast.
std::uintptr_t HandleOf(const WinImage* image) { return reinterpret_cast<std::uintptr_t>(image); }
// Keeps the 32 bits as they are, so -1 becomes 0xFFFFFFFF and Int turns it back into -1.
platform::win::COLORREF Colour(std::int32_t value) { return static_cast<platform::win::COLORREF>(value); }
std::int32_t Int(platform::win::COLORREF value) { return static_cast<std::int32_t>(value); }

}  // namespace

void CopyWindowSettingsXP(std::uintptr_t window, std::uintptr_t source) {
    // The source is looked up before the target is touched, so an unknown source leaves the
    // target's skin as it was.
    const CQuonWnd* from = WindowFromHandle(source);
    if (from == nullptr) return;
    // The callback captures locals and parameters by reference, here and in the commands below, so
    // it must have run by the time the command returns; it must not be stored for later.
    ChangeWindow(window, [&](CQuonWnd& w) { CopyWindowSkin(w, *from); });
}

void SetCapButtImgXP(std::uintptr_t window, std::int32_t button, std::uintptr_t image, std::int32_t row) {
    // The row comes last in the command and in the call alike. Button and row are both plain
    // integers, so swapping them would still compile.
    ChangeWindow(window, [&](CQuonWnd& w) { SetCapButtImg(w, button, ImageOf(image), row); });
}
std::uintptr_t GetCapButtImgXP(std::uintptr_t window, std::int32_t button, std::int32_t row) {
    // A result of 0 can mean an unknown window or a slot without an image; the caller cannot tell
    // these apart.
    return ReadWindow(window, [&](CQuonWnd& w) { return HandleOf(GetCapButtImg(w, button, row)); });
}
void SetCapButtImgMaskXP(std::uintptr_t window, std::int32_t button, std::int32_t colour, std::int32_t row) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetCapButtImgMask(w, button, Colour(colour), row); });
}
void ClearCapButtImgMaskXP(std::uintptr_t window, std::int32_t button, std::int32_t row) {
    ChangeWindow(window, [&](CQuonWnd& w) { ClearCapButtImgMask(w, button, row); });
}
std::int32_t GetCapButtImgMaskXP(std::uintptr_t window, std::int32_t button, std::int32_t row) {
    // 0 is also the colour black, so a reading of 0 does not prove that the handle was wrong.
    return ReadWindow(window, [&](CQuonWnd& w) { return Int(GetCapButtImgMask(w, button, row)); });
}

void SetPartFlagsXP(std::uintptr_t window, std::int32_t part, std::int32_t flags, std::int32_t state) {
    // Part, flags and state share one type and are forwarded without a range check here; the order
    // is the only thing that keeps them apart.
    ChangeWindow(window, [&](CQuonWnd& w) { SetPartFlags(w, part, flags, state); });
}
void SetPartImgXP(std::uintptr_t window, std::int32_t part, std::uintptr_t image, std::int32_t state) {
    // The raw image pointer is handed on without taking a reference here, so any rule on its
    // lifetime belongs to SetPartImg.
    ChangeWindow(window, [&](CQuonWnd& w) { SetPartImg(w, part, ImageOf(image), state); });
}
void SetPartImgModeXP(std::uintptr_t window, std::int32_t part, std::int32_t mode, std::int32_t state) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetPartImgMode(w, part, mode, state); });
}
void SetPartImgMaskXP(std::uintptr_t window, std::int32_t part, std::int32_t colour, std::int32_t state) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetPartImgMask(w, part, Colour(colour), state); });
}
void ClearPartImgMaskXP(std::uintptr_t window, std::int32_t part, std::int32_t state) {
    ChangeWindow(window, [&](CQuonWnd& w) { ClearPartImgMask(w, part, state); });
}
void SetPartGradXP(std::uintptr_t window, std::int32_t part, std::int32_t colour1, std::int32_t colour2,
                   std::int32_t state) {
    // The order of the colours matters, as swapping them would turn the gradient round.
    ChangeWindow(window, [&](CQuonWnd& w) { SetPartGrad(w, part, Colour(colour1), Colour(colour2), state); });
}
void SetPartGradModeXP(std::uintptr_t window, std::int32_t part, std::int32_t mode, std::int32_t state) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetPartGradMode(w, part, mode, state); });
}
void SetPartColorXP(std::uintptr_t window, std::int32_t part, std::int32_t colour, std::int32_t state) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetPartColor(w, part, Colour(colour), state); });
}

std::int32_t GetPartFlagsXP(std::uintptr_t window, std::int32_t part, std::int32_t state) {
    // The braces allow only a conversion that loses nothing, so a getter with a wider result would
    // fail to compile instead of being cut. An unsigned 16-bit 0xFFFF widens to 65535, not -1.
    return ReadWindow(window, [&](CQuonWnd& w) { return std::int32_t{GetPartFlags(w, part, state)}; });
}
std::uintptr_t GetPartImgXP(std::uintptr_t window, std::int32_t part, std::int32_t state) {
    return ReadWindow(window, [&](CQuonWnd& w) { return HandleOf(GetPartImg(w, part, state)); });
}
std::int32_t GetPartImgModeXP(std::uintptr_t window, std::int32_t part, std::int32_t state) {
    return ReadWindow(window, [&](CQuonWnd& w) { return std::int32_t{GetPartImgMode(w, part, state)}; });
}
std::int32_t GetPartImgMaskXP(std::uintptr_t window, std::int32_t part, std::int32_t state) {
    return ReadWindow(window, [&](CQuonWnd& w) { return Int(GetPartImgMask(w, part, state)); });
}
std::int32_t GetPartGradXP(std::uintptr_t window, std::int32_t part, std::int32_t which, std::int32_t state) {
    // `which` is passed on unchecked, so GetPartGrad decides what an index outside its colours
    // reads as.
    return ReadWindow(window, [&](CQuonWnd& w) { return Int(GetPartGrad(w, part, which, state)); });
}
std::int32_t GetPartGradModeXP(std::uintptr_t window, std::int32_t part, std::int32_t state) {
    return ReadWindow(window, [&](CQuonWnd& w) { return std::int32_t{GetPartGradMode(w, part, state)}; });
}
std::int32_t GetPartColorXP(std::uintptr_t window, std::int32_t part, std::int32_t state) {
    return ReadWindow(window, [&](CQuonWnd& w) { return Int(GetPartColor(w, part, state)); });
}

}  // namespace orv::cmd
