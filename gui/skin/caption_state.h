#pragma once
// The bits of a window's caption state word that the skin keeps: which caption button holds the
// press, which one the cursor is over, and the painter's own marks. kCaptionActive (0x100) is the
// window procedure's (gui/windows/objects/quon_wnd.h).
#include <cstdint>

namespace orv::gui {

inline constexpr std::uint16_t kMinPressed = 0x0001;
inline constexpr std::uint16_t kMaxPressed = 0x0002;
inline constexpr std::uint16_t kClosePressed = 0x0004;
inline constexpr std::uint16_t kRestorePressed = 0x0008;
inline constexpr std::uint16_t kMinHot = 0x0010;
inline constexpr std::uint16_t kMaxHot = 0x0020;
inline constexpr std::uint16_t kCloseHot = 0x0040;
inline constexpr std::uint16_t kRestoreHot = 0x0080;
inline constexpr std::uint16_t kSkinPainting = 0x0200;  // a skin paint is under way
inline constexpr std::uint16_t kButtonsOnly = 0x0400;   // the next skin paint redraws the caption buttons only
inline constexpr std::uint16_t kFullFramePending =
    0x0800;  // a whole-frame paint is asked for: buttons-only requests keep it whole

inline constexpr std::uint16_t kAnyButtonHot = kMinHot | kMaxHot | kCloseHot | kRestoreHot;

}  // namespace orv::gui
