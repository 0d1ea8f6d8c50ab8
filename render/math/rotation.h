#pragma once
// Rotations: elementary rotation matrices, Euler triples to matrices and back, blending of Euler
// triples, and conversions between directions and rotations. Angles are in degrees and go to
// radians through kDegreesToRadians. Each operation writes its result through its first argument.

#include <cmath>

#include "render/math/math_types.h"

namespace orv::render {

// The identity with the 3x3 part of the rotation about one axis:
//   Rx(a) = (1, 0, 0), (0, c, s), (0, -s, c)
//   Ry(a) = (c, 0, -s), (0, 1, 0), (s, 0, c)
//   Rz(a) = (c, s, 0), (-s, c, 0), (0, 0, 1)
void MatrixRotationX(Matrix4x4& out, float degrees);
void MatrixRotationY(Matrix4x4& out, float degrees);
void MatrixRotationZ(Matrix4x4& out, float degrees);

// All three angles are finite numbers (then every element of their rotation matrices is finite).
// Inline: every triple turned into a matrix and every local matrix built asks it first.
inline bool EulerAnglesFinite(EulerAngles rot) {
    return std::isfinite(rot.pitch) && std::isfinite(rot.yaw) && std::isfinite(rot.roll);
}

// Rz(roll) x Rx(pitch) x Ry(yaw), bit for bit as built in that order with Mat3x3Multiply (finite
// angles take a shorter way to the same elements): a row vector is turned by roll first, then
// pitch, then yaw. No translation.
void MatrixRotationEuler(Matrix4x4& out, EulerAngles rot);

// Ry(-yaw) x Rx(-pitch) x Rz(-roll), built the same way: the inverse (transpose) of the above.
void MatrixRotationInvEuler(Matrix4x4& out, EulerAngles rot);

// The Euler triple of a rotation matrix. With nearPole set, a matrix whose pitch is within about
// 3.6 degrees of a pole gives pitch +-90, roll 0 and the remaining turn as yaw. With it clear, the
// pitch stays within asin(0.9999) (about 89.19 degrees) of the poles.
void MatrixToEuler(EulerAngles& out, const Matrix4x4& m, bool nearPole);

// MatrixToEuler of Mat3x3Multiply(a, b) with nearPole clear, bit for bit, forming only the five
// elements of the product that the readback reads (each the same sum in the same order): the
// angles of a rotation turned into a parent's space.
void ProductToEuler(EulerAngles& out, const Matrix4x4& a, const Matrix4x4& b);

// MatrixToEuler(MatrixRotationEuler(rot), nearPole clear), bit for bit, forming only the elements
// of the matrix that the readback uses: the angles a rotation set from rot is read back as.
void EulerRoundTrip(EulerAngles& out, EulerAngles rot);

// MatrixToEuler(m, nearPole clear) into `rotation` and EulerRoundTrip of that into `normalised`,
// both bit for bit; the turns of the round trip are mostly formed from the matrix's own elements,
// which the readback has in hand, instead of from the angles.
void MatrixToEulerWithRoundTrip(EulerAngles& rotation, EulerAngles& normalised, const Matrix4x4& m);

// Blends two Euler triples by factor t (not clamped), along whichever of b and b's other triple
// (the one giving the same rotation through pitch 180 - b.pitch) is the shorter way from a;
// yaw and roll go the short way round.
void InterpolateRotation(EulerAngles& out, EulerAngles a, EulerAngles b, float t);

// The pitch and yaw that turn +z along direction v; roll 0. A zero vector gives (0, 0, 0).
void VectorToRotation(EulerAngles& out, Vector3 v);

// The x (axis 1), y (axis 2) or z (any other axis) axis scaled by length, turned by rot.
void RotationToVector(Vector3& out, EulerAngles rot, float length, int axis);

}  // namespace orv::render
