#pragma once
// Device contexts: memory device contexts over bitmaps, and the state every device context keeps
// (selected objects, colours, background mode, origins). Window and screen device contexts come
// from platform/win (GetDC, GetWindowDC, BeginPaint).
//
// Coordinates: a logical point (x, y) is the device point (x - window origin + viewport origin);
// only MM_TEXT is drawn (one logical unit is one pixel).
#include "platform/gdi/gdi_types.h"

namespace orv::platform::win {

// A memory device context holding the stock 1 x 1 bitmap (drawing into it has no visible effect
// until a bitmap is selected). `compatible` is accepted for any device context or null.
HDC CreateCompatibleDC(HDC compatible);
BOOL DeleteDC(HDC dc);  // memory device contexts; window ones go with ReleaseDC / EndPaint

// Selects a pen, brush, font or bitmap (memory device contexts only; a bitmap selected elsewhere
// is refused) and returns the one it replaces, or null on failure. Regions: SelectClipRgn.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

// Saves the state (selected objects, colours, modes, origins, position, clip region); returns the
// saved level (1 for the first), 0 on failure. RestoreDC(level) goes back to that level (a
// negative level counts back from the last); the levels above it are dropped.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);

COLORREF SetTextColor(HDC dc, COLORREF colour);  // the previous one, CLR_INVALID on failure
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);   // TRANSPARENT or OPAQUE; the previous one, 0 on failure
int SetMapMode(HDC dc, int mode);  // only MM_TEXT; 0 for any other (nothing changes)
int GetMapMode(HDC dc);

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);

// Device capabilities: 32 bits per pixel and 96 pixels per logical inch.
inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(HDC dc, int index);

// The 32-bit bitmap selected into a device context (memory ones), or null.
HBITMAP GetSelectedBitmap(HDC dc);

}  // namespace orv::platform::win
