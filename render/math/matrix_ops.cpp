// Matrix products, inverse, transpose, point transform and the projections. Sums of products are
// formed in double precision (long double for the determinant) and rounded to single precision
// once, and every result is built in a temporary before it is stored, so an output may be an input.

#include "render/math/matrix_ops.h"

#include <emmintrin.h>

#include <cmath>

namespace orv::render {

void Mat4Identity(Matrix4x4& out) {
    out = Matrix4x4{};
    out(0, 0) = out(1, 1) = out(2, 2) = out(3, 3) = 1.0f;
}

namespace {

// A row of b as two pairs of doubles: columns 0 and 1, and columns 2 and 3.
struct WideRow {
    __m128d low;
    __m128d high;
};

WideRow Widen(__m128 v) { return {_mm_cvtps_pd(v), _mm_cvtps_pd(_mm_movehl_ps(v, v))}; }

WideRow Widen(const float* row) { return Widen(_mm_loadu_ps(row)); }

// Row r of a times the rows of b held wide: the sums over k = 0 to kCount - 1 for each column,
// rounded to float.
template <int kCount>
__m128 RowTimes(const Matrix4x4& a, int r, const WideRow* b) {
    __m128d low = _mm_setzero_pd(), high = _mm_setzero_pd();
#pragma GCC unroll 4
    for (int k = 0; k < kCount; ++k) {
        const __m128d f = _mm_set1_pd(static_cast<double>(a(r, k)));
        low = _mm_add_pd(low, _mm_mul_pd(f, b[k].low));
        high = _mm_add_pd(high, _mm_mul_pd(f, b[k].high));
    }
    return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
}

}  // namespace

// Each element is the sum a scalar loop forms, starting at +0 and adding a(r, k) x b(k, c) in
// double for k = 0 to 3, rounded to float once; here two columns at a time, each lane its own IEEE
// double multiply and add, so every element has the same bits at about half the instructions (the
// copy-back of moved children forms one product per body and tick).
void Mat4Multiply(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) {
    // Both inputs are read before out is written, so out may be either of them.
    const WideRow wide[4] = {Widen(&b.m[0]), Widen(&b.m[4]), Widen(&b.m[8]), Widen(&b.m[12])};
    __m128 rows[4];
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) rows[r] = RowTimes<4>(a, r, wide);
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) _mm_storeu_ps(&out.m[4 * r], rows[r]);
}

namespace {

// The upper-left 3x3 product of a and b, or of a and b's transpose, each element summed in double
// in the order k = 0, 1, 2 as Mat4Multiply sums, three columns at a time; the rest of the matrix
// is the identity's. The fourth lane sums whatever b holds there and is then cleared.
template <bool kTransposed>
void Mat3x3Product(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) {
    __m128 b0 = _mm_loadu_ps(&b.m[0]), b1 = _mm_loadu_ps(&b.m[4]), b2 = _mm_loadu_ps(&b.m[8]);
    if (kTransposed) {
        // The columns of b: element (r, c) sums a(r, k) x b(c, k).
        __m128 b3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    }
    const WideRow wide[3] = {Widen(b0), Widen(b1), Widen(b2)};
    const __m128 firstThree = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    __m128 rows[3];
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) rows[r] = _mm_and_ps(RowTimes<3>(a, r, wide), firstThree);
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) _mm_storeu_ps(&out.m[4 * r], rows[r]);
    _mm_storeu_ps(&out.m[12], _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace

void Mat3x3Multiply(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) { Mat3x3Product<false>(out, a, b); }

void Mat3x3MultiplyTransposed(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) {
    Mat3x3Product<true>(out, a, b);
}

void Mat3x3ScaleRows(Matrix4x4& out, Vector3 scale, const Matrix4x4& m) {
    const float factors[3] = {scale.x, scale.y, scale.z};
    const __m128 firstThree = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    __m128 rows[3];
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) {
        const WideRow row = Widen(&m.m[4 * r]);
        const __m128d f = _mm_set1_pd(static_cast<double>(factors[r]));
        const __m128d low = _mm_add_pd(_mm_setzero_pd(), _mm_mul_pd(f, row.low));
        const __m128d high = _mm_add_pd(_mm_setzero_pd(), _mm_mul_pd(f, row.high));
        rows[r] = _mm_and_ps(_mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)), firstThree);
    }
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) _mm_storeu_ps(&out.m[4 * r], rows[r]);
    _mm_storeu_ps(&out.m[12], _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
}

namespace {

// The six 2x2 minors of rows a and b of a matrix, over the column pairs 01, 02, 03, 12, 13 and 23:
// a(i) b(j) - a(j) b(i), both products exact in double, the difference rounded to double and then
// to float; two pairs at a time, each lane its own IEEE multiply and subtract, so each minor has
// the bits of the scalar expression.
void RowMinors(const float* a, const float* b, float out[6]) {
    const __m128 ra = _mm_loadu_ps(a), rb = _mm_loadu_ps(b);
    const __m128d a01 = _mm_cvtps_pd(ra), a23 = _mm_cvtps_pd(_mm_movehl_ps(ra, ra));
    const __m128d b01 = _mm_cvtps_pd(rb), b23 = _mm_cvtps_pd(_mm_movehl_ps(rb, rb));
    const __m128d a12 = _mm_shuffle_pd(a01, a23, 1), b12 = _mm_shuffle_pd(b01, b23, 1);
    // Pairs 01 and 02: (a0, a0) (b1, b2) - (a1, a2) (b0, b0).
    const __m128d m0 =
        _mm_sub_pd(_mm_mul_pd(_mm_unpacklo_pd(a01, a01), b12), _mm_mul_pd(a12, _mm_unpacklo_pd(b01, b01)));
    // Pairs 03 and 12: (a0, a1) (b3, b2) - (a3, a2) (b0, b1).
    const __m128d m1 =
        _mm_sub_pd(_mm_mul_pd(a01, _mm_shuffle_pd(b23, b23, 1)), _mm_mul_pd(_mm_shuffle_pd(a23, a23, 1), b01));
    // Pairs 13 and 23: (a1, a2) (b3, b3) - (a3, a3) (b1, b2).
    const __m128d m2 =
        _mm_sub_pd(_mm_mul_pd(a12, _mm_unpackhi_pd(b23, b23)), _mm_mul_pd(_mm_unpackhi_pd(a23, a23), b12));
    _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(m0), _mm_cvtpd_ps(m1)));
    _mm_storel_pi(reinterpret_cast<__m64*>(out + 4), _mm_cvtpd_ps(m2));
}

}  // namespace

