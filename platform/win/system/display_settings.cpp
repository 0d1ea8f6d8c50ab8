/*
 * Keeps the desktop's setting, the offered list, the current setting and a record of accepted
 * changes. A fixed table supplies them until a real display's values are installed; from then on
 * an accepted change also resizes the screen, after the mutex is released. A request only selects
 * an entry of the offered list, and that entry is what becomes current and is recorded.
 */
#include "platform/win/system/display_settings.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "platform/win/system/system_metrics_internal.h"

namespace orv::platform::win {

namespace {

// The settings the display offers, smallest first as a display lists them; the desktop's own is
// the last one.
constexpr std::array<DisplaySettings, 13> kSettings{{
    {16, 640, 480, 60},
    {32, 640, 480, 60},
    {16, 800, 600, 60},
    {32, 800, 600, 60},
    {16, 1024, 768, 60},
    {32, 1024, 768, 60},
    {16, 1280, 720, 60},
    {32, 1280, 720, 60},
    {16, 1280, 1024, 60},
    {32, 1280, 1024, 60},
    {32, 1600, 900, 60},
    {16, 1920, 1080, 60},
    {32, 1920, 1080, 60},
}};
// Taken from the table's end, so an entry appended there would become the headless desktop.
constexpr DisplaySettings kHeadlessDesktop = kSettings.back();

std::mutex g_mutex;
DisplaySettings g_desktop = kHeadlessDesktop;
std::vector<DisplaySettings> g_offered(kSettings.begin(), kSettings.end());
DisplaySettings g_current = kHeadlessDesktop;
std::vector<DisplaySettings> g_changes;
// Stays set through ResetDisplaySettings, which also keeps the installed desktop and list.
bool g_real = false;

}  // namespace

void UseRealDisplay(const DisplaySettings& desktop, const std::vector<DisplaySettings>& offered) {
    {
        std::lock_guard lock(g_mutex);
        g_desktop = desktop;
        g_offered = offered;
        g_current = desktop;
        g_real = true;
    }
    internal::SetScreenSize(static_cast<int>(desktop.pelsWidth), static_cast<int>(desktop.pelsHeight));
}

DisplaySettings DesktopDisplaySettings() {
    std::lock_guard lock(g_mutex);
    return g_desktop;
}

std::vector<DisplaySettings> RealDisplayModes() {
    std::lock_guard lock(g_mutex);
    std::vector<DisplaySettings> modes;
    if (!g_real) return modes;
    modes.push_back(g_desktop);
    // The desktop's setting is skipped as it is already first; one that differs from it only in
    // frequency is kept.
    for (const DisplaySettings& offered : g_offered)
        if (offered.bitsPerPel == 32 && !(offered == g_desktop)) modes.push_back(offered);
    return modes;
}

BOOL EnumDisplaySettings(DWORD index, DisplaySettings* settings) {
    if (settings == nullptr) return 0;
    std::lock_guard lock(g_mutex);
    if (index == ENUM_CURRENT_SETTINGS) {
        *settings = g_current;
        return 1;
    }
    if (index >= g_offered.size()) return 0;
    *settings = g_offered[index];
    return 1;
}

LONG ChangeDisplaySettings(const DisplaySettings* settings, DWORD /*flags*/) {
    DisplaySettings changed{};
    {
        std::lock_guard lock(g_mutex);
        // A null request is looked up like any other, so the desktop's setting must be in the
        // offered list to be accepted.
        const DisplaySettings wanted = settings != nullptr ? *settings : g_desktop;
        // The frequency is not compared and the first match wins: 1024 x 768 at 32 bits and 75 Hz
        // selects the table's 60 Hz entry.
        const auto offered = std::find_if(g_offered.begin(), g_offered.end(), [&](const DisplaySettings& o) {
            return o.bitsPerPel == wanted.bitsPerPel && o.pelsWidth == wanted.pelsWidth &&
                   o.pelsHeight == wanted.pelsHeight;
        });
        if (offered == g_offered.end()) return DISP_CHANGE_BADMODE;
        g_current = *offered;
        g_changes.push_back(*offered);
        if (!g_real) return DISP_CHANGE_SUCCESSFUL;
        changed = *offered;
    }
    // On a real display the screen takes the setting's size, as the display will show it.
    internal::SetScreenSize(static_cast<int>(changed.pelsWidth), static_cast<int>(changed.pelsHeight));
    return DISP_CHANGE_SUCCESSFUL;
}

// Refers to the live record: a later change appends to it and a reset empties it.
const std::vector<DisplaySettings>& DisplayChanges() { return g_changes; }

void ResetDisplaySettings() {
    std::lock_guard lock(g_mutex);
    g_current = g_desktop;
    g_changes.clear();
}

}  // namespace orv::platform::win
