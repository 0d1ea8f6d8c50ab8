#pragma once
// The one way windows are made: program windows, gadget hosts, DX windows and the hidden main
// window all come from a WindowCreationRecord through CreateQuonWindow.
#include <cstddef>
#include <cstdint>

namespace orv::gui {

class CQuonWnd;

// The window description that MakeWindowEx and the gadget creators take from the program. Field
// order as programs know it; the parent handle is pointer-sized, so the record is 48 bytes here.
struct WindowCreationRecord {
    std::int32_t x;  // left edge in the parent's client area, or on the screen
    std::int32_t y;  // top edge, likewise (below the parent's tool bar)
    std::int32_t width;
    std::int32_t height;
    std::int32_t colourDepth;  // DX windows: 32, else 16
    std::uintptr_t parent;     // window handle, 0 for a top-level window
    std::uint8_t visible;      // show the window after creation
    std::uint8_t centre;       // centre it after creation
    std::uint8_t popup;        // frameless, topmost popup with no parent
    std::uint8_t clientSize;   // x, y, width and height give the client area
    std::uint16_t styleWord;   // DX windows: bit 0 full screen (popups only); gadgets: control style bits
    std::uint8_t reserved[2];
    std::int32_t gadgetValue1;  // read by the splitter gadget
    std::int32_t gadgetValue2;
};
static_assert(sizeof(WindowCreationRecord) == 48);
static_assert(offsetof(WindowCreationRecord, parent) == 24);
static_assert(offsetof(WindowCreationRecord, visible) == 32);
static_assert(offsetof(WindowCreationRecord, styleWord) == 36);
static_assert(offsetof(WindowCreationRecord, gadgetValue1) == 40);

// Makes the window the record describes, or null: for a null record, without memory, for a parent
// that is not a live window, or when the window system refuses the window (nothing of it is left
// then). A popup record loses its parent and centre switches in the caller's record itself.
CQuonWnd* CreateQuonWindow(WindowCreationRecord* record);

// Record with x = y = 0, the given size, parent, centre and visible switches (their low bytes).
CQuonWnd* MakeWindowSimple(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t centre,
                           std::int32_t visible);

// Record with the given position, size and parent, shown unless hidden-at-creation is on, centred
// when centred-at-creation is on.
CQuonWnd* MakeWindowAt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uintptr_t parent);

}  // namespace orv::gui
