/*
 * Serves the joystick calls from SDL devices. Capture brings the subsystem up through Start and
 * opens a device into its slot in open_; Caps and Read work on that slot and fail while it is
 * empty; Release closes it and calls Stop once no slot is filled. A filled slot therefore implies
 * that SDL is loaded, which lets Caps and Read use Functions() without a check of their own.
 */
#include "platform/joystick/joystick_driver.h"
#include "platform/sdl/sdl_functions.h"

namespace orv::platform::joystick {
namespace {

// SDL's functions; only called once Start() found them loaded.
const sdl::SdlFunctions& Functions() { return *sdl::Sdl(); }

// An SDL axis reads -32768 to 32767; the calls give 0 to 65535.
std::uint32_t AxisValue(SDL_Joystick* device, int axis) {
    // The sample is widened to int before the shift: -32768 gives 0, 0 gives 32768 and 32767 gives
    // 65535. An axis the device lacks gives 0, matching the maximum Caps reports for it.
    return axis < Functions().JoystickNumAxes(device)
               ? static_cast<std::uint32_t>(Functions().JoystickGetAxis(device, axis) + 32768)
               : 0;
}

std::uint32_t PovValue(SDL_Joystick* device) {
    if (Functions().JoystickNumHats(device) < 1) return kPovCentered;
    // Each eighth of a turn adds 4500, so right and down together, 135 degrees, give 13500. Only
    // the first hat is read.
    switch (Functions().JoystickGetHat(device, 0)) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kPovCentered;
    }
}

// SDL's joystick subsystem runs from the first capture until no device is open any more; devices
// are read on demand (no event queue), each read taking SDL's latest state.
class SdlDriver : public JoystickDriver {
 public:
    bool Capture(std::uint32_t id) override {
        if (!Start()) return false;
        // The id serves directly as SDL's device index. A slot already open is kept, so capturing
        // twice opens once and a single Release closes it.
        if (open_[id] == nullptr && static_cast<int>(id) < Functions().NumJoysticks())
            open_[id] = Functions().JoystickOpen(static_cast<int>(id));
        return open_[id] != nullptr;
    }

    void Release(std::uint32_t id) override {
        if (open_[id] != nullptr) {
            Functions().JoystickClose(open_[id]);
            open_[id] = nullptr;
        }
        // Another open device keeps the subsystem running for everyone.
        for (SDL_Joystick* device : open_)
            if (device != nullptr) return;
        Stop();
    }

    bool Caps(std::uint32_t id, JOYCAPS& caps) override {
        SDL_Joystick* device = open_[id];
        if (device == nullptr) return false;
        caps = JOYCAPS{};
        const char* name = Functions().JoystickName(device);
        caps.productName = name != nullptr ? name : "";
        const int axes = Functions().JoystickNumAxes(device);
        std::uint32_t* maxima[] = {&caps.xMax, &caps.yMax, &caps.zMax, &caps.rMax, &caps.uMax, &caps.vMax};
        // A two-axis stick gets 65535 for x and y and 0 for the other four; numAxes below keeps
        // the device's own count, even above six.
        for (int axis = 0; axis < 6; ++axis) *maxima[axis] = axis < axes ? kAxisMaximum : 0;
        caps.numAxes = static_cast<std::uint32_t>(axes < 0 ? 0 : axes);
        const int buttons = Functions().JoystickNumButtons(device);
        caps.numButtons = static_cast<std::uint32_t>(buttons < 0 ? 0 : buttons);
        return true;
    }

    bool Read(std::uint32_t id, JOYINFOEX& position) override {
        SDL_Joystick* device = open_[id];
        if (device == nullptr) return false;
        // Start turned joystick events off, so the state has to be refreshed here before the
        // getters are asked.
        Functions().JoystickUpdate();
        position.xPos = AxisValue(device, 0);
        position.yPos = AxisValue(device, 1);
        position.zPos = AxisValue(device, 2);
        position.rPos = AxisValue(device, 3);
        position.uPos = AxisValue(device, 4);
        position.vPos = AxisValue(device, 5);
        position.buttons = 0;
        position.buttonNumber = 0;
        const int buttons = Functions().JoystickNumButtons(device);
        // The word has 32 bits, so later buttons are left out. Holding buttons 0 and 3 gives
        // buttons 9 and buttonNumber 2.
        for (int button = 0; button < buttons && button < 32; ++button) {
            if (Functions().JoystickGetButton(device, button) == 0) continue;
            position.buttons |= 1u << button;
            ++position.buttonNumber;
        }
        position.pov = PovValue(device);
        return true;
    }

 private:
    bool Start() {
        if (started_) return true;
        // Functions() dereferences this pointer, so the null check must come first.
        if (sdl::Sdl() == nullptr) return false;
        if (Functions().InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        Functions().JoystickEventState(SDL_IGNORE);
        started_ = true;
        return true;
    }
    void Stop() {
        if (!started_) return;
        Functions().QuitSubSystem(SDL_INIT_JOYSTICK);
        started_ = false;
    }

    SDL_Joystick* open_[kJoystickIds] = {};
    bool started_ = false;
};

}  // namespace

JoystickDriver& SdlJoysticks() {
    static SdlDriver driver;
    return driver;
}

}  // namespace orv::platform::joystick
