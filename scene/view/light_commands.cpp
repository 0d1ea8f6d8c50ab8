// The light commands: creation, colours, intensity, range, cone, type, affects-global and the
// default light of a world.
#include <cmath>

#include "gen/commands/scene_view.h"
#include "scene/command_args.h"
#include "scene/view/light_record.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

namespace {

// Colours are stored as floats where 1.0 stands for 255, so setters multiply by this and getters
// by 255.
constexpr float kByteScale = 0.003921569f;  // 1 / 255
constexpr float kToRadians = 0.017453292f;
constexpr float kToDegrees = 57.295776f;

// There is no null test, so the commands that use this need the handle of an existing light.
LightRecord& Light(std::uintptr_t handle) { return *FromHandle<LightRecord>(handle); }

enum Colour { kDiffuse, kSpecular, kAmbient };
// Gives the first of the chosen colour's floats; channels 0, 1 and 2 are red, green and blue. A
// choice other than diffuse or specular falls to ambient.
float* ColourOf(LightRecord& light, Colour which) {
    render::LightRecord& p = light.Params();
    return which == kDiffuse ? p.diffuse : which == kSpecular ? p.specular : p.ambient;
}

// A negative light holds its colours negated, so the sign is applied on the way in: 255 is stored
// as about 1.0, or about -1.0 on a negative light. The value is not clamped, so 510 gives about
// 2.0.
void SetChannel(std::uintptr_t handle, Colour which, int channel, std::int32_t value) {
    LightRecord& light = Light(handle);
    ColourOf(light, which)[channel] = light.Sign() * static_cast<float>(value) * kByteScale;
}

// The lowest byte is red: 0xFF8040 sets red 64, green 128 and blue 255. The top byte is ignored.
void SetPacked(std::uintptr_t handle, Colour which, std::int32_t colour) {
    for (int c = 0; c < 3; ++c) SetChannel(handle, which, c, (colour >> (8 * c)) & 0xFF);
}

// The truncation of 255 times the stored value, times the sign; held inside the integer range.
std::int32_t ChannelValue(LightRecord& light, Colour which, int channel) {
    // The sign cancels the one applied when storing, so callers see the colour they set. A stored
    // 0.5 gives 127.5 and is cut to 127.
    const float scaled = light.Sign() * 255.0f * ColourOf(light, which)[channel];
    // Converting a float outside the integer range is undefined, so such values give 0. The
    // negated test also catches NaN, for which the comparison is false.
    if (!(std::fabs(scaled) < 2147483520.0f)) return 0;
    return static_cast<std::int32_t>(scaled);
}
std::int32_t GetChannel(std::uintptr_t handle, Colour which, int channel) {
    return ChannelValue(Light(handle), which, channel);
}
std::int32_t GetPacked(std::uintptr_t handle, Colour which) {
    std::int32_t packed = 0;
    // Each channel is cut to its low byte so that it cannot spill into its neighbour: a channel of
    // 256 adds 0 here, while the single-channel getter returns 256.
    for (int c = 0; c < 3; ++c) packed |= (ChannelValue(Light(handle), which, c) & 0xFF) << (8 * c);
    return packed;
}

}  // namespace

std::uintptr_t MakeLight(std::int32_t type, std::uintptr_t parent) {
    return ToHandle(CreateLight(type, EntOrNull(parent)));
}
std::uintptr_t MakeLight2D(std::int32_t type, std::uintptr_t viewport) {
    return ToHandle(CreateLight2D(type, FromHandle<ViewportRecord>(viewport)));
}

void SetLightAffectsGlobal(std::uintptr_t light, std::int32_t on) {
    scene::SetLightAffectsGlobal(Light(light), Truth(on));
}
// The flag records the opposite, a local-only light, so the answer is inverted.
std::int32_t GetLightAffectsGlobal(std::uintptr_t light) {
    return Answer((Light(light).lightFlags & kLightLocalOnly) == 0);
}
void SetLightIntensity(std::uintptr_t light, float intensity) { SetLightIntensityValue(Light(light), intensity); }
float GetLightIntensity(std::uintptr_t light) {
    LightRecord& l = Light(light);
    return l.Sign() * (2.5f - l.Params().attenuation0) * 0.4f;
}

void SetLightColor(std::uintptr_t light, std::int32_t colour) { SetPacked(light, kDiffuse, colour); }
// Unlike a byte of the packed colour, the value is not masked to 0..255.
void SetLightColorRed(std::uintptr_t light, std::int32_t value) { SetChannel(light, kDiffuse, 0, value); }
void SetLightColorGreen(std::uintptr_t light, std::int32_t value) { SetChannel(light, kDiffuse, 1, value); }
void SetLightColorBlue(std::uintptr_t light, std::int32_t value) { SetChannel(light, kDiffuse, 2, value); }
void SetLightSpecular(std::uintptr_t light, std::int32_t colour) { SetPacked(light, kSpecular, colour); }
void SetLightSpecularRed(std::uintptr_t light, std::int32_t value) { SetChannel(light, kSpecular, 0, value); }
void SetLightSpecularGreen(std::uintptr_t light, std::int32_t value) { SetChannel(light, kSpecular, 1, value); }
void SetLightSpecularBlue(std::uintptr_t light, std::int32_t value) { SetChannel(light, kSpecular, 2, value); }
void SetLightAmbient(std::uintptr_t light, std::int32_t colour) { SetPacked(light, kAmbient, colour); }
void SetLightAmbientRed(std::uintptr_t light, std::int32_t value) { SetChannel(light, kAmbient, 0, value); }
void SetLightAmbientGreen(std::uintptr_t light, std::int32_t value) { SetChannel(light, kAmbient, 1, value); }
void SetLightAmbientBlue(std::uintptr_t light, std::int32_t value) { SetChannel(light, kAmbient, 2, value); }

