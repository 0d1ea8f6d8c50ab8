#pragma once
// The skin settings a program changes: one setter and one getter per value of a window's skin
// record. Setters make the record when the window has none; bad part, state, button or row
// numbers are ignored by setters and read as 0 by getters. Setters of parts and caption-button
// images paint the skinned frame again.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;
struct WinImage;

void SetCapButtImg(CQuonWnd& window, std::int32_t button, WinImage* image, std::int32_t row);
WinImage* GetCapButtImg(const CQuonWnd& window, std::int32_t button, std::int32_t row);
void SetCapButtImgMask(CQuonWnd& window, std::int32_t button, platform::win::COLORREF colour, std::int32_t row);
void ClearCapButtImgMask(CQuonWnd& window, std::int32_t button, std::int32_t row);
platform::win::COLORREF GetCapButtImgMask(const CQuonWnd& window, std::int32_t button, std::int32_t row);

void SetPartFlags(CQuonWnd& window, std::int32_t part, std::int32_t flags, std::int32_t state);
void SetPartImg(CQuonWnd& window, std::int32_t part, WinImage* image, std::int32_t state);
void SetPartImgMode(CQuonWnd& window, std::int32_t part, std::int32_t mode, std::int32_t state);
void SetPartImgMask(CQuonWnd& window, std::int32_t part, platform::win::COLORREF colour, std::int32_t state);
void ClearPartImgMask(CQuonWnd& window, std::int32_t part, std::int32_t state);
void SetPartGrad(CQuonWnd& window, std::int32_t part, platform::win::COLORREF colour1, platform::win::COLORREF colour2,
                 std::int32_t state);
void SetPartGradMode(CQuonWnd& window, std::int32_t part, std::int32_t mode, std::int32_t state);
void SetPartColor(CQuonWnd& window, std::int32_t part, platform::win::COLORREF colour, std::int32_t state);

// Part getters make an empty record for a window without one.
std::uint16_t GetPartFlags(CQuonWnd& window, std::int32_t part, std::int32_t state);
WinImage* GetPartImg(CQuonWnd& window, std::int32_t part, std::int32_t state);
std::uint16_t GetPartImgMode(CQuonWnd& window, std::int32_t part, std::int32_t state);
platform::win::COLORREF GetPartImgMask(CQuonWnd& window, std::int32_t part, std::int32_t state);
// Colour 2 when the low byte of `which` is not 0, else colour 1.
platform::win::COLORREF GetPartGrad(CQuonWnd& window, std::int32_t part, std::int32_t which, std::int32_t state);
std::uint16_t GetPartGradMode(CQuonWnd& window, std::int32_t part, std::int32_t state);
platform::win::COLORREF GetPartColor(CQuonWnd& window, std::int32_t part, std::int32_t state);

}  // namespace orv::gui
