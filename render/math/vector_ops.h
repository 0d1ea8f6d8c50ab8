#pragma once
// Vector arithmetic. Products and sums are formed in double precision and rounded to single
// precision once.

#include "render/math/math_types.h"

namespace orv::render {

float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
float LengthSq(const Vector3& v);
float Length(const Vector3& v);

// Scales v to length 1 and answers true; a zero vector is left alone and answers false. A vector
// whose squared length is exactly 1 is left as it is.
bool NormalizeVector(Vector3& v);

}  // namespace orv::render
