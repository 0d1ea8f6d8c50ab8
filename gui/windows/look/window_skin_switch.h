#pragma once
// The caption's system buttons, and the switch between the system frame and the skin that the
// window layer paints instead of it.
#include <cstdint>

namespace orv::gui {

class CQuonWnd;

// Button bits: 1 the system menu, 2 the minimise box, 4 the maximise box.
inline constexpr std::int32_t kSysMenuButton = 1;
inline constexpr std::int32_t kMinimizeButton = 2;
inline constexpr std::int32_t kMaximizeButton = 4;

// Keeps the buttons asked for as the saved system buttons and gives the window the matching
// styles, except that a skinned window never gets the system-menu style (the skin draws its own
// buttons); the skinned frame is drawn again.
void SetWindowHasSysButtons(CQuonWnd& window, std::int32_t bits);
// Skin on: the saved buttons; skin off: the window's styles.
std::int32_t GetWindowHasSysButtons(const CQuonWnd& window);
// The current buttons with the system menu added or taken away.
void SetWindowHasSysMenu(CQuonWnd& window, bool on);

// Switches the skin on or off (nothing when it already is so): the system-menu style, the caption
// text kept aside for a title font, the saved system buttons and the theme data of "WINDOW" follow;
// the window and its skinned frame are drawn again.
void SetWindowIsXP(CQuonWnd& window, bool on);

}  // namespace orv::gui
