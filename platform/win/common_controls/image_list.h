#pragma once
// The system's image lists: numbered pictures of one size that controls draw (a tool bar's button
// images). Each picture is kept as an icon of the list's size, colour with mask, made from the icon
// given (stretched to the size); the list starts with room for `initial` pictures and grows by
// `grow` at a time.
#include "platform/gdi/gdi_types.h"
#include "platform/win/win_types.h"

namespace orv::platform::win {

struct ImageListRecord;
using HIMAGELIST = ImageListRecord*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR24 = 0x0018;

inline constexpr UINT ILD_NORMAL = 0x0000;

// A new empty list of pictures cx x cy; null for a size below 1 or a negative count.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
// Frees the list and its pictures; false for no list.
BOOL ImageList_Destroy(HIMAGELIST list);
// Puts a copy of the icon at the index, or (index -1) after the last picture; the picture's index,
// -1 for no list or icon or an index with no picture.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
// Takes the picture at the index out (the later ones move forward), or every picture for -1; false
// for no list or an index with no picture.
BOOL ImageList_Remove(HIMAGELIST list, int index);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Draws the picture with its top-left corner at (x, y), its mask letting the ground show through;
// false for no list, an index with no picture or a bad device context.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

}  // namespace orv::platform::win
