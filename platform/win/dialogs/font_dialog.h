#pragma once
// The font dialog: the installed families (fontconfig's, scalable ones), the chosen family's styles
// with their weights, the size field in points (a decimal point allowed), and with CF_EFFECTS the
// strike-out and underline boxes and the colour list. OK fills the logical font (face, weight,
// italic, underline, strike-out, and the height in pixels at 96 dots per inch), the size in tenths
// of a point, the colour and, when a buffer is given, the style name.
#include "platform/gdi/gdi_types.h"
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr DWORD CF_SCREENFONTS = 0x1;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr DWORD CF_USESTYLE = 0x80;
inline constexpr DWORD CF_EFFECTS = 0x100;

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;  // out (in with CF_INITTOLOGFONTSTRUCT: the family and style first chosen)
    int iPointSize;      // out: tenths of a point
    DWORD Flags;
    COLORREF rgbColors;  // in and out with CF_EFFECTS
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
    HINSTANCE hInstance;
    char* lpszStyle;  // out when not null: the style name, at most LF_FACESIZE bytes with its zero
    WORD nFontType;
    int nSizeMin;
    int nSizeMax;
};

// Runs the dialog modally: true with the results filled on OK, false otherwise (nothing written).
BOOL ChooseFont(CHOOSEFONT* choose);

// The controls, for scripts. The colour list holds kFontColourCount colours, black first.
inline constexpr int kFontFamily = 1136;
inline constexpr int kFontStyle = 1137;
inline constexpr int kFontSize = 1138;
inline constexpr int kFontStrikeOut = 1040;
inline constexpr int kFontUnderline = 1041;
inline constexpr int kFontColour = 1139;
inline constexpr int kFontColourCount = 16;
COLORREF FontDialogColour(int index);

}  // namespace orv::platform::win
