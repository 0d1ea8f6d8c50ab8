// Rotation matrices and Euler triples. Angles go to radians as double(degrees) times the
// single-precision factor, so that the factor's rounding is kept and no further rounding is added
// (90 degrees lands just below pi/2, and cos(90) is a tiny positive number).

#include "render/math/rotation.h"

#include <algorithm>
#include <cmath>

#include "render/math/matrix_ops.h"
#include "render/math/vector_ops.h"

namespace orv::render {
namespace {

double Radians(float degrees) { return static_cast<double>(degrees) * kDegreesToRadians; }

float Degrees(double radians) { return static_cast<float>(radians * kRadiansToDegrees); }

// atan2 in double precision.
double Angle(float y, float x) { return std::atan2(static_cast<double>(y), static_cast<double>(x)); }

struct CosSin {
    float c;
    float s;
};

CosSin Turn(float degrees) {
    const double a = Radians(degrees);
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

}  // namespace

void MatrixRotationX(Matrix4x4& out, float degrees) {
    const auto [c, s] = Turn(degrees);
    Mat4Identity(out);
    out(1, 1) = c;
    out(1, 2) = s;
    out(2, 1) = -s;
    out(2, 2) = c;
}

void MatrixRotationY(Matrix4x4& out, float degrees) {
    const auto [c, s] = Turn(degrees);
    Mat4Identity(out);
    out(0, 0) = c;
    out(0, 2) = -s;
    out(2, 0) = s;
    out(2, 2) = c;
}

void MatrixRotationZ(Matrix4x4& out, float degrees) {
    const auto [c, s] = Turn(degrees);
    Mat4Identity(out);
    out(0, 0) = c;
    out(0, 1) = s;
    out(1, 0) = -s;
    out(1, 1) = c;
}

void MatrixRotationEuler(Matrix4x4& out, EulerAngles rot) {
    Matrix4x4 step;
    MatrixRotationZ(out, rot.roll);
    MatrixRotationX(step, rot.pitch);
    Mat3x3Multiply(out, out, step);
    MatrixRotationY(step, rot.yaw);
    Mat3x3Multiply(out, out, step);
}

void MatrixRotationInvEuler(Matrix4x4& out, EulerAngles rot) {
    Matrix4x4 step;
    MatrixRotationY(out, -rot.yaw);
    MatrixRotationX(step, -rot.pitch);
    Mat3x3Multiply(out, out, step);
    MatrixRotationZ(step, -rot.roll);
    Mat3x3Multiply(out, out, step);
}

// Element (2, 1) of Rz x Rx x Ry is -sin(pitch); row 2 holds yaw as (cos p sin y, ., cos p cos y),
// column 1 holds roll as (sin r cos p, cos r cos p). At a pole cos p vanishes and row 0 holds the
// turn that yaw and roll make together.
void MatrixToEuler(EulerAngles& out, const Matrix4x4& m, bool nearPole) {
    float s = -m(2, 1);
    if (nearPole && (s > 0.998 || s < -0.998)) {
        out = {s > 0.998 ? 90.0f : -90.0f, Degrees(Angle(m(0, 2), m(0, 0))), 0.0f};
        return;
    }
    if (!nearPole) s = std::clamp(s, -0.9999f, 0.9999f);
    out = {Degrees(std::asin(static_cast<double>(s))), Degrees(Angle(m(2, 0), m(2, 2))),
           Degrees(Angle(m(0, 1), m(1, 1)))};
}

namespace {

// A yaw or roll difference taken the short way round, judged by the sign of the start angle.
float Wrapped(float difference, float start) {
    if (start >= 0 && difference < -180) return difference + 360;
    if (start < 0 && difference > 180) return difference - 360;
    return difference;
}

// The start angle shifted half a turn towards 0.
float HalfTurn(float angle) { return angle > 0 ? angle - 180 : angle + 180; }

}  // namespace

void InterpolateRotation(EulerAngles& out, EulerAngles a, EulerAngles b, float t) {
    const float dx = b.pitch - a.pitch;
    const float dy = Wrapped(b.yaw - a.yaw, a.yaw);
    const float dz = Wrapped(b.roll - a.roll, a.roll);

    // Towards b's other triple (+-180 - pitch, yaw +- 180, roll +- 180), through the nearer pole.
    const float pole = (b.pitch > -a.pitch || (b.pitch == -a.pitch && a.pitch >= 0)) ? 90.0f : -90.0f;
    const float ox = (pole - a.pitch) + (pole - b.pitch);
    const float shiftedYaw = HalfTurn(a.yaw);
    const float oy = Wrapped(b.yaw - shiftedYaw, shiftedYaw);
    const float shiftedRoll = HalfTurn(a.roll);
    const float oz = Wrapped(b.roll - shiftedRoll, shiftedRoll);

    const bool other = std::fabs(ox) + std::fabs(oy) + std::fabs(oz) < std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
    const float ex = other ? ox : dx, ey = other ? oy : dy, ez = other ? oz : dz;
    out = {a.pitch + t * ex, a.yaw + t * ey, a.roll + t * ez};
}

void VectorToRotation(EulerAngles& out, Vector3 v) {
    EulerAngles rot{0.0f, 0.0f, 0.0f};
    Vector3 flat{v.x, 0.0f, v.z};
    if (NormalizeVector(flat)) {
        rot.yaw = Degrees(std::acos(static_cast<double>(flat.z)));
        if (flat.x < 0) rot.yaw = -rot.yaw;
    }
    // Undo the yaw: what is left of v lies in the y-z plane.
    Matrix4x4 unyaw;
    MatrixRotationY(unyaw, -rot.yaw);
    Vector3 upright = v;
    TransformCoord(upright, unyaw);
    if (NormalizeVector(upright)) {
        rot.pitch = Degrees(std::acos(static_cast<double>(upright.z)));
        if (upright.y > 0) rot.pitch = -rot.pitch;
    }
    out = rot;
}

void RotationToVector(Vector3& out, EulerAngles rot, float length, int axis) {
    Matrix4x4 m;
    MatrixRotationEuler(m, rot);
    Vector3 v = axis == 1 ? Vector3{length, 0, 0} : axis == 2 ? Vector3{0, length, 0} : Vector3{0, 0, length};
    TransformCoord(v, m);
    out = v;
}

}  // namespace orv::render
