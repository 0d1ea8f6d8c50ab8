#include "services/joystick/joystick_tables.h"

#include "host/app/state/host_state.h"

namespace orv::services::joystick {
namespace {

namespace pj = platform::joystick;

JoystickTables g_joysticks[kJoysticks];

}  // namespace

JoystickTables* JoystickOf(std::int32_t joystick) {
    return joystick >= 1 && joystick <= kJoysticks ? &g_joysticks[joystick - 1] : nullptr;
}

void InitJoysticks() {
    for (JoystickTables& tables : g_joysticks) tables = JoystickTables{};
    const void* window = host::GetMainWindow();
    if (window == nullptr) return;
    for (std::uint32_t id = 0; id < pj::kJoystickIds; ++id) {
        const std::uint32_t result = pj::joySetCapture(window, id, 0, false);
        JoystickTables& tables = g_joysticks[id];
        tables.present = result == pj::JOYERR_NOERROR || result == pj::JOYERR_NOCANDO;
        if (!tables.present) continue;
        tables.posEx.flags = tables.posExShown.flags = pj::JOY_RETURNALL;
        tables.posEx.size = tables.posExShown.size = 52;
        pj::joyGetDevCaps(id, tables.caps);
        tables.name = tables.caps.productName;
    }
}

void ReleaseJoysticks() {
    if (host::GetMainWindow() == nullptr) return;
    for (std::uint32_t id = 0; id < pj::kJoystickIds; ++id) pj::joyReleaseCapture(id);
}

void PollJoysticks() {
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

}  // namespace orv::services::joystick
