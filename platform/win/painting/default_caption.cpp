/*
 * Draws a window caption in layers and supplies the cached fonts for captions and menus. The band
 * is filled first, then the icon and buttons go on top, and each of these narrows the span left
 * for the text. The text comes last, clipped to that span. Both fonts come from one helper and
 * differ in weight alone.
 */
#include <algorithm>
#include <cstdio>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/frame_controls.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/menus/menu_labels.h"
#include "platform/win/painting/default_caption_internal.h"
#include "platform/win/system/system_metrics.h"

namespace orv::platform::win::internal {
namespace {

// An 8-point "Arial" of the weight.
HFONT MakeUiFont(LONG weight) {
    // A negative height asks for the character height rather than the cell height: 8 * 96 / 72 =
    // 10.67, rounded to 11.
    LOGFONT record{};
    record.lfHeight = -11;  // 8 points at 96 dots per inch
    record.lfWeight = weight;
    std::snprintf(record.lfFaceName, LF_FACESIZE, "%s", "Arial");
    return CreateFontIndirect(&record);
}

// The caption font, made once and kept for the whole run.
HFONT CaptionFont() {
    static HFONT font = MakeUiFont(FW_BOLD);
    return font;
}

// Draws the buttons from the right end of the band leftwards; returns the left edge of the last.
LONG PaintButtons(HDC dc, const CaptionLayout& caption) {
    const RECT& band = caption.band;
    const LONG cell = GetSystemMetrics(SM_CXSIZE);
    // With a cell and SM_CYSIZE of 18, an ordinary button is 16 x 14. In a band ending at 200,
    // close spans 182 to 198, maximise 164 to 180 and minimise 148 to 164, so 148 is returned.
    const LONG height = caption.toolWindow ? RectHeight(band) - 4 : GetSystemMetrics(SM_CYSIZE) - 4;
    const LONG width = caption.toolWindow ? height + 2 : cell - 2;
    const LONG top = band.top + 2;
    RECT close{band.right - 2 - width, top, band.right - 2, top + height};
    DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    // One of the two box styles is enough to draw both buttons; the one whose style is missing is
    // drawn inactive.
    if (caption.toolWindow || !(caption.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) return close.left;
    RECT maximise{band.right - 2 * cell, top, band.right - 2 * cell + width, top + height};
    DrawFrameControl(dc, &maximise, DFC_CAPTION,
                     ((caption.style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                         ((caption.style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
    RECT minimise{maximise.left - width, top, maximise.left, top + height};
    DrawFrameControl(dc, &minimise, DFC_CAPTION,
                     ((caption.style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                         ((caption.style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
    return minimise.left;
}

}  // namespace

void PaintCaption(HDC dc, const CaptionLayout& caption) {
    const RECT& band = caption.band;
    FillRect(dc, &band, GetSysColorBrush(caption.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    LONG textLeft = band.left + 2, textRight = band.right - 2;
    if (caption.style & WS_SYSMENU) {
        if (!caption.toolWindow && caption.icon != nullptr) {
            const int side = GetSystemMetrics(SM_CXSMICON);
            DrawIconEx(dc, band.left + 1, band.top + 1, caption.icon, side, side, 0, nullptr, DI_NORMAL);
            textLeft = band.left + side + 3;
        }
        textRight = PaintButtons(dc, caption) - 2;
    }
    // Leaves before SaveDC, so there is no saved state to restore when the text is empty or the
    // buttons use up the width.
    if (caption.text.empty() || textRight <= textLeft) return;
    const int saved = SaveDC(dc);
    SelectObject(dc, CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(caption.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const int length = static_cast<int>(caption.text.size());
    SIZE extent{};
    GetTextExtentPoint32(dc, caption.text.c_str(), length, &extent);
    const RECT clip{textLeft, band.top, textRight, band.bottom};
    // Text taller than the band starts at the band's top instead of above it, and the clip cuts
    // the rest. A 13-pixel text in a 17-pixel band starts 2 pixels down.
    const int y = band.top + std::max<LONG>(0, (RectHeight(band) - extent.cy) / 2);
    ExtTextOut(dc, textLeft, y, ETO_CLIPPED, &clip, caption.text.c_str(), static_cast<UINT>(length), nullptr);
    // Undoes the font, background mode and text colour chosen above, so the caller's device
    // context keeps its own.
    RestoreDC(dc, saved);
}

}  // namespace orv::platform::win::internal

namespace orv::platform::win {

// The caption's 8-point "Arial" at normal weight.
HFONT MenuFont() {
    static HFONT font = internal::MakeUiFont(FW_NORMAL);
    return font;
}

}  // namespace orv::platform::win
