// Rotation matrices and Euler triples. Angles go to radians as double(degrees) times the
// single-precision factor, so that the factor's rounding is kept and no further rounding is added
// (90 degrees lands just below pi/2, and cos(90) is a tiny positive number).

#include "render/math/rotation.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "render/math/exact_angle.h"
#include "render/math/matrix_ops.h"
#include "render/math/vector_ops.h"

namespace orv::render {
namespace {

double Radians(float degrees) { return static_cast<double>(degrees) * kDegreesToRadians; }

float Degrees(double radians) { return static_cast<float>(radians * kRadiansToDegrees); }

// atan2 in double precision, in degrees. atan2(+-0, x) is +-0 for any positive x, without the
// library call. Inline, as Turn: a readback's angles and a triple's turns then overlap.
[[gnu::always_inline]] inline float AngleDegrees(float y, float x) {
    if (y == 0.0f && x > 0.0f) return Degrees(y);
    return Atan2Degrees(y, x);
}

// asin in double precision; asin(+-0) is +-0.
double Asin(float s) { return s == 0.0f ? s : std::asin(static_cast<double>(s)); }

// asin in double precision, in degrees; asin(+-0) is +-0. A tiny s (the hardly tilted pitch of a
// body that turns about another axis) is answered without the library as the conversions of sin
// and atan2 are: s + s^3/6 leaves out less than 2^-55 of asin(s), the library's asin is within an
// ulp of it, and when both ends of a bound of 2^-46 relative turn into the same float degrees,
// so does the library's.
float AsinDegrees(float s) {
    if (s == 0.0f) return Degrees(s);
    if (std::fabs(s) < 0x1p-13f) {
        const double x = s;
        const double angle = x + x * x * x * (1.0 / 6.0);
        float out;
        if (exact_angle_detail::SameDegrees(angle, std::fabs(angle) * 0x1p-46, out)) return out;
    }
    return Degrees(std::asin(static_cast<double>(s)));
}

struct CosSin {
    float c;
    float s;
};

[[gnu::always_inline]] inline CosSin Turn(float degrees) {
    // cos(+-0) is 1 and sin(+-0) is +-0 exactly: an axis that is not turned needs no library call.
    if (degrees == 0.0f) return {1.0f, degrees};
    const FloatCosSin turn = CosSinAsFloats(Radians(degrees));
    return {turn.c, turn.s};
}

// A sum of products as Mat3x3Multiply forms it, with the products of an exact zero left out: it
// starts from +0, so a sum of nothing but zeros is +0, and a zero product cannot change a non-zero
// sum. That holds while every factor is finite (a zero times an infinity or a NaN is a NaN).
float Sum(double t0) { return static_cast<float>(0.0 + t0); }
float Sum(double t0, double t1) { return static_cast<float>((0.0 + t0) + t1); }

// Rz(roll) x Rx(pitch) x Ry(yaw) with finite angles: the two products of MatrixRotationEuler
// written out, every element the same sum in the same order, without the zero products. The sums
// go two at a time through the lanes of a double pair, each lane its own IEEE multiply and add, so
// every element has the bits of the scalar sum (the copy-back forms two of these per moved child
// and tick).
void EulerProduct(Matrix4x4& out, CosSin z, CosSin x, CosSin y) {
    const __m128d zero = _mm_setzero_pd();
    // Rz x Rx. Columns 1 and 2 of rows 0 and 1 are (sz, cz) times cx and times sx.
    const __m128d zsc = _mm_set_pd(z.c, z.s);
    const __m128 column1 = _mm_cvtpd_ps(_mm_add_pd(zero, _mm_mul_pd(zsc, _mm_set1_pd(x.c))));
    const __m128 column2 = _mm_cvtpd_ps(_mm_add_pd(zero, _mm_mul_pd(zsc, _mm_set1_pd(x.s))));
    const float p[3][3] = {{Sum(z.c), _mm_cvtss_f32(column1), _mm_cvtss_f32(column2)},
                           {Sum(-z.s), _mm_cvtss_f32(_mm_shuffle_ps(column1, column1, 1)),
                            _mm_cvtss_f32(_mm_shuffle_ps(column2, column2, 1))},
                           {Sum(0.0), Sum(-x.s), Sum(x.c)}};
    // That times Ry = (cy, 0, -sy), (0, 1, 0), (sy, 0, cy): columns 0 and 2 of row r are
    // p(r, 0) (cy, -sy) + p(r, 2) (sy, cy), column 1 is p(r, 1).
    const __m128d first = _mm_set_pd(-y.s, y.c), second = _mm_set_pd(y.c, y.s);
    __m128 rows[3];
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) {
        const __m128d sums = _mm_add_pd(_mm_add_pd(zero, _mm_mul_pd(_mm_set1_pd(p[r][0]), first)),
                                        _mm_mul_pd(_mm_set1_pd(p[r][2]), second));
        rows[r] = _mm_unpacklo_ps(_mm_cvtpd_ps(sums), _mm_set_ss(Sum(p[r][1])));
    }
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) _mm_storeu_ps(&out.m[4 * r], rows[r]);
    _mm_storeu_ps(&out.m[12], _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
}

// Ry(-yaw) x Rx(-pitch) x Rz(-roll) with finite angles, written out as EulerProduct is; the turns
// are of the negated angles.
void InverseEulerProduct(Matrix4x4& out, CosSin y, CosSin x, CosSin z) {
    using D = double;
    // Ry x Rx.
    const float p[3][3] = {{Sum(y.c), Sum(D(-y.s) * -x.s), Sum(D(-y.s) * x.c)},
                           {Sum(0.0), Sum(x.c), Sum(x.s)},
                           {Sum(y.s), Sum(D(y.c) * -x.s), Sum(D(y.c) * x.c)}};
    // That times Rz = (cz, sz, 0), (-sz, cz, 0), (0, 0, 1).
    out = Matrix4x4{};
    for (int r = 0; r < 3; ++r) {
        out(r, 0) = Sum(D(p[r][0]) * z.c, D(p[r][1]) * -z.s);
        out(r, 1) = Sum(D(p[r][0]) * z.s, D(p[r][1]) * z.c);
        out(r, 2) = Sum(p[r][2]);
    }
    out(3, 3) = 1.0f;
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
    if (EulerAnglesFinite(rot)) {
        EulerProduct(out, Turn(rot.roll), Turn(rot.pitch), Turn(rot.yaw));
        return;
    }
    Matrix4x4 step;
    MatrixRotationZ(out, rot.roll);
    MatrixRotationX(step, rot.pitch);
    Mat3x3Multiply(out, out, step);
    MatrixRotationY(step, rot.yaw);
    Mat3x3Multiply(out, out, step);
}

void MatrixRotationInvEuler(Matrix4x4& out, EulerAngles rot) {
    if (EulerAnglesFinite(rot)) {
        InverseEulerProduct(out, Turn(-rot.yaw), Turn(-rot.pitch), Turn(-rot.roll));
        return;
    }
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
        out = {s > 0.998 ? 90.0f : -90.0f, AngleDegrees(m(0, 2), m(0, 0)), 0.0f};
        return;
    }
    if (!nearPole) s = std::clamp(s, -0.9999f, 0.9999f);
    out = {AsinDegrees(s), AngleDegrees(m(2, 0), m(2, 2)), AngleDegrees(m(0, 1), m(1, 1))};
}

