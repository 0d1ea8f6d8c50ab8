#pragma once
// The value types of the engine's 3D math and the conventions every user of them relies on.
//
// Points are row vectors and transform as p' = p x M. A matrix is 16 floats stored row by row, the
// memory layout of a Direct3D matrix: rows 0, 1 and 2 are the images of the x, y and z axes and
// row 3 holds the translation. The frame is left-handed (x right, y up, z forward into the
// screen). Angles are in degrees; an Euler triple rotates roll first, then pitch, then yaw.

#include <type_traits>

namespace orv::render {

// Degrees to radians: this single-precision factor (0.01745329238474369 exactly). The product
// with an angle is formed in double precision.
inline constexpr float kDegreesToRadians = 0.017453292f;

// Radians to degrees: this double factor, slightly below 180/pi (57.29577951308232). Every angle
// the math hands back in degrees is converted with it.
inline constexpr double kRadiansToDegrees = 57.29577791868205;

struct Vector3 {
    float x;
    float y;
    float z;
};

// Angles in degrees: pitch about the x axis (positive turns +z towards -y, nose down), yaw about
// the y axis (positive turns +z towards +x) and roll about the z axis (positive turns +x towards
// +y). Laid out as a Vector3 (x = pitch, y = yaw, z = roll).
struct EulerAngles {
    float pitch;
    float yaw;
    float roll;
};

// Element (r, c) is m[4r + c].
struct Matrix4x4 {
    float m[16];

    float& operator()(int row, int column) { return m[4 * row + column]; }
    float operator()(int row, int column) const { return m[4 * row + column]; }
};

// Matrices cross the render interfaces and program memory as 16 plain floats.
static_assert(sizeof(Matrix4x4) == 64 && std::is_standard_layout_v<Matrix4x4> &&
              std::is_trivially_copyable_v<Matrix4x4>);
static_assert(sizeof(Vector3) == 12 && std::is_standard_layout_v<Vector3>);
static_assert(sizeof(EulerAngles) == 12 && std::is_standard_layout_v<EulerAngles>);

}  // namespace orv::render
