#pragma once
// The classic caption that DefWindowProc's WM_NCPAINT draws. Internal to platform/win; call without
// the state's mutex.
#include <string>

#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

struct CaptionLayout {
    RECT band{};  // the caption band, window coordinates
    DWORD style = 0;
    bool toolWindow = false;
    bool active = false;
    std::string text;
    HICON icon = nullptr;  // drawn with a system menu (not for tool windows)
};

// Fills the band in the active or inactive caption colour; with a system menu draws the icon at its
// left (16 x 16) and the caption buttons at its right: close, and (not for tool windows, and when
// the window has a minimise or maximise box) maximise, or restore while maximised, and minimise,
// or restore while minimised, a button whose box style is missing drawn inactive. Each button
// lies in its hit-test cell of SM_CXSIZE pixels from the band's right end, 16 x 14 pixels two
// pixels below the band's top. The text goes between, in bold 8-point "Arial", vertically centred,
// cut before the buttons, in the caption text colour.
void PaintCaption(HDC dc, const CaptionLayout& caption);

}  // namespace orv::platform::win::internal