void ProductToEuler(EulerAngles& out, const Matrix4x4& a, const Matrix4x4& b) {
    // Element (r, c) as Mat3x3Multiply sums it: from +0, k = 0 to 2, each product exact in double,
    // the sum rounded to float once.
    auto element = [&a, &b](int r, int c) {
        using D = double;
        return static_cast<float>(((0.0 + D(a(r, 0)) * b(0, c)) + D(a(r, 1)) * b(1, c)) + D(a(r, 2)) * b(2, c));
    };
    // MatrixToEuler with nearPole clear.
    const float s = std::clamp(-element(2, 1), -0.9999f, 0.9999f);
    out = {AsinDegrees(s), AngleDegrees(element(2, 0), element(2, 2)), AngleDegrees(element(0, 1), element(1, 1))};
}

namespace {

// The round trip of a finite triple from the turns of its roll (z), pitch (x) and yaw (y).
[[gnu::always_inline]] inline void RoundTripOfTurns(EulerAngles& out, CosSin z, CosSin x, CosSin y) {
    using D = double;
    // Elements (0, 1), (1, 1), (2, 0), (2, 1) and (2, 2) of the product, each the sum EulerProduct
    // forms: first the row of Rz x Rx, then that row times Ry.
    const float p01 = Sum(D(z.s) * x.c), p11 = Sum(D(z.c) * x.c);
    const float p20 = Sum(0.0), p21 = Sum(-x.s), p22 = Sum(x.c);
    const float m20 = Sum(D(p20) * y.c, D(p22) * y.s);
    const float m22 = Sum(D(p20) * -y.s, D(p22) * y.c);
    // MatrixToEuler with nearPole clear.
    const float s = std::clamp(-Sum(p21), -0.9999f, 0.9999f);
    out = {AsinDegrees(s), AngleDegrees(m20, m22), AngleDegrees(Sum(p01), Sum(p11))};
}

// Turn(degrees), and when it was formed near a known angle, the cosine and sine of the angle it
// turns by before their rounding to float, within `bound` of the true ones.
struct NearTurn {
    CosSin turn;
    bool formed = false;
    double radians = 0, c = 0, s = 0, bound = 0;
};

// Turn(degrees), formed from the cosine c0 and sine s0 of an angle t that `near` (radians) gives to
// within `bound`, when the angle the turn turns by, a, lies close to it: with e = a - near,
// sin a = sin(t + (a - t)) is s0 (1 - e^2 / 2) + c0 e to within |near - t| (sine and cosine change
// no faster than their angle) plus |e|^3 / 6 (below 2^-60 here), and cos a likewise. `bound` also
// covers the rounding of c0, s0 and these sums and the library's own error of an ulp or so (the
// caller adds 2^-48 for them, some four times their sum). When both ends of the bound round to
// the same float, so does the library's value, as in CosSinAsFloats; otherwise Turn gives it.
[[gnu::always_inline]] inline NearTurn TurnNear(float degrees, double near, double c0, double s0, double bound) {
    if (degrees != 0.0f) {
        const double a = Radians(degrees);
        const double e = a - near;
        if (std::fabs(e) < 0x1p-20) {
            const double half = 0.5 * (e * e);
            const double s = s0 + (c0 * e - s0 * half);
            const double c = c0 - (s0 * e + c0 * half);
            NearTurn out{};
            if (exact_angle_detail::SameFloat(c, bound, out.turn.c) &&
                exact_angle_detail::SameFloat(s, bound, out.turn.s)) {
                out.formed = true;
                out.radians = a;
                out.c = c;
                out.s = s;
                out.bound = bound;
                return out;
            }
        }
    }
    return {Turn(degrees)};
}

struct AngleAndTurn {
    float degrees;
    NearTurn turn;
};

// AngleDegrees(y, x) and Turn of it. Where the angle comes from the close atan2 and its bound, the
// turn is formed from the direction (x, y) itself, whose cosine and sine are x / h and y / h.
[[gnu::always_inline]] inline AngleAndTurn AngleWithTurn(float y, float x) {
    if (y != 0.0f && x != 0.0f && std::isfinite(y) && std::isfinite(x)) {
        double bound = 0;
        const double angle = exact_angle_detail::NearAtan2(y, x, bound);
        float low;
        if (exact_angle_detail::SameDegrees(angle, bound, low)) {
            const double h = std::sqrt(static_cast<double>(y) * y + static_cast<double>(x) * x);
            return {low, TurnNear(low, angle, x / h, y / h, bound + 0x1p-48)};
        }
    }
    const float degrees = AngleDegrees(y, x);
    return {degrees, {Turn(degrees)}};
}

// AngleDegrees(ym, xm) for the rounded products ym = k sin and xm = k cos of a formed turn (k > 0),
// taken from the turn's angle: the point (k c, k s) lies at that angle to within 1.5 times the
// turn's bound, and (xm, ym) lies within 2^-22.5 of its length from it, so that the angle of
// (xm, ym) is the turn's plus (x dy - y dx) / r^2 to within 2^-45 (the square of that distance),
// plus the sums' rounding and the library atan2's own error, both below 2^-49.
[[gnu::always_inline]] inline float AngleNear(float ym, float xm, float k, const NearTurn& turn) {
    if (turn.formed && ym != 0.0f && xm != 0.0f) {
        const double xr = k * turn.c, yr = k * turn.s;
        const double dx = xm - xr, dy = ym - yr;
        const double angle = turn.radians + (xr * dy - yr * dx) / (xr * xr + yr * yr);
        float out;
        if (exact_angle_detail::SameDegrees(angle, 1.5 * turn.bound + 0x1p-44, out)) return out;
    }
    return AngleDegrees(ym, xm);
}

// The round trip of MatrixToEulerWithRoundTrip, as RoundTripOfTurns forms it, with the readback's
// angles taken near the turns' own. The pitch: asin(v) for the rounded sine v of a formed turn is
// the turn's angle plus (v - s) / c to within b / c (b the turn's bound) and the second-order
// term, below (2^-24)^2 / c^3 (2^-44 while c >= 1/4), plus the library's error.
void RoundTripOfNearTurns(EulerAngles& out, const NearTurn& z, const NearTurn& x, const NearTurn& y) {
    using D = double;
    const float p01 = Sum(D(z.turn.s) * x.turn.c), p11 = Sum(D(z.turn.c) * x.turn.c);
    const float p20 = Sum(0.0), p21 = Sum(-x.turn.s), p22 = Sum(x.turn.c);
    const float m20 = Sum(D(p20) * y.turn.c, D(p22) * y.turn.s);
    const float m22 = Sum(D(p20) * -y.turn.s, D(p22) * y.turn.c);
    const float s = std::clamp(-Sum(p21), -0.9999f, 0.9999f);
    float pitch;
    const bool near = x.formed && x.turn.s != 0.0f && s == x.turn.s && x.c >= 0.25 &&
                      exact_angle_detail::SameDegrees(x.radians + (static_cast<double>(s) - x.s) / x.c,
                                                      1.25 * x.bound / x.c + 0x1p-43, pitch);
    if (!near) pitch = AsinDegrees(s);
    // Roll and yaw turn by the pitch's cosine, a positive factor of both their elements.
    out = {pitch, AngleNear(m20, m22, p22, y), AngleNear(Sum(p01), Sum(p11), x.turn.c, z)};
}

}  // namespace

