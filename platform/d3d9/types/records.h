#pragma once
// The value records of transforms, lights and materials, laid out byte for byte as callers fill
// them (SetTransform, SetLight, SetMaterial copy them whole).
#include <cstdint>

namespace orv::platform::d3d9 {

// A 4 x 4 matrix in row-vector convention: a point transforms as v * M, rows first in memory, the
// translation in m[3][0..2].
struct Matrix9 {
    float m[4][4];
};
static_assert(sizeof(Matrix9) == 64);

inline constexpr Matrix9 kIdentityMatrix9 = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// A colour of four floats, normally 0..1 (lights may go beyond).
struct ColorValue9 {
    float r;
    float g;
    float b;
    float a;
};
static_assert(sizeof(ColorValue9) == 16);

struct Vector9 {
    float x;
    float y;
    float z;
};
static_assert(sizeof(Vector9) == 12);

enum D3DLIGHTTYPE : std::uint32_t {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

// A light. Position and Direction are in world space (transformed by the view matrix when used);
// Direction need not be normalised. Range bounds point and spot lights; Attenuation0..2 are the
// constant, linear and quadratic terms; Theta and Phi are the inner and outer cone angles in
// radians, Falloff the spot's fall-off exponent between them.
struct Light9 {
    std::uint32_t Type;  // D3DLIGHTTYPE
    ColorValue9 Diffuse;
    ColorValue9 Specular;
    ColorValue9 Ambient;
    Vector9 Position;
    Vector9 Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};
static_assert(sizeof(Light9) == 104);

// A material: the colours lighting multiplies light colours by, and the specular exponent.
struct Material9 {
    ColorValue9 Diffuse;
    ColorValue9 Ambient;
    ColorValue9 Specular;
    ColorValue9 Emissive;
    float Power;
};
static_assert(sizeof(Material9) == 68);

}  // namespace orv::platform::d3d9
