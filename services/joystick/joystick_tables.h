#pragma once
// Up to 15 joysticks (numbers 1 to 15 in the commands, system ids 0 to 14), found once, for the
// main window of the start-up, and polled once per main-loop step on the main thread. They are
// found at their first use: the first joystick command, or the first poll after the start-up's own
// main-loop step; so a program that uses none and runs no step of its own never starts the joystick
// devices. Each has current tables, which the poll fills, and command-visible copies, which the
// commands read: every poll first copies the current tables to the visible ones and then reads the
// devices, so the commands see what the poll before the latest one read.
#include <cstdint>
#include <string>

#include "platform/joystick/joystick_devices.h"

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

// The tables of joystick 1 to 15; null for any other number. The first call finds the joysticks:
// when there was a main window at start-up, it captures every joystick that is attached, takes its
// capabilities and name, and reads them once as the start-up's main-loop step does.
JoystickTables* JoystickOf(std::int32_t joystick);

// Start-up: clears every table and notes the main window; the joysticks are found at first use.
void InitJoysticks();
// Shutdown: releases the captures.
void ReleaseJoysticks();
// The main-loop step's poll. The first one after start-up reads nothing; a later one first finds
// the joysticks if no command has.
void PollJoysticks();

}  // namespace orv::services::joystick
