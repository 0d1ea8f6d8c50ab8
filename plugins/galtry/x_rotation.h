#pragma once
// The rotation arithmetic of the .x exporter: the rotation rows of an entity's matrix made
// orthonormal, and the quaternion of such rows, computed here rather than by the model library so
// that a file's keys do not depend on the library's own routine.
#include "platform/d3dx9/model/model_records.h"

namespace orv::galtry {

using platform::d3dx9::Matrix9;
using platform::d3dx9::XQuaternion;

// Makes the three rotation rows of `m` orthonormal: the third row keeps its direction, the first
// becomes the normalised cross product of the second and the third, the second the cross product
// of the third and the first. The translation row and the fourth column are left as they are.
void OrthonormalizeRotation(Matrix9& m);

// The quaternion (x, y, z, w) of orthonormal rotation rows; the case is chosen by the trace and
// then the largest diagonal element, with strict comparisons (ties fall to the later cases).
XQuaternion XQuaternionFromMatrix(const Matrix9& m);

}  // namespace orv::galtry
