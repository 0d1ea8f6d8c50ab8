#pragma once
// What the joystick calls reach: SDL's devices, or the test devices. Ids are checked by the caller.
#include <cstdint>

#include "platform/joystick/joystick_devices.h"

namespace orv::platform::joystick {

class JoystickDriver {
 public:
    virtual ~JoystickDriver() = default;
    // True when a device is attached at the id; it then stays open until released.
    virtual bool Capture(std::uint32_t id) = 0;
    virtual void Release(std::uint32_t id) = 0;
    // False when no device is open at the id.
    virtual bool Caps(std::uint32_t id, JOYCAPS& caps) = 0;
    virtual bool Read(std::uint32_t id, JOYINFOEX& position) = 0;
};

// SDL's joysticks.
JoystickDriver& SdlJoysticks();

}  // namespace orv::platform::joystick