// Laplace expansion by complementary minors: the six 2x2 minors of rows 0-1 (s) and of rows 2-3
// (c) give the determinant and, with one more factor each, every cofactor.
void Mat4Inverse(Matrix4x4& out, const Matrix4x4& in) {
    const Matrix4x4& a = in;
    float s[6], c[6];
    RowMinors(&a.m[0], &a.m[4], s);
    RowMinors(&a.m[8], &a.m[12], c);
    const float s01 = s[0], s02 = s[1], s03 = s[2], s12 = s[3], s13 = s[4], s23 = s[5];
    const float c01 = c[0], c02 = c[1], c03 = c[2], c12 = c[3], c13 = c[4], c23 = c[5];
    using Wide = long double;
    const Wide det =
        Wide(s01) * c23 - Wide(s02) * c13 + Wide(s03) * c12 + Wide(s12) * c03 - Wide(s13) * c02 + Wide(s23) * c01;
    if (!(std::fabs(det) > 0)) {
        if (&out != &in) out = in;
        return;
    }
    // Cofactor (j, i) / det for element (i, j): three products of an element and a minor each.
    auto term = [det](float e0, float m0, float e1, float m1, float e2, float m2) {
        return static_cast<float>((Wide(e0) * m0 - Wide(e1) * m1 + Wide(e2) * m2) / det);
    };
    Matrix4x4 inverse;
    inverse(0, 0) = term(a(1, 1), c23, a(1, 2), c13, a(1, 3), c12);
    inverse(0, 1) = -term(a(0, 1), c23, a(0, 2), c13, a(0, 3), c12);
    inverse(0, 2) = term(a(3, 1), s23, a(3, 2), s13, a(3, 3), s12);
    inverse(0, 3) = -term(a(2, 1), s23, a(2, 2), s13, a(2, 3), s12);
    inverse(1, 0) = -term(a(1, 0), c23, a(1, 2), c03, a(1, 3), c02);
    inverse(1, 1) = term(a(0, 0), c23, a(0, 2), c03, a(0, 3), c02);
    inverse(1, 2) = -term(a(3, 0), s23, a(3, 2), s03, a(3, 3), s02);
    inverse(1, 3) = term(a(2, 0), s23, a(2, 2), s03, a(2, 3), s02);
    inverse(2, 0) = term(a(1, 0), c13, a(1, 1), c03, a(1, 3), c01);
    inverse(2, 1) = -term(a(0, 0), c13, a(0, 1), c03, a(0, 3), c01);
    inverse(2, 2) = term(a(3, 0), s13, a(3, 1), s03, a(3, 3), s01);
    inverse(2, 3) = -term(a(2, 0), s13, a(2, 1), s03, a(2, 3), s01);
    inverse(3, 0) = -term(a(1, 0), c12, a(1, 1), c02, a(1, 2), c01);
    inverse(3, 1) = term(a(0, 0), c12, a(0, 1), c02, a(0, 2), c01);
    inverse(3, 2) = -term(a(3, 0), s12, a(3, 1), s02, a(3, 2), s01);
    inverse(3, 3) = term(a(2, 0), s12, a(2, 1), s02, a(2, 2), s01);
    out = inverse;
}

void Mat4Transpose(Matrix4x4& out, const Matrix4x4& in) {
    Matrix4x4 transposed;
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r)
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) transposed(r, c) = in(c, r);
    out = transposed;
}

void TransformCoord(Vector3& p, const Matrix4x4& m) {
    const double x = p.x, y = p.y, z = p.z;
    p = {static_cast<float>(x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0)),
         static_cast<float>(x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1)),
         static_cast<float>(x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2))};
}

void MatrixOrthoLH(Matrix4x4& out, float width, float height, float nearZ, float farZ) {
    const double n = nearZ, f = farZ;
    out = Matrix4x4{};
    out(0, 0) = static_cast<float>(2.0 / width);
    out(1, 1) = static_cast<float>(2.0 / height);
    out(2, 2) = static_cast<float>(1.0 / (f - n));
    out(3, 2) = static_cast<float>(n / (n - f));
    out(3, 3) = 1.0f;
}

void MatrixPerspectiveFovLH(Matrix4x4& out, float fovDegrees, float aspect, float nearZ, float farZ) {
    const double n = nearZ, f = farZ;
    const double y = 1.0 / std::tan(static_cast<double>(fovDegrees) * kDegreesToRadians * 0.5);
    out = Matrix4x4{};
    out(0, 0) = static_cast<float>(y / aspect);
    out(1, 1) = static_cast<float>(y);
    out(2, 2) = static_cast<float>(f / (f - n));
    out(2, 3) = 1.0f;
    out(3, 2) = static_cast<float>(-(n * f) / (f - n));
}

}  // namespace orv::render
