#pragma once
// The display's settings: the desktop's own setting, the list of settings the display offers, and
// changes of the current setting. Headless, the desktop is a fixed 1920 x 1080 at 32 bits and 60 Hz
// with a fixed list; while a presenter shows the windows on a real display (platform/desktop), that
// display's desktop setting and list stand in for them, and the screen (the desktop window, the
// screen metrics) takes the desktop's size. A change is recorded (tests read the record) and becomes
// the current setting; on a real display the screen takes its size too, and the presenter shows a
// full-screen window in that mode where the display can (platform/desktop/display_modes.h).
#include <cstdint>
#include <vector>

#include "platform/win/win_types.h"

namespace orv::platform::win {

// The part of a display-settings record that callers read and write.
struct DisplaySettings {
    DWORD bitsPerPel = 0;
    DWORD pelsWidth = 0;
    DWORD pelsHeight = 0;
    DWORD displayFrequency = 0;
    bool operator==(const DisplaySettings&) const = default;
};

inline constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
inline constexpr DWORD CDS_FULLSCREEN = 0x4;
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;

// Setting `index` of the display (ENUM_CURRENT_SETTINGS: the current one); FALSE past the end.
BOOL EnumDisplaySettings(DWORD index, DisplaySettings* settings);
// Makes the setting current (null: back to the desktop's own). A setting the display does not offer
// answers DISP_CHANGE_BADMODE and changes nothing.
LONG ChangeDisplaySettings(const DisplaySettings* settings, DWORD flags);

// Makes a real display's desktop setting and offered settings (smallest first, as a display lists
// them) the display's, and its desktop's size the screen's. For the presenter's start, before the
// program's windows exist.
void UseRealDisplay(const DisplaySettings& desktop, const std::vector<DisplaySettings>& offered);
// The desktop's own setting.
DisplaySettings DesktopDisplaySettings();
// While a real display is in use: its 32-bit settings, the desktop's first, as a graphics adapter
// lists its modes (the 3D stand-ins' adapters take them); empty headless.
std::vector<DisplaySettings> RealDisplayModes();

// For tests: every accepted change in order (the desktop's own setting for a null request), and
// a fresh start (desktop setting current, no changes recorded).
const std::vector<DisplaySettings>& DisplayChanges();
void ResetDisplaySettings();

}  // namespace orv::platform::win
