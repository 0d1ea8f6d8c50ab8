// The joystick commands. They read only the command-visible tables of the last poll; a joystick
// number outside 1..15, an absent joystick or a button outside 0..31 gives 0 (or no text) and
// changes nothing.

#include "base/engine_memory.h"
#include "gen/commands/joystick.h"
#include "services/joystick/joystick_tables.h"

namespace orv::cmd {

using namespace orv::services::joystick;

namespace {

const JoystickTables* Present(std::int32_t joystick) {
    const JoystickTables* tables = JoystickOf(joystick);
    return tables != nullptr && tables->present ? tables : nullptr;
}

// 1 at the reading 0, -1 at the axis's maximum, 0 between (1 - 2v/m truncated toward zero); a
// device that reports a maximum of 0 for the axis gives 0.
std::int32_t Direction(std::uint32_t value, std::uint32_t maximum) {
    if (maximum == 0) return 0;
    return static_cast<std::int32_t>(1.0 - 2.0 * static_cast<double>(value) / static_cast<double>(maximum));
}

namespace pj = platform::joystick;

std::int32_t Reading(std::int32_t joystick, std::uint32_t pj::JOYINFO::*axis) {
    const JoystickTables* tables = Present(joystick);
    return tables != nullptr ? static_cast<std::int32_t>(tables->posShown.*axis) : 0;
}

std::int32_t ExtendedReading(std::int32_t joystick, std::uint32_t pj::JOYINFOEX::*axis) {
    const JoystickTables* tables = Present(joystick);
    return tables != nullptr ? static_cast<std::int32_t>(tables->posExShown.*axis) : 0;
}

std::int32_t DirectionOf(std::int32_t joystick, std::uint32_t pj::JOYINFO::*axis, std::uint32_t pj::JOYCAPS::*maximum) {
    const JoystickTables* tables = Present(joystick);
    return tables != nullptr ? Direction(tables->posShown.*axis, tables->caps.*maximum) : 0;
}

std::int32_t ExtendedDirectionOf(std::int32_t joystick, std::uint32_t pj::JOYINFOEX::*axis,
                                 std::uint32_t pj::JOYCAPS::*maximum) {
    const JoystickTables* tables = Present(joystick);
    return tables != nullptr ? Direction(tables->posExShown.*axis, tables->caps.*maximum) : 0;
}

bool ValidButton(std::int32_t button) { return button >= 0 && button < kButtons; }

// What JoyHit returns and consumes: the visible count, taken off the current count as well, so
// that presses the latest poll counted stay for the next poll to show.
std::uint32_t TakePresses(JoystickTables& tables, int button) {
    const std::uint32_t count = tables.pressesShown[button];
    tables.presses[button] -= count;
    tables.pressesShown[button] = 0;
    return count;
}

}  // namespace

std::int32_t JoyX(std::int32_t joystick) { return Reading(joystick, &pj::JOYINFO::xPos); }
std::int32_t JoyY(std::int32_t joystick) { return Reading(joystick, &pj::JOYINFO::yPos); }
std::int32_t JoyZ(std::int32_t joystick) { return Reading(joystick, &pj::JOYINFO::zPos); }
std::int32_t JoyThrottle(std::int32_t joystick) { return ExtendedReading(joystick, &pj::JOYINFOEX::rPos); }
std::int32_t JoyU(std::int32_t joystick) { return ExtendedReading(joystick, &pj::JOYINFOEX::uPos); }
std::int32_t JoyV(std::int32_t joystick) { return ExtendedReading(joystick, &pj::JOYINFOEX::vPos); }
std::int32_t JoyHat(std::int32_t joystick) { return ExtendedReading(joystick, &pj::JOYINFOEX::pov); }

std::int32_t JoyXDir(std::int32_t joystick) { return DirectionOf(joystick, &pj::JOYINFO::xPos, &pj::JOYCAPS::xMax); }
std::int32_t JoyYDir(std::int32_t joystick) { return DirectionOf(joystick, &pj::JOYINFO::yPos, &pj::JOYCAPS::yMax); }
std::int32_t JoyZDir(std::int32_t joystick) { return DirectionOf(joystick, &pj::JOYINFO::zPos, &pj::JOYCAPS::zMax); }
std::int32_t JoyThrottleDir(std::int32_t joystick) {
    return ExtendedDirectionOf(joystick, &pj::JOYINFOEX::rPos, &pj::JOYCAPS::rMax);
}
std::int32_t JoyUDir(std::int32_t joystick) {
    return ExtendedDirectionOf(joystick, &pj::JOYINFOEX::uPos, &pj::JOYCAPS::uMax);
}
std::int32_t JoyVDir(std::int32_t joystick) {
    return ExtendedDirectionOf(joystick, &pj::JOYINFOEX::vPos, &pj::JOYCAPS::vMax);
}

std::int32_t JoyDown(std::int32_t button, std::int32_t joystick) {
    const JoystickTables* tables = Present(joystick);
    return tables != nullptr && ValidButton(button) && tables->buttonDownShown[button] == 1 ? 1 : 0;
}

std::int32_t JoyHit(std::int32_t button, std::int32_t joystick) {
    JoystickTables* tables = JoystickOf(joystick);
    if (tables == nullptr || !tables->present || !ValidButton(button)) return 0;
    return static_cast<std::int32_t>(TakePresses(*tables, button));
}

void FlushJoy(std::int32_t joystick) {
    if (joystick == 0) {
        for (std::int32_t each = 1; each <= kJoysticks; ++each) FlushJoy(each);
        return;
    }
    JoystickTables* tables = JoystickOf(joystick);
    if (tables == nullptr || !tables->present) return;
    for (int button = 0; button < kButtons; ++button) TakePresses(*tables, button);
}

// A change is reported once: its mark is cleared in the current tables too, so the next poll does
// not bring it back.
std::int32_t GetJoy() {
    for (std::int32_t joystick = 1; joystick <= kJoysticks; ++joystick) {
        JoystickTables* tables = JoystickOf(joystick);
        if (!tables->present || !tables->changedShown) continue;
        tables->changedShown = false;
        tables->changed = false;
        return joystick;
    }
    return 0;
}

std::int32_t JoyCount() {
    std::int32_t count = 0;
    for (std::int32_t joystick = 1; joystick <= kJoysticks; ++joystick) count += JoystickOf(joystick)->present ? 1 : 0;
    return count;
}

void JoyName(char** out, std::int32_t joystick) {
    const JoystickTables* tables = Present(joystick);
    if (out == nullptr || tables == nullptr) return;
    if (char* text = CopyTextToEngineMemory(tables->name.c_str())) *out = text;
}

}  // namespace orv::cmd
