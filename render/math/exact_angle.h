#pragma once
// The angle of a direction in degrees, bit for bit as the library's double-precision atan2 gives
// it through kRadiansToDegrees, and the cosine and sine of an angle rounded to float, bit for bit as
// the library's double-precision cos and sin round, mostly without calling the library (Euler
// angles are read back from every moved body on every tick, and turned into matrices again).

namespace orv::render {

// float(atan2(double(y), double(x)) * kRadiansToDegrees), with the library's atan2.
float Atan2Degrees(float y, float x);

// float(cos(a)) and float(sin(a)) with the library's double-precision cos and sin.
struct FloatCosSin {
    float c;
    float s;
};
FloatCosSin CosSinAsFloats(double a);

}  // namespace orv::render
