#pragma once
// Game controllers by system id 0 to 14, in the shapes of the platform's multimedia joystick calls:
// capture a joystick, read its capabilities, read its position. Real devices come from SDL's
// joystick subsystem (started for joysticks only, while any joystick is captured); tests replace
// them with test devices that they set by hand.
//
// Axes read as unsigned values from 0 to the axis's maximum (65535 for an axis the device has, 0
// for one it lacks); the point-of-view hat in hundredths of a degree clockwise from forward, or
// kPovCentered; buttons as a word with bit i for button i.
#include <cstdint>
#include <string>

namespace orv::platform::joystick {

inline constexpr std::uint32_t kJoystickIds = 15;

inline constexpr std::uint32_t JOYERR_NOERROR = 0;
inline constexpr std::uint32_t JOYERR_PARMS = 165;      // no such id
inline constexpr std::uint32_t JOYERR_NOCANDO = 166;    // a capture that cannot be made
inline constexpr std::uint32_t JOYERR_UNPLUGGED = 167;  // nothing attached at the id

inline constexpr std::uint32_t kPovCentered = 0xFFFF;
inline constexpr std::uint32_t kAxisMaximum = 65535;
inline constexpr std::uint32_t JOY_RETURNALL = 0xFFFF;  // the flags of a request for everything

struct JOYCAPS {
    std::string productName;
    std::uint32_t xMax = 0, yMax = 0, zMax = 0, rMax = 0, uMax = 0, vMax = 0;
    std::uint32_t numButtons = 0;
    std::uint32_t numAxes = 0;
};

// The basic position: X, Y, Z and the button word.
struct JOYINFO {
    std::uint32_t xPos = 0, yPos = 0, zPos = 0;
    std::uint32_t buttons = 0;
};

// The extended position: every axis, the button word and the hat.
struct JOYINFOEX {
    std::uint32_t size = 52;
    std::uint32_t flags = JOY_RETURNALL;
    std::uint32_t xPos = 0, yPos = 0, zPos = 0, rPos = 0, uPos = 0, vPos = 0;
    std::uint32_t buttons = 0;
    std::uint32_t buttonNumber = 0;  // how many buttons are pressed
    std::uint32_t pov = 0;
};

// Captures joystick `id` for the window (not null); JOYERR_NOERROR when a device is attached at the
// id, JOYERR_UNPLUGGED when none is, JOYERR_PARMS for an id past 14 or no window.
std::uint32_t joySetCapture(const void* window, std::uint32_t id, std::uint32_t period, bool changed);
// Releases the capture; the last release stops the device layer.
std::uint32_t joyReleaseCapture(std::uint32_t id);
std::uint32_t joyGetDevCaps(std::uint32_t id, JOYCAPS& caps);
std::uint32_t joyGetPos(std::uint32_t id, JOYINFO& info);
std::uint32_t joyGetPosEx(std::uint32_t id, JOYINFOEX& info);

// A test device: the capabilities it reports and the position it reads, set by the test.
struct TestJoystick {
    JOYCAPS caps;
    JOYINFOEX position;
};

// From now on the ids reach test devices, all unplugged at first, until UseRealJoysticks.
void UseTestJoysticks();
// Attaches a test device at the id (replacing one there) with the name and every axis at its
// full range and the hat centred; the test sets its position (and may change its capabilities)
// through the result.
TestJoystick& PlugTestJoystick(std::uint32_t id, const std::string& name);
void UseRealJoysticks();

}  // namespace orv::platform::joystick