void EulerRoundTrip(EulerAngles& out, EulerAngles rot) {
    if (!EulerAnglesFinite(rot)) {
        Matrix4x4 m;
        MatrixRotationEuler(m, rot);
        MatrixToEuler(out, m, false);
        return;
    }
    RoundTripOfTurns(out, Turn(rot.roll), Turn(rot.pitch), Turn(rot.yaw));
}

void MatrixToEulerWithRoundTrip(EulerAngles& rotation, EulerAngles& normalised, const Matrix4x4& m) {
    // MatrixToEuler with nearPole clear, keeping what the turns can be formed from.
    const float s = std::clamp(-m(2, 1), -0.9999f, 0.9999f);
    const double pitch = Asin(s);
    const AngleAndTurn yaw = AngleWithTurn(m(2, 0), m(2, 2));
    const AngleAndTurn roll = AngleWithTurn(m(0, 1), m(1, 1));
    rotation = {Degrees(pitch), yaw.degrees, roll.degrees};
    if (!EulerAnglesFinite(rotation)) {
        EulerRoundTrip(normalised, rotation);
        return;
    }
    // The pitch's sine is s and its cosine sqrt(1 - s^2); the library's asin is within an ulp or
    // so of the true angle, which 2^-50 of it covers four times over.
    const NearTurn x =
        TurnNear(rotation.pitch, pitch, std::sqrt((1.0 - s) * (1.0 + s)), s, std::fabs(pitch) * 0x1p-50 + 0x1p-48);
    RoundTripOfNearTurns(normalised, roll.turn, x, yaw.turn);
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
