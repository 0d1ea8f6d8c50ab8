#pragma once
// The basic types of the window system: integer widths, handles, points, rectangles and the
// message record, under the names the window procedures of the runtime use.
#include <cstdint>

namespace orv::platform::win {

using BOOL = int;  // nonzero for true; an int, not bool, since GetMessage answers -1 for an error
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using ATOM = std::uint16_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Handles. Each is a distinct pointer type to an object that only the window system sees, so that
// a window handle cannot be passed where an instance handle is expected. A window handle's value is
// a number that the window system never reuses, so a stale handle never names a later window.
struct WindowObject;
struct InstanceObject;
struct MenuObject;
struct IconObject;
struct CursorObject;
struct BrushObject;
struct RegionObject;
struct DeviceContextObject;
struct BitmapObject;
struct PenObject;
struct FontObject;
using HWND = WindowObject*;
using HINSTANCE = InstanceObject*;
using HMENU = MenuObject*;
using HICON = IconObject*;
using HCURSOR = CursorObject*;
using HBRUSH = BrushObject*;
using HRGN = RegionObject*;        // like window handles: looked up in a table, never reused, never read through
using HDC = DeviceContextObject*;  // drawing objects: looked up in the canvas's table before use
using HBITMAP = BitmapObject*;
using HPEN = PenObject*;
using HFONT = FontObject*;
using HGDIOBJ = void*;   // any drawing object (DeleteObject)
using COLORREF = DWORD;  // 0x00BBGGRR

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct POINT {
    LONG x;
    LONG y;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
    friend bool operator==(const RECT&, const RECT&) = default;
};

// A rectangle's width and height: right less left and bottom less top (negative for a reversed
// rectangle, as the fields say).
constexpr LONG RectWidth(const RECT& rect) { return rect.right - rect.left; }
constexpr LONG RectHeight(const RECT& rect) { return rect.bottom - rect.top; }

struct SIZE {
    LONG cx;
    LONG cy;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // engine clock when the message was posted or synthesised
    POINT pt;    // cursor position then (no cursor yet: 0, 0)
};

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) {
    return static_cast<LPARAM>(static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>(static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

// A class name given as an atom instead of a text: the atom in the low 16 bits of the pointer.
inline const char* MAKEINTATOM(ATOM atom) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(atom)); }
inline bool IS_INTATOM(const char* name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// A resource (icon, cursor) named by a number instead of a text: the number in the low 16 bits of
// the pointer.
inline const char* MAKEINTRESOURCE(WORD id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)); }

}  // namespace orv::platform::win
