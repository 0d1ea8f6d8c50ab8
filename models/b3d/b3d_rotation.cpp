/*
 * Turns a B3D quaternion, stored w first, into engine Euler angles by way of a rotation matrix, so
 * the angle convention stays in MatrixToEuler.
 */
#include "models/b3d/b3d_rotation.h"

#include <cmath>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"

namespace orv::models::b3d {

render::EulerAngles QuaternionToEuler(const float q[4]) {
    const double length =
        std::sqrt(double{q[0]} * q[0] + double{q[1]} * q[1] + double{q[2]} * q[2] + double{q[3]} * q[3]);
    // The negated test also catches a NaN length, which a plain comparison with zero would let
    // through to the divisions.
    if (!(length > 0.0) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f};
    const auto w = static_cast<float>(q[0] / length);
    const auto x = static_cast<float>(q[1] / length);
    const auto y = static_cast<float>(q[2] / length);
    const auto z = static_cast<float>(q[3] / length);
    render::Matrix4x4 m;
    render::Mat4Identity(m);
    // With w and z both 0.7071, a quarter turn about z, this gives m(0, 0) = 0, m(0, 1) = -1 and
    // m(1, 0) = 1.
    m(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    m(0, 1) = 2.0f * (x * y - w * z);
    m(0, 2) = 2.0f * (x * z + w * y);
    m(1, 0) = 2.0f * (x * y + w * z);
    m(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    m(1, 2) = 2.0f * (y * z - w * x);
    m(2, 0) = 2.0f * (x * z - w * y);
    m(2, 1) = 2.0f * (y * z + w * x);
    m(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    render::EulerAngles out{};
    render::MatrixToEuler(out, m, true);
    return out;
}

}  // namespace orv::models::b3d
