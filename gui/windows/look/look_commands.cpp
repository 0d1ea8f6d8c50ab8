// The window look commands: icon, title, title font, name, background, skin switch, system
// buttons, cursor and painting suspension. Each forwards to the window; a handle that names no
// window does nothing and reads 0 (a text command then writes no text).

#include <algorithm>
#include <cstring>

#include "base/engine_memory.h"
#include "gen/commands/windows.h"
#include "gui/fonts/quon_font.h"
#include "gui/windows/look/window_images.h"
#include "gui/windows/look/window_redraw.h"
#include "gui/windows/look/window_skin_switch.h"
#include "gui/windows/look/window_title.h"
#include "gui/windows/objects/command_access.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Texts that the window keeps are handed out in blocks of this size.
constexpr std::size_t kTextBlock = 256;

// A block of at least `size` bytes from the runtime's heap holding the text, stored in the cell;
// the cell stays as it is when the block cannot be had.
void GiveBlock(char** result, const std::string& text, std::size_t size) {
    // Without a cell to write to there is nobody to own a block, so none is allocated.
    if (result == nullptr) return;
    // The text's length wins over the requested size, with one byte more for the terminator: asked
    // for 256, a 10-character text gets 256 bytes and a 300-character one 301; asked for 0, the 10
    // characters get 11.
    size = std::max(size, text.size() + 1);
    auto* block = static_cast<char*>(AllocEngineMemory(size));
    if (block == nullptr) return;
    // The copy below takes the text without its terminator, so this zeroing is what ends the
    // string.
    std::memset(block, 0, size);
    std::memcpy(block, text.data(), text.size());
    *result = block;
}

// A handle is the pointer's own bits, so a null pointer reads as 0, the same answer as for a
// missing window.
template <class T>
std::uintptr_t HandleOf(const T* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

// Handle 0 becomes null, which the setters take as a request to remove the image.
WinImage* ImageOf(std::uintptr_t image) { return reinterpret_cast<WinImage*>(image); }

}  // namespace

void SetWindowIcon(std::uintptr_t window, std::uintptr_t image) {
    // The gui:: prefix picks the window layer's function over the command of the same name.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowIcon(w, ImageOf(image)); });
}
std::uintptr_t GetWindowIcon(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return HandleOf(w.iconImage); });
}

void SetWindowTitle(std::uintptr_t window, const char* text) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowTitle(w, text); });
}
void GetWindowTitle(char** result, std::uintptr_t window) {
    // The text leaves through the cell and the lambda returns nothing, so this getter goes through
    // ChangeWindow; ReadWindow needs a value to return.
    ChangeWindow(window, [&](CQuonWnd& w) {
        const std::optional<std::string> title = GetWindowTitleText(w);
        // An empty caption gives no title and leaves the cell untouched, while an empty kept text
        // still gives a one-byte block. A caption of up to 253 characters fits the 256 bytes with
        // its terminator.
        if (title) GiveBlock(result, *title, TitleFromCaption(w) ? kTextBlock : 0);
    });
}
void SetWindowTitleFont(std::uintptr_t window, std::uintptr_t font) {
    // Font 0 becomes null and takes the title font away.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowTitleFont(w, reinterpret_cast<CQuonFont*>(font)); });
}
std::uintptr_t GetWindowTitleFont(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return HandleOf(w.titleFont); });
}

void SetWindowName(std::uintptr_t window, const char* text) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowName(w, text); });
}
void GetWindowName(char** result, std::uintptr_t window) {
    // SetWindowName cuts names to 255 characters, so name and terminator fit the block exactly at
    // the limit. An empty name still yields a zeroed block.
    ChangeWindow(window, [&](CQuonWnd& w) { GiveBlock(result, w.name, kTextBlock); });
}

void SetWindowBackgroundColor(std::uintptr_t window, std::int32_t colour) {
    // The cast keeps all 32 bits: -1 is stored as 0xFFFFFFFF and the getter returns -1 again.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowBackgroundColor(w, static_cast<std::uint32_t>(colour)); });
}
std::int32_t GetWindowBackgroundColor(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return static_cast<std::int32_t>(w.backgroundColour); });
}
void SetWindowBackgroundImage(std::uintptr_t window, std::uintptr_t image) {
    // The setter's false for a refused image is dropped here; a program can read the image back to
    // see whether it was taken.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowBackgroundImage(w, ImageOf(image)); });
}
std::uintptr_t GetWindowBackgroundImage(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return HandleOf(w.backgroundImage); });
}
void SetWindowBackgroundImageMode(std::uintptr_t window, std::int32_t mode) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowBackgroundImageMode(w, mode); });
}
// A 16-bit result, zero-extended.
std::int32_t GetWindowBackgroundImageMode(std::uintptr_t window) {
    // Going through the unsigned type stops sign extension: a mode set as -1 reads back as 65535.
    return ReadWindow(window,
                      [](CQuonWnd& w) { return std::int32_t{static_cast<std::uint16_t>(w.backgroundImageMode)}; });
}

void SetWindowIsXP(std::uintptr_t window, std::int32_t on) {
    // SwitchOn looks at the low byte alone, so 256 counts as off and 257 as on.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowIsXP(w, SwitchOn(on)); });
}
std::int32_t GetWindowIsXP(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(w.moreFlags & kWindowSkinOn); });
}

void SetWindowHasSysButtons(std::uintptr_t window, std::int32_t bits) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowHasSysButtons(w, bits); });
}
std::int32_t GetWindowHasSysButtons(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return gui::GetWindowHasSysButtons(w); });
}
void SetWindowHasSysMenu(std::uintptr_t window, std::int32_t on) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowHasSysMenu(w, SwitchOn(on)); });
}
std::int32_t GetWindowHasSysMenu(std::uintptr_t window) {
    // The system menu is one bit of the button set: with all three buttons, 7 & 1 gives 1; with
    // only the two boxes, 6 & 1 gives 0.
    return ReadWindow(window,
                      [](CQuonWnd& w) { return SwitchResult(gui::GetWindowHasSysButtons(w) & kSysMenuButton); });
}

void SetWindowCursor(std::uintptr_t window, std::uintptr_t image) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowCursor(w, ImageOf(image)); });
}
std::uintptr_t GetWindowCursor(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return HandleOf(w.cursorImage); });
}

void SetWindowRedraw(std::uintptr_t window, std::int32_t on) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowRedraw(w, SwitchOn(on)); });
}
std::int32_t GetWindowRedraw(std::uintptr_t window) {
    // A missing window reads 0 here, the same as one whose painting is suspended.
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(gui::GetWindowRedraw(w)); });
}

}  // namespace orv::cmd
