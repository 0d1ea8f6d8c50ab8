// The matrix commands: building, combining, inverting and transposing matrices in the program's
// memory. The forms without Ex take a vector or rotation as three floats.

#include "gen/commands/render_math.h"
#include "render/math/matrix_ops.h"
#include "render/math/program_memory.h"
#include "render/math/rotation.h"

namespace orv::cmd {

using namespace orv::render;

namespace {

// Copies all 64 bytes into a local, so the maths works on a snapshot and not on the program's
// memory.
Matrix4x4 ReadMatrix(const float* at) { return ReadProgramValue<Matrix4x4>(at); }

// Starts from the identity, so all sixteen elements of m are replaced, unlike SetTranslation,
// which keeps the rotation and scale already there.
void Translation(float* m, Vector3 v) {
    Matrix4x4 out;
    Mat4Identity(out);
    out(3, 0) = v.x;
    out(3, 1) = v.y;
    out(3, 2) = v.z;
    WriteProgramValue(m, out);
}

// Only the three translation elements change.
void SetTranslation(float* m, Vector3 v) { WriteProgramValue(m + 12, v); }

// A factor of 0 is stored as given and makes the matrix singular; MatrixInverse then hands it back
// unchanged.
void Scaling(float* m, Vector3 v) {
    Matrix4x4 out;
    Mat4Identity(out);
    out(0, 0) = v.x;
    out(1, 1) = v.y;
    out(2, 2) = v.z;
    WriteProgramValue(m, out);
}

// Build must set all sixteen elements, because out starts uninitialised and is written back whole.
template <void (*Build)(Matrix4x4&, EulerAngles)>
void Rotation(float* m, EulerAngles rot) {
    Matrix4x4 out;
    Build(out, rot);
    WriteProgramValue(m, out);
}

template <void (*Build)(Matrix4x4&, float)>
void AxisRotation(float* m, float degrees) {
    Matrix4x4 out;
    Build(out, degrees);
    WriteProgramValue(m, out);
}

// Both operands are copied before the result is written, so out may be the same matrix as a or b,
// or overlap them.
template <void (*Combine)(Matrix4x4&, const Matrix4x4&, const Matrix4x4&)>
void Product(float* out, const float* a, const float* b) {
    Matrix4x4 result;
    Combine(result, ReadMatrix(a), ReadMatrix(b));
    WriteProgramValue(out, result);
}

template <void (*Derive)(Matrix4x4&, const Matrix4x4&)>
void Derived(float* out, const float* in) {
    Matrix4x4 result;
    Derive(result, ReadMatrix(in));
    WriteProgramValue(out, result);
}

}  // namespace

void MatrixIdentity(float* m) {
    Matrix4x4 out;
    Mat4Identity(out);
    WriteProgramValue(m, out);
}

// Depth maps nearZ to 0 and farZ to 1: with 1 and 101, z is scaled by 0.01 and shifted by -0.01.
// Equal planes, or a zero width or height, divide by zero.
void MatrixOrthoEx(float* m, float width, float height, float nearZ, float farZ) {
    Matrix4x4 out;
    MatrixOrthoLH(out, width, height, nearZ, farZ);
    WriteProgramValue(m, out);
}

// The angle is the full vertical field of view: 90 degrees with aspect 2 gives a y scale of about
// 1 and an x scale of about 0.5.
void MatrixPerspectiveEx(float* m, float fovDegrees, float aspect, float nearZ, float farZ) {
    Matrix4x4 out;
    MatrixPerspectiveFovLH(out, fovDegrees, aspect, nearZ, farZ);
    WriteProgramValue(m, out);
}

void MatrixTranslationEx(float* m, float* v) { Translation(m, ReadProgramValue<Vector3>(v)); }
void MatrixTranslation(float* m, float x, float y, float z) { Translation(m, {x, y, z}); }

void MatrixSetTranslationEx(float* m, float* v) { SetTranslation(m, ReadProgramValue<Vector3>(v)); }
void MatrixSetTranslation(float* m, float x, float y, float z) { SetTranslation(m, {x, y, z}); }

// The render:: qualifier is needed: inside this namespace the plain name finds the command itself,
// whose signature does not fit Build.
void MatrixRotationX(float* m, float degrees) { AxisRotation<render::MatrixRotationX>(m, degrees); }
void MatrixRotationY(float* m, float degrees) { AxisRotation<render::MatrixRotationY>(m, degrees); }
void MatrixRotationZ(float* m, float degrees) { AxisRotation<render::MatrixRotationZ>(m, degrees); }

// r holds pitch, yaw and roll in degrees, in the field order of EulerAngles.
void MatrixRotationXYZEx(float* m, float* r) { Rotation<MatrixRotationEuler>(m, ReadProgramValue<EulerAngles>(r)); }
void MatrixRotationXYZ(float* m, float pitch, float yaw, float roll) {
    Rotation<MatrixRotationEuler>(m, {pitch, yaw, roll});
}

void MatrixRotationInvXYZEx(float* m, float* r) {
    Rotation<MatrixRotationInvEuler>(m, ReadProgramValue<EulerAngles>(r));
}
void MatrixRotationInvXYZ(float* m, float pitch, float yaw, float roll) {
    Rotation<MatrixRotationInvEuler>(m, {pitch, yaw, roll});
}

void MatrixScalingEx(float* m, float* v) { Scaling(m, ReadProgramValue<Vector3>(v)); }
void MatrixScaling(float* m, float x, float y, float z) { Scaling(m, {x, y, z}); }

// Points are row vectors, so the product applies a first and then b.
void MatrixMultiply(float* out, float* a, float* b) { Product<Mat4Multiply>(out, a, b); }
// Translations in a and b are dropped: row 3 and column 3 of the result are the identity's.
void MatrixMultiply3x3(float* out, float* a, float* b) { Product<Mat3x3Multiply>(out, a, b); }
// A matrix whose determinant is zero or NaN has no inverse here; out then receives a copy of in,
// with no sign of failure to the caller.
void MatrixInverse(float* out, float* in) { Derived<Mat4Inverse>(out, in); }
void MatrixTranspose(float* out, float* in) { Derived<Mat4Transpose>(out, in); }

}  // namespace orv::cmd
