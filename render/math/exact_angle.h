#pragma once
// The angle of a direction in degrees, bit for bit as the library's double-precision atan2 gives
// it through kRadiansToDegrees, mostly without calling the library (Euler angles are read back
// from every moved body on every tick).

namespace orv::render {

// float(atan2(double(y), double(x)) * kRadiansToDegrees), with the library's atan2.
float Atan2Degrees(float y, float x);

}  // namespace orv::render
