#pragma once
// The display's settings: one fixed desktop of 1920 x 1080 at 32 bits and 60 Hz, the list of
// settings the display offers, and changes of the current setting. Nothing on a real display
// changes: a change is recorded (tests read the record) and becomes the current setting.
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

// For tests: every accepted change in order (the desktop's own setting for a null request), and
// a fresh start (desktop setting current, no changes recorded).
const std::vector<DisplaySettings>& DisplayChanges();
void ResetDisplaySettings();

}  // namespace orv::platform::win
