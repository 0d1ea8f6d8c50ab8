#pragma once
// The colour dialog: 48 basic colours and 16 custom colours as swatches (a click chooses one), and
// in its full form the chosen colour's red, green and blue fields, its sample and "Add to Custom
// Colors", which puts the colour into the next custom slot (and the caller's array).
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr DWORD CC_RGBINIT = 0x1;
inline constexpr DWORD CC_FULLOPEN = 0x2;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x4;

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;      // in: the initial colour with CC_RGBINIT; out: the chosen colour
    COLORREF* lpCustColors;  // 16 custom colours, read and written; may be null
    DWORD Flags;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};

// Runs the dialog modally: true with the chosen colour in rgbResult on OK, false otherwise.
BOOL ChooseColor(CHOOSECOLOR* choose);

// The controls and swatches, for scripts: the fields, the buttons, and the client rectangle of a
// basic colour (0..47, row by row, 8 to a row) or a custom colour (0..15).
inline constexpr int kColorRed = 706;
inline constexpr int kColorGreen = 707;
inline constexpr int kColorBlue = 708;
inline constexpr int kColorAddCustom = 712;
inline constexpr int kColorDefineCustom = 719;
RECT ColorDialogBasicCell(int index);
RECT ColorDialogCustomCell(int index);

}  // namespace orv::platform::win
