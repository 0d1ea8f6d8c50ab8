#include "render/math/vector_ops.h"

#include <cmath>

namespace orv::render {
namespace {

double WideDot(const Vector3& a, const Vector3& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

}  // namespace

float Dot(const Vector3& a, const Vector3& b) { return static_cast<float>(WideDot(a, b)); }

Vector3 Cross(const Vector3& a, const Vector3& b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    return {static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
            static_cast<float>(ax * by - ay * bx)};
}

float LengthSq(const Vector3& v) { return static_cast<float>(WideDot(v, v)); }

float Length(const Vector3& v) { return static_cast<float>(std::sqrt(WideDot(v, v))); }

// The squared length is summed in extended precision and judged as a double. Dividing by the
// double square root keeps every component within [-1, 1], so an angle read from one with acos is
// always defined.
bool NormalizeVector(Vector3& v) {
    using Wide = long double;
    const double lengthSq = static_cast<double>(Wide(v.x) * v.x + Wide(v.y) * v.y + Wide(v.z) * v.z);
    if (lengthSq == 0.0) return false;
    if (lengthSq == 1.0) return true;
    const double length = std::sqrt(lengthSq);
    v = {static_cast<float>(v.x / length), static_cast<float>(v.y / length), static_cast<float>(v.z / length)};
    return true;
}

}  // namespace orv::render
