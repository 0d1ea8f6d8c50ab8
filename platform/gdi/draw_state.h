#pragma once
// DrawState: an image drawn in a visual state. Only what painting needs is drawn: a bitmap in its
// normal state.
#include "platform/gdi/gdi_types.h"

namespace orv::platform::win {

using DRAWSTATEPROC = BOOL (*)(HDC dc, LPARAM data, WPARAM moreData, int width, int height);

inline constexpr UINT DST_COMPLEX = 0x0000;
inline constexpr UINT DST_TEXT = 0x0001;
inline constexpr UINT DST_PREFIXTEXT = 0x0002;
inline constexpr UINT DST_ICON = 0x0003;
inline constexpr UINT DST_BITMAP = 0x0004;
inline constexpr UINT DSS_NORMAL = 0x0000;

// DST_BITMAP with DSS_NORMAL: the bitmap whose handle is `data` copied at its natural size to
// (x, y), cut to width x height (0 takes the bitmap's own width or height); the bitmap may be
// selected into a device context meanwhile. The brush and the callback are not used. False for a
// bad device context or bitmap, another image type or another state.
BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC callback, LPARAM data, WPARAM moreData, int x, int y, int width,
               int height, UINT flags);

}  // namespace orv::platform::win
