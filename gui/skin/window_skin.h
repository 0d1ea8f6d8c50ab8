#pragma once
// The skin settings of one window: the images of its caption buttons and the look of its frame
// parts in each state. The window owns the record (null until a skin command needs it); the record
// holds one use of every image it stores and owns its gradient strips.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace orv::gui {

class CQuonWnd;
struct WinImage;

inline constexpr int kCaptionButtonRows = 5;  // 0 normal, 1 inactive, 2 disabled, 3 hot, 4 pressed
inline constexpr int kCaptionButtons = 4;     // 0 minimise, 1 maximise, 2 restore, 3 close
inline constexpr int kSkinParts = 11;         // 0 background, 1 caption, 2..5 borders, 6..10 stored only
inline constexpr int kSkinPartStates = 4;     // 0 normal, 1 inactive, 2 disabled, 3 hover

enum CaptionButton : int { kMinButton = 0, kMaxButton = 1, kRestoreButton = 2, kCloseButton = 3 };
enum ButtonRow : int { kRowNormal = 0, kRowInactive = 1, kRowDisabled = 2, kRowHot = 3, kRowPressed = 4 };

// Bits of SkinPartState::flags.
inline constexpr std::uint16_t kPartImage = 1;
inline constexpr std::uint16_t kPartGradient = 2;
inline constexpr std::uint16_t kPartColour = 4;
inline constexpr std::uint16_t kPartImageMask = 8;

// Bit 0 of a caption-button cell's mask flags: its image is drawn with the mask colour transparent.
inline constexpr std::uint32_t kButtonMasked = 1;

struct SkinPartState {
    std::uint16_t flags = 0;
    WinImage* image = nullptr;
    std::int16_t imageMode = 0;  // 1 tiled, 2 once at natural size at the top-left, else stretched
    platform::win::COLORREF maskColour = 0;
    platform::win::COLORREF gradColour1 = 0;  // left or bottom end
    platform::win::COLORREF gradColour2 = 0;  // right or top end
    std::int16_t gradMode = 0;                // bit 0: vertical
    platform::win::HBITMAP gradStrip = nullptr;
    platform::win::COLORREF colour = 0;
};

struct WindowSkin {
    std::uint32_t buttonMaskFlags[kCaptionButtonRows][kCaptionButtons] = {};
    platform::win::COLORREF buttonMaskColours[kCaptionButtonRows][kCaptionButtons] = {};
    WinImage* buttonImages[kCaptionButtonRows][kCaptionButtons] = {};
    SkinPartState parts[kSkinParts][kSkinPartStates] = {};
};

// The window's record, made empty when it has none; null only when it cannot be made.
WindowSkin* EnsureWindowSkin(CQuonWnd& window);

// Gives back every image use of the record, deletes its strips and frees it; the window's pointer
// is cleared. Nothing for a window without one.
void DestroyWindowSkin(CQuonWnd& window);

// Deletes every gradient strip of the record (the slots become empty).
void DeleteGradientStrips(WindowSkin& skin);

// The destination takes the source's settings: without source settings the destination's record
// goes; otherwise every image slot moves its use to the source's image and every other value is
// copied, except the strips, which the destination builds itself at its next paint. No repaint.
void CopyWindowSkin(CQuonWnd& destination, const CQuonWnd& source);

// Moves a use from the slot's image to `image` (nothing when both are the same) and stores it.
void ReplaceSkinImage(WinImage*& slot, WinImage* image);

}  // namespace orv::gui
