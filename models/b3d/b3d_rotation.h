#pragma once
// B3D rotations: quaternions (w, x, y, z) turned into the engine's Euler angles.
#include "render/math/math_types.h"

namespace orv::models::b3d {

// The quaternion normalised, its rotation matrix, and that matrix's Euler angles (MatrixToEuler
// with the near-pole rule). A quaternion of length 0 (or not finite) gives no rotation.
render::EulerAngles QuaternionToEuler(const float q[4]);

}  // namespace orv::models::b3d
