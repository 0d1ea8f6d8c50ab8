#pragma once
// Matrix operations. Each writes its result through its first argument and gives the same result
// when that output is the same object as an input. None allocates or fails.

#include "render/math/math_types.h"

namespace orv::render {

void Mat4Identity(Matrix4x4& out);
// The identity matrix as a value.
Matrix4x4 IdentityMatrix4x4();

// out = a x b.
void Mat4Multiply(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);

// The product of the 3x3 parts of a and b, with column 3 = (0, 0, 0, 1) and a zero translation;
// row 3 and column 3 of the inputs are ignored.
void Mat3x3Multiply(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);

// Mat3x3Multiply of a and the transpose of b, without forming the transpose: the same sums in the
// same order, so the same bits.
void Mat3x3MultiplyTransposed(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);

// Mat3x3Multiply of the scaling matrix (x, y, z) and m, whose upper-left 3x3 part must be finite:
// the zero products of the scaling matrix's off-diagonal elements then add nothing, so element
// (r, c) is +0 + scale(r) x m(r, c) summed in double and rounded once, as that product forms it.
void Mat3x3ScaleRows(Matrix4x4& out, Vector3 scale, const Matrix4x4& m);

// The general inverse. A matrix whose determinant is exactly 0 is copied unchanged; any other,
// however close to singular, is inverted.
void Mat4Inverse(Matrix4x4& out, const Matrix4x4& in);

// Mat4Inverse without its shortcut for a matrix whose column 3 is (0, 0, 0, 1): the same bits for
// every input, for the tests that hold the two side by side.
void Mat4InverseGeneral(Matrix4x4& out, const Matrix4x4& in);

// The inverse of the matrix whose rows 0 to 2 are the rows of a rotation matrix (its upper-left
// 3x3 part) times the scale, and whose translation row is `translation` (column 3 (0, 0, 0, 1)).
// The rotation's inverse is its transpose, so element (i, j) is rotation(j, i) / scale(j), and
// translation row element j is minus the translation's dot product with rotation row j, over
// scale(j): each formed in double and rounded once, within float rounding of the general inverse
// at a fraction of its work (the translation row within float rounding of the translation's
// elements over the scale: the rotation matrix is a rotation only within float rounding). False,
// with `out` unchanged, for a scale that is not finite and when an element is not finite (a scale
// of 0, a non-finite input, or an overflow): the general inverse decides then.
bool Mat4InverseScaledRotation(Matrix4x4& out, Vector3 scale, const Matrix4x4& rotation, Vector3 translation);

void Mat4Transpose(Matrix4x4& out, const Matrix4x4& in);

// p = p x m with the translation row added; w is not formed, so there is no division by it even
// for a projection matrix.
void TransformCoord(Vector3& p, const Matrix4x4& m);

// Left-handed orthographic projection of a width x height view: depth near maps to 0, far to 1.
void MatrixOrthoLH(Matrix4x4& out, float width, float height, float nearZ, float farZ);

// Left-handed perspective projection with a vertical field of view in degrees: after the division
// by w (= view depth), depth near maps to 0 and far to 1.
void MatrixPerspectiveFovLH(Matrix4x4& out, float fovDegrees, float aspect, float nearZ, float farZ);

}  // namespace orv::render
