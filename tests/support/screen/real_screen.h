#pragma once
// The real display as the desktop tests and the examples' screenshots read it through libX11: the
// screen's pixels (XGetImage of the root window) and the top-level X windows. Without a window manager (Xvfb in CI) the
// screen shows exactly what the windows' pixels are, which makes it an exact oracle.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

struct _XDisplay;

namespace orv::test {

class RealScreen {
 public:
    // The display DISPLAY names; null with the reason in *problem when there is none, it cannot be
    // opened, or a window manager runs on it (its decorations would stand between the windows and
    // the screen).
    static std::unique_ptr<RealScreen> Open(std::string* problem);
    ~RealScreen();

    int width() const;
    int height() const;
    // The screen's pixels in the rectangle (screen coordinates) as 0x00RRGGBB, rows from the top.
    std::vector<std::uint32_t> Read(const platform::win::RECT& rect) const;
    // The mapped top-level X windows, bottom first, with their names.
    struct XWindow {
        unsigned long id;
        std::string name;
        platform::win::RECT rect;  // on the screen
    };
    std::vector<XWindow> MappedWindows() const;
    // Where the real pointer is, on the screen.
    platform::win::POINT Pointer() const;
    // The X window that has the keyboard focus (0 for none or the pointer's window).
    unsigned long FocusWindow() const;
    // Gives keys that had no symbol the named symbols ("udiaeresis", ...) that the keyboard lacks,
    // as a keyboard with those keys would have them: xdotool then types those characters with a key
    // of its own instead of a key it binds for the moment and takes back at once, which a program
    // that reads its events later would find unbound. False when keys run out.
    bool AddKeys(const std::vector<std::string>& symbols) const;

    // A window's first 32-bit value of a CARDINAL property; nothing when the window has none.
    std::optional<std::uint32_t> CardinalProperty(unsigned long window, const char* name) const;

    // The names of the window's properties changed since WatchProperties, one a change.
    void WatchProperties(unsigned long window);
    std::vector<std::string> ChangedProperties(unsigned long window);

 private:
    explicit RealScreen(_XDisplay* display) : display_(display) {}
    // Takes the events that came, keeping the property changes.
    void TakeEvents();

    _XDisplay* display_;
    std::map<unsigned long, std::vector<std::string>> changed_;
};

}  // namespace orv::test
