/*
 * Turns a matrix's upper three rows into a clean right-handed rotation by cross products, and
 * reads a unit quaternion out of such rows. The two steps share no state, but the quaternion
 * formulas hold only for orthonormal rows, so scaled or skewed rows need the first step
 * beforehand.
 */
#include "plugins/galtry/x_rotation.h"

#include <cmath>

namespace orv::galtry {
namespace {

struct Row {
    float x, y, z;
};

Row GetRow(const Matrix9& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }
void SetRow(Matrix9& m, int r, const Row& v) {
    m.m[r][0] = v.x;
    m.m[r][1] = v.y;
    m.m[r][2] = v.z;
}
Row Cross(const Row& a, const Row& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A row of length 0 stays 0 rather than becoming not-a-number.
Row Normalised(const Row& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) return v;
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

void OrthonormalizeRotation(Matrix9& m) {
    const Row r2 = Normalised(GetRow(m, 2));
    // Row 0 of the input is never read, so mirroring is dropped: rows (-1,0,0), (0,1,0), (0,0,1)
    // give (1,0,0) here.
    const Row r0 = Normalised(Cross(GetRow(m, 1), r2));
    // Needs no normalising, as r2 and r0 are perpendicular unit rows; if either is zero, this row
    // is zero too.
    const Row r1 = Cross(r2, r0);
    SetRow(m, 0, r0);
    SetRow(m, 1, r1);
    SetRow(m, 2, r2);
}

XQuaternion XQuaternionFromMatrix(const Matrix9& matrix) {
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    XQuaternion q{};
    // Here s is four times w, so a trace near -1 would mean dividing by almost nothing; the other
    // cases divide by four times x, y or z instead.
    if (trace > 0.0002f) {
        const float s = 2.0f * std::sqrt(1.0f + trace);
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, s / 4.0f};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        // For the diagonal 1, -1, -1 the trace is -1 and s is 2 * sqrt(4) = 4, giving x = 1 and
        // the rest 0.
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        q = {s / 4.0f, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[2][2] - m[0][0]);
        q = {(m[0][1] + m[1][0]) / s, s / 4.0f, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[1][1] - m[0][0]);
        q = {(m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, s / 4.0f, (m[1][0] - m[0][1]) / s};
    }
    return q;
}

}  // namespace orv::galtry
