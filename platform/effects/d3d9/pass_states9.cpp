// Pass and sampler states by name.
#include "platform/effects/d3d9/pass_states9.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace orv::platform::effects {
namespace {

// Turns the textual state assignments of an effect into device calls. ApplyPassStates9 and
// ApplySamplerStates9 each look an assignment's name up in their own table to get the state's
// number, and ValueOf turns the assignment's text into a 32-bit value. The device is called only
// when both steps succeed. Nothing is kept between calls, so what a name means rests on the
// constant tables alone.
struct Named {
    const char* name;
    std::uint32_t value;
};

// Render states a pass may assign, with the platform's numbers.
constexpr Named kRenderStates[] = {
    {"ZEnable", 7},
    {"FillMode", 8},
    {"ShadeMode", 9},
    {"ZWriteEnable", 14},
    {"AlphaTestEnable", 15},
    {"SrcBlend", 19},
    {"DestBlend", 20},
    {"CullMode", 22},
    {"ZFunc", 23},
    {"AlphaRef", 24},
    {"AlphaFunc", 25},
    {"AlphaBlendEnable", 27},
    {"FogEnable", 28},
    {"StencilEnable", 52},
    {"StencilFail", 53},
    {"StencilZFail", 54},
    {"StencilPass", 55},
    {"StencilFunc", 56},
    {"StencilRef", 57},
    {"StencilMask", 58},
    {"StencilWriteMask", 59},
    {"TextureFactor", 60},
    {"Lighting", 137},
    {"ColorWriteEnable", 168},
    {"BlendOp", 171},
    {"ScissorTestEnable", 174},
    {"SlopeScaleDepthBias", 175},
    {"TwoSidedStencilMode", 185},
    {"DepthBias", 195},
    {"SeparateAlphaBlendEnable", 206},
    {"SrcBlendAlpha", 207},
    {"DestBlendAlpha", 208},
    {"BlendOpAlpha", 209},
};

// Kept apart from the render states because the two number ranges overlap: 7 is ZEnable there and
// MipFilter here.
constexpr Named kSamplerStates[] = {
    {"AddressU", 1},  {"AddressV", 2},  {"AddressW", 3},      {"BorderColor", 4}, {"MagFilter", 5},
    {"MinFilter", 6}, {"MipFilter", 7}, {"MipMapLodBias", 8}, {"MaxMipLevel", 9}, {"MaxAnisotropy", 10},
};

// Value names shared by the states (each state's names do not collide with another's meaning).
constexpr Named kValues[] = {
    {"true", 1},         {"false", 0},        {"None", 0},
    {"Point", 1},        {"Linear", 2},       {"Anisotropic", 3},
    {"Wrap", 1},         {"Mirror", 2},       {"Clamp", 3},
    {"Border", 4},       {"MirrorOnce", 5},   {"CW", 2},
    {"CCW", 3},          {"Wireframe", 2},    {"Solid", 3},
    {"Flat", 1},         {"Gouraud", 2},      {"Zero", 1},
    {"One", 2},          {"SrcColor", 3},     {"InvSrcColor", 4},
    {"SrcAlpha", 5},     {"InvSrcAlpha", 6},  {"DestAlpha", 7},
    {"InvDestAlpha", 8}, {"DestColor", 9},    {"InvDestColor", 10},
    {"SrcAlphaSat", 11}, {"BlendFactor", 14}, {"InvBlendFactor", 15},
    {"Never", 1},        {"Less", 2},         {"Equal", 3},
    {"LessEqual", 4},    {"Greater", 5},      {"NotEqual", 6},
    {"GreaterEqual", 7}, {"Always", 8},       {"Add", 1},
    {"Subtract", 2},     {"RevSubtract", 3},  {"Min", 4},
    {"Max", 5},          {"Keep", 1},         {"Replace", 3},
    {"IncrSat", 4},      {"DecrSat", 5},      {"Invert", 6},
    {"Incr", 7},         {"Decr", 8},
};

// Names whose number depends on the state: stencil operations read "Zero" as 2 (blends as 1),
// culling reads "None" as 1 (filters as 0).
constexpr Named kCullModes[] = {{"None", 1}, {"CW", 2}, {"CCW", 3}};
constexpr Named kStencilOps[] = {{"Keep", 1},    {"Zero", 2},   {"Replace", 3}, {"IncrSat", 4},
                                 {"DecrSat", 5}, {"Invert", 6}, {"Incr", 7},    {"Decr", 8}};

// Tries the table for the state's own meaning first, then the shared names, then a number. A table
// that lacks the name is no failure, the search just moves on. False means nothing was understood
// and *value was not written.
bool ValueOf(const StateAssignment& s, std::uint32_t* value) {
    const bool stencilOp = EqualsIgnoringCase(s.name, "StencilFail") || EqualsIgnoringCase(s.name, "StencilZFail") ||
                           EqualsIgnoringCase(s.name, "StencilPass");
    if (stencilOp) {
        for (const Named& n : kStencilOps) {
            if (EqualsIgnoringCase(s.value, n.name)) return *value = n.value, true;
        }
    }
    if (EqualsIgnoringCase(s.name, "CullMode")) {
        for (const Named& n : kCullModes) {
            if (EqualsIgnoringCase(s.value, n.name)) return *value = n.value, true;
        }
    }
    for (const Named& n : kValues) {
        // The comma expression stores the number and then yields true, so a name that stands for
        // 0, such as "false", still counts as found.
        if (EqualsIgnoringCase(s.value, n.name)) return *value = n.value, true;
    }
    char* end = nullptr;
    const char* text = s.value.c_str();
    // A point or an exponent marks a float: "0.5" passes the bits 0x3F000000, not the integer 0.
    // Text that strtof does not use up entirely goes on to the integer reading.
    if (std::strchr(text, '.') != nullptr || std::strchr(text, 'e') != nullptr) {
        const float f = std::strtof(text, &end);
        if (end != text && *end == '\0') {
            std::memcpy(value, &f, 4);  // float states (depth bias, fog) take the float's bits
            return true;
        }
    }
    // Base 0 takes the C prefixes, so "0x10" is 16 and "010" is 8.
    const unsigned long n = std::strtoul(text, &end, 0);
    // Empty text leaves end at the start, and trailing characters leave it before the terminator;
    // both are refused.
    if (end == text || *end != '\0') return false;
    *value = static_cast<std::uint32_t>(n);
    return true;
}

}  // namespace

