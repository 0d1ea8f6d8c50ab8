#include "services/joystick/joystick_tables.h"

#include "host/app/state/host_state.h"

namespace orv::services::joystick {
namespace {

namespace pj = platform::joystick;

JoystickTables g_joysticks[kJoysticks];
// The main window at start-up, when there was one: the joysticks are found for it at their first
// use. Null before start-up and when there was none.
const void* g_window = nullptr;
bool g_found = false;
// Whether the first poll after start-up, the start-up's own main-loop step, has been.
bool g_startUpStepPolled = false;

// The poll: copies the current tables to the visible ones, then reads every present device.
void ReadDevices() {
    for (JoystickTables& tables : g_joysticks) {
        tables.posShown = tables.pos;
        tables.posExShown = tables.posEx;
        for (int i = 0; i < kButtons; ++i) {
            tables.buttonDownShown[i] = tables.buttonDown[i];
            tables.pressesShown[i] = tables.presses[i];
        }
        tables.changedShown = tables.changed;
    }
    for (std::uint32_t id = 0; id < pj::kJoystickIds; ++id) {
        JoystickTables& tables = g_joysticks[id];
        if (!tables.present) continue;
        // A device that went away keeps being read; its tables keep what they last held.
        pj::joyGetPos(id, tables.pos);
        pj::joyGetPosEx(id, tables.posEx);
        for (int i = 0; i < kButtons; ++i) {
            const std::uint8_t pressed = (tables.pos.buttons >> i) & 1u;
            if (pressed == tables.buttonDown[i]) continue;
            tables.changed = true;
            if (pressed) ++tables.presses[i];
            tables.buttonDown[i] = pressed;
        }
    }
}

// The start-up's work, done at the first use: captures every joystick that is attached and takes its
// capabilities and name, then reads them once as the start-up's main-loop step would have, so that
// what the commands see from here on is what they would have seen had it been done at start-up.
void FindJoysticks() {
    if (g_found) return;
    g_found = true;
    if (g_window == nullptr) return;
    for (std::uint32_t id = 0; id < pj::kJoystickIds; ++id) {
        const std::uint32_t result = pj::joySetCapture(g_window, id, 0, false);
        JoystickTables& tables = g_joysticks[id];
        tables.present = result == pj::JOYERR_NOERROR || result == pj::JOYERR_NOCANDO;
        if (!tables.present) continue;
        tables.posEx.flags = tables.posExShown.flags = pj::JOY_RETURNALL;
        tables.posEx.size = tables.posExShown.size = 52;
        pj::joyGetDevCaps(id, tables.caps);
        tables.name = tables.caps.productName;
    }
    ReadDevices();
}

}  // namespace

JoystickTables* JoystickOf(std::int32_t joystick) {
    if (joystick < 1 || joystick > kJoysticks) return nullptr;
    FindJoysticks();
    return &g_joysticks[joystick - 1];
}

void InitJoysticks() {
    for (JoystickTables& tables : g_joysticks) tables = JoystickTables{};
    g_window = host::GetMainWindow();
    g_found = false;
    g_startUpStepPolled = false;
}

void ReleaseJoysticks() {
    if (!g_found || g_window == nullptr || host::GetMainWindow() == nullptr) return;
    for (std::uint32_t id = 0; id < pj::kJoystickIds; ++id) pj::joyReleaseCapture(id);
}

void PollJoysticks() {
    if (!g_found) {
        // The start-up's own main-loop step polls first; it leaves the joysticks alone, so that a
        // program that never gets to a step of its own or a joystick command never starts them.
        if (!g_startUpStepPolled) {
            g_startUpStepPolled = true;
            return;
        }
        FindJoysticks();
    }
    ReadDevices();
}

}  // namespace orv::services::joystick