std::int32_t GetLightColor(std::uintptr_t light) { return GetPacked(light, kDiffuse); }
std::int32_t GetLightColorRed(std::uintptr_t light) { return GetChannel(light, kDiffuse, 0); }
std::int32_t GetLightColorGreen(std::uintptr_t light) { return GetChannel(light, kDiffuse, 1); }
std::int32_t GetLightColorBlue(std::uintptr_t light) { return GetChannel(light, kDiffuse, 2); }
std::int32_t GetLightSpecular(std::uintptr_t light) { return GetPacked(light, kSpecular); }
std::int32_t GetLightSpecularRed(std::uintptr_t light) { return GetChannel(light, kSpecular, 0); }
std::int32_t GetLightSpecularGreen(std::uintptr_t light) { return GetChannel(light, kSpecular, 1); }
std::int32_t GetLightSpecularBlue(std::uintptr_t light) { return GetChannel(light, kSpecular, 2); }
std::int32_t GetLightAmbient(std::uintptr_t light) { return GetPacked(light, kAmbient); }
std::int32_t GetLightAmbientRed(std::uintptr_t light) { return GetChannel(light, kAmbient, 0); }
std::int32_t GetLightAmbientGreen(std::uintptr_t light) { return GetChannel(light, kAmbient, 1); }
std::int32_t GetLightAmbientBlue(std::uintptr_t light) { return GetChannel(light, kAmbient, 2); }

// Angles come in degrees and are kept in radians, as Direct3D expects: theta is the inner cone and
// phi the outer. An outer angle of 90 is stored as about 1.5708.
void SetLightAngles(std::uintptr_t light, float inner, float outer) {
    Light(light).Params().theta = inner * kToRadians;
    Light(light).Params().phi = outer * kToRadians;
}
void SetLightInnerAngle(std::uintptr_t light, float inner) { Light(light).Params().theta = inner * kToRadians; }
void SetLightOutterAngle(std::uintptr_t light, float outer) { Light(light).Params().phi = outer * kToRadians; }
// Goes through the scene function because the device range and the quadratic attenuation must
// change along with the range.
void SetLightRange(std::uintptr_t light, float range) { SetLightRangeValue(Light(light), range); }
// The type is stored cut to 16 bits, without the mapping of 0 and of values above 3 that
// CreateLight does.
void SetLightType(std::uintptr_t light, std::int32_t type) {
    Light(light).Params().type = static_cast<std::uint16_t>(type);
}
void SetLightFalloff(std::uintptr_t light, float falloff) {
    // Zero is replaced by a small positive value, so the getter returns 0.001 after a falloff of 0
    // was set.
    Light(light).Params().falloff = falloff == 0.0f ? 0.001f : falloff;
}
void GetLightAngles(std::uintptr_t light, float* inner, float* outer) {
    if (inner != nullptr) *inner = Light(light).Params().theta * kToDegrees;
    if (outer != nullptr) *outer = Light(light).Params().phi * kToDegrees;
}
float GetLightInnerAngle(std::uintptr_t light) { return Light(light).Params().theta * kToDegrees; }
float GetLightOutterAngle(std::uintptr_t light) { return Light(light).Params().phi * kToDegrees; }
// This is the range as the caller set it, not the device parameter, which is eight times larger.
float GetLightRange(std::uintptr_t light) { return Light(light).range; }
std::int32_t GetLightType(std::uintptr_t light) { return Light(light).Params().type & 0xFFFF; }
float GetLightFalloff(std::uintptr_t light) { return Light(light).Params().falloff; }

void SetDefaultLight(std::uintptr_t light, std::uintptr_t world) {
    scene::SetDefaultLight(FromHandle<LightRecord>(light), FromHandle<WorldRecord>(world));
}
std::uintptr_t GetDefaultLight(std::uintptr_t world) {
    // World 0 means the current world; when there is none, the answer is 0.
    WorldRecord* target = world != 0 ? &World(world) : CurrentWorld();
    return target != nullptr ? ToHandle(target->defaultLight) : 0;
}
void KillAllLights() { scene::KillAllLights(); }

void SetLightCastsShadows(std::uintptr_t light, std::int32_t on) {
    // Only this bit changes, as the same word also holds the local-only, visible and negative
    // flags.
    if (Truth(on))
        Light(light).lightFlags |= kLightCastsShadows;
    else
        Light(light).lightFlags &= ~kLightCastsShadows;
}
std::int32_t GetLightCastsShadows(std::uintptr_t light) {
    return Answer((Light(light).lightFlags & kLightCastsShadows) != 0);
}

}  // namespace orv::cmd
