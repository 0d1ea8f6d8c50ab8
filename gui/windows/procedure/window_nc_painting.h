#pragma once
// What a runtime window paints in its non-client area when its skin is off: the caption icon of a
// window without a system menu (which the default frame does not show) and the title in the
// window's title font.
#include "gui/windows/objects/quon_wnd.h"

namespace orv::gui {

// The caption icon's square in window coordinates: 16 x 16 at (SM_CXFRAME + 2, SM_CYFRAME + 2).
platform::win::RECT CaptionIconSquare();

// Draws the window's big icon, else its small icon, else the application icon into the caption
// icon square of the window device context: 32 x 32 into a buffer that holds the square's
// background stretched up, then stretched down into the square, so the icon keeps the caption
// behind it.
void DrawCaptionIcon(CQuonWnd& window, platform::win::HDC windowDc);

// WM_NCPAINT of a skinned window: the skin painter first, then the default frame painting over the
// part of the frame the skin left (the skinned menu bar is not painted here). Otherwise: the
// default frame first; then, without a system menu, the caption icon; with a title font, the kept title text in
// the font and its colour at (28, 8), transparent, cut to (0, 0, window width - 80,
// SM_CYCAPTION + 4). The result is the default's.
platform::win::LRESULT PaintWindowFrame(CQuonWnd& window, platform::win::WPARAM wParam, platform::win::LPARAM lParam);

}  // namespace orv::gui