// Comparing lengths first keeps a prefix from matching and keeps b[i] inside its string.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        // tolower is undefined for negative values other than EOF, hence the cast of a possibly
        // signed char.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Goes through the assignments in the order given, so of two for the same state the later reaches
// the device last.
std::vector<std::string> ApplyPassStates9(d3d9::Device9& device, const std::vector<StateAssignment>& states) {
    std::vector<std::string> skipped;
    for (const StateAssignment& s : states) {
        bool applied = false;
        for (const Named& state : kRenderStates) {
            std::uint32_t value = 0;
            if (EqualsIgnoringCase(s.name, state.name) && ValueOf(s, &value)) {
                applied = device.SetRenderState(state.value, value) == d3d9::D3D_OK;
            }
        }
        // An unknown name, an unreadable value and a refusal by the device all end here, and the
        // caller cannot tell them apart.
        if (!applied) skipped.push_back(s.name);
    }
    return skipped;
}

// Unlike the pass version this reports nothing: unknown names, unreadable values and the device's
// result are dropped.
void ApplySamplerStates9(d3d9::Device9& device, std::uint32_t sampler, const std::vector<StateAssignment>& states) {
    for (const StateAssignment& s : states) {
        for (const Named& state : kSamplerStates) {
            std::uint32_t value = 0;
            if (EqualsIgnoringCase(s.name, state.name) && ValueOf(s, &value)) {
                device.SetSamplerState(sampler, state.value, value);
            }
        }
    }
}

}  // namespace orv::platform::effects
