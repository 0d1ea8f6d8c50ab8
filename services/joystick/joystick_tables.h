#pragma once
#include <cstdint>
#include <string>

#include "platform/joystick/joystick_devices.h"

// Up to 15 joysticks (numbers 1 to 15 in the commands, system ids 0 to 14), found once at start-up
// and polled once per main-loop step on the main thread. Each has current tables, which the poll
// fills, and command-visible copies, which the commands read: every poll first copies the current
// tables to the visible ones and then reads the devices, so the commands see what the poll before
// the latest one read.
namespace orv::services::joystick {

inline constexpr int kJoysticks = 15;
inline constexpr int kButtons = 32;

struct JoystickTables {
    bool present = false;
    platform::joystick::JOYCAPS caps;
    std::string name;
    platform::joystick::JOYINFO pos, posShown;
    platform::joystick::JOYINFOEX posEx, posExShown;
    std::uint8_t buttonDown[kButtons] = {}, buttonDownShown[kButtons] = {};
    std::uint32_t presses[kButtons] = {}, pressesShown[kButtons] = {};
    bool changed = false, changedShown = false;
};

// The tables of joystick 1 to 15; null for any other number.
JoystickTables* JoystickOf(std::int32_t joystick);

// Start-up: clears every table and, when the main window exists, captures every joystick that is
// attached and takes its capabilities and name.
void InitJoysticks();
// Shutdown: releases the captures.
void ReleaseJoysticks();
// The main-loop step's poll.
void PollJoysticks();

}  // namespace orv::services::joystick
