/*
 * Answers the joystick calls by checking the id, passing the request to a driver and turning its
 * yes or no into a JOYERR code. Driver() chooses between SDL and the test devices on each call
 * through g_test, so a switch takes effect at once. The id check has to come before the driver is
 * reached, because both drivers index arrays of kJoystickIds slots with the id as given.
 */
#include "platform/joystick/joystick_devices.h"

#include <optional>

#include "platform/joystick/joystick_driver.h"

namespace orv::platform::joystick {
namespace {

// An empty slot is an unplugged id. Captures are not tracked, so Caps and Read answer without one.
class TestDriver : public JoystickDriver {
 public:
    bool Capture(std::uint32_t id) override { return devices_[id].has_value(); }
    void Release(std::uint32_t) override {}
    bool Caps(std::uint32_t id, JOYCAPS& caps) override {
        if (!devices_[id]) return false;
        caps = devices_[id]->caps;
        return true;
    }
    bool Read(std::uint32_t id, JOYINFOEX& position) override {
        if (!devices_[id]) return false;
        position = devices_[id]->position;
        return true;
    }

    std::optional<TestJoystick> devices_[kJoystickIds];
};

TestDriver* g_test = nullptr;

JoystickDriver& Driver() { return g_test != nullptr ? static_cast<JoystickDriver&>(*g_test) : SdlJoysticks(); }

bool ValidId(std::uint32_t id) { return id < kJoystickIds; }

}  // namespace

std::uint32_t joySetCapture(const void* window, std::uint32_t id, std::uint32_t, bool) {
    if (window == nullptr || !ValidId(id)) return JOYERR_PARMS;
    return Driver().Capture(id) ? JOYERR_NOERROR : JOYERR_UNPLUGGED;
}

std::uint32_t joyReleaseCapture(std::uint32_t id) {
    if (!ValidId(id)) return JOYERR_PARMS;
    Driver().Release(id);
    return JOYERR_NOERROR;
}

std::uint32_t joyGetDevCaps(std::uint32_t id, JOYCAPS& caps) {
    if (!ValidId(id)) return JOYERR_PARMS;
    return Driver().Caps(id, caps) ? JOYERR_NOERROR : JOYERR_UNPLUGGED;
}

std::uint32_t joyGetPos(std::uint32_t id, JOYINFO& info) {
    JOYINFOEX position;
    // Shares the extended read, then drops the r, u and v axes and the hat.
    const std::uint32_t result = joyGetPosEx(id, position);
    if (result != JOYERR_NOERROR) return result;
    info.xPos = position.xPos;
    info.yPos = position.yPos;
    info.zPos = position.zPos;
    info.buttons = position.buttons;
    return JOYERR_NOERROR;
}

std::uint32_t joyGetPosEx(std::uint32_t id, JOYINFOEX& info) {
    if (!ValidId(id)) return JOYERR_PARMS;
    // Read into a local first, so an unplugged device leaves the caller's data untouched; size and
    // flags belong to the caller and survive the copy.
    JOYINFOEX position;
    if (!Driver().Read(id, position)) return JOYERR_UNPLUGGED;
    position.size = info.size;
    position.flags = info.flags;
    info = position;
    return JOYERR_NOERROR;
}

void UseTestJoysticks() {
    static TestDriver driver;
    for (auto& device : driver.devices_) device.reset();
    g_test = &driver;
}

TestJoystick& PlugTestJoystick(std::uint32_t id, const std::string& name) {
    // After UseRealJoysticks this starts again with every slot empty, so devices plugged earlier
    // are gone.
    if (g_test == nullptr) UseTestJoysticks();
    // An id past the last wraps instead of failing: 15 lands on 0. emplace destroys any device
    // already there, which ends references to it.
    TestJoystick& device = g_test->devices_[id % kJoystickIds].emplace();
    device.caps.productName = name;
    device.caps.xMax = device.caps.yMax = device.caps.zMax = kAxisMaximum;
    device.caps.rMax = device.caps.uMax = device.caps.vMax = kAxisMaximum;
    device.caps.numAxes = 6;
    device.caps.numButtons = 32;
    device.position.pov = kPovCentered;
    return device;
}

void UseRealJoysticks() { g_test = nullptr; }

}  // namespace orv::platform::joystick
