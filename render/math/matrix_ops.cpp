// Matrix products, inverse, transpose, point transform and the projections. Sums of products are
// formed in double precision (long double for the determinant) and rounded to single precision
// once, and every result is built in a temporary before it is stored, so an output may be an input.

#include "render/math/matrix_ops.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace orv::render {

void Mat4Identity(Matrix4x4& out) {
    out = Matrix4x4{};
    out(0, 0) = out(1, 1) = out(2, 2) = out(3, 3) = 1.0f;
}

Matrix4x4 IdentityMatrix4x4() {
    Matrix4x4 m;
    Mat4Identity(m);
    return m;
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
    if (scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f) {
        // The usual unit scale (every local matrix of an unscaled entity): +0 + 1 x e is e itself,
        // except that -0 becomes +0, which a float sum with +0 gives as well.
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r)
            rows[r] = _mm_and_ps(_mm_add_ps(_mm_loadu_ps(&m.m[4 * r]), _mm_setzero_ps()), firstThree);
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r) _mm_storeu_ps(&out.m[4 * r], rows[r]);
        _mm_storeu_ps(&out.m[12], _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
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

// Laplace expansion by complementary minors: the six 2x2 minors of rows 0-1 (s) and of rows 2-3
// (c) give the determinant and, with one more factor each, every cofactor. The determinant and each
// cofactor are summed in long double and each quotient rounded to float; this defines the result.
// Seldom needed (see DoubleInverse), so kept out of line.
[[gnu::noinline, gnu::cold]] void ExtendedInverse(Matrix4x4& out, const Matrix4x4& in, const float s[6],
                                                  const float c[6]) {
    const Matrix4x4& a = in;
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

// The acceptance test of DoubleInverse for two pairs of double quotients q0 and q1 whose products'
// magnitudes sum to sum0 and sum1: the quotients rounded to float, with their lanes of `accepted`
// cleared unless both ends of the bound (sum x perSum + |q| x perQuotient) round to the same float
// above the smallest normal binade, or the cofactor's products are all exact zeros.
[[gnu::always_inline]] inline __m128 CheckQuotients(__m128d q0, __m128d sum0, __m128d q1, __m128d sum1, __m128d perSum,
                                                    __m128d perQuotient, __m128& accepted) {
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d bound0 = _mm_add_pd(_mm_mul_pd(sum0, perSum), _mm_mul_pd(_mm_and_pd(q0, absMask), perQuotient));
    const __m128d bound1 = _mm_add_pd(_mm_mul_pd(sum1, perSum), _mm_mul_pd(_mm_and_pd(q1, absMask), perQuotient));
    const __m128 low = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(q0, bound0)), _mm_cvtpd_ps(_mm_sub_pd(q1, bound1)));
    const __m128 high = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(q0, bound0)), _mm_cvtpd_ps(_mm_add_pd(q1, bound1)));
    const __m128 rounded = _mm_movelh_ps(_mm_cvtpd_ps(q0), _mm_cvtpd_ps(q1));
    const __m128 same = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(low), _mm_castps_si128(high)));
    const __m128 floatAbsMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 normal = _mm_cmpge_ps(_mm_and_ps(rounded, floatAbsMask), _mm_set1_ps(0x1p-125f));
    const __m128d zero = _mm_setzero_pd();
    const __m128 exactZero = _mm_shuffle_ps(_mm_castpd_ps(_mm_cmpeq_pd(sum0, zero)),
                                            _mm_castpd_ps(_mm_cmpeq_pd(sum1, zero)), _MM_SHUFFLE(2, 0, 2, 0));
    accepted = _mm_and_ps(accepted, _mm_or_ps(_mm_and_ps(same, normal), exactZero));
    return rounded;
}

// The same inverse without the long double arithmetic, whose sixteen divisions and extended
// products make it slow (a moved child's parent forms one on every tick). Every sum is formed in
// double instead, together with a bound on how far each quotient can lie from the one the long
// double sums give: the products of two floats are exact in both, so the two differ only by their
// roundings, a few units in the last place of a double (at most 2 u S / |det| + |q| (rho + 2 u),
// where S is the sum of a cofactor's product magnitudes and rho bounds the determinant's relative
// error, 5 u T / |det| with T the sum of its product magnitudes; the long double's own share is
// 2^-11 of that). When both ends of a quotient's bound (taken eight times over) round to the same
// float, every value between them does, the long double quotient included, and that float is the
// result. A cofactor whose products are all exact zeros is a signed zero that both sums give alike.
// Otherwise (a bound that reaches a float's rounding point, a zero crossed, a result below twice
// the smallest normal float, a determinant close to cancelling or not finite) the long double sums
// decide.
bool DoubleInverse(Matrix4x4& out, const Matrix4x4& a, const float s[6], const float c[6]) {
    const double u = 0x1p-53;
    const double s01 = s[0], s02 = s[1], s03 = s[2], s12 = s[3], s13 = s[4], s23 = s[5];
    const double c01 = c[0], c02 = c[1], c03 = c[2], c12 = c[3], c13 = c[4], c23 = c[5];
    const double t0 = s01 * c23, t1 = s02 * c13, t2 = s03 * c12, t3 = s12 * c03, t4 = s13 * c02, t5 = s23 * c01;
    const double det = t0 - t1 + t2 + t3 - t4 + t5;
    const double magnitudes =
        std::fabs(t0) + std::fabs(t1) + std::fabs(t2) + std::fabs(t3) + std::fabs(t4) + std::fabs(t5);
    const double reciprocal = 1.0 / det;
    const double rho = 6.0 * u * magnitudes * std::fabs(reciprocal);
    // Also false for a determinant of zero, an infinity or a NaN.
    if (!(rho <= 0x1p-10)) return false;

    // Columns k of rows (1, 0) and of rows (3, 2) as pairs of doubles: the elements the cofactors of
    // output columns (0, 1) and (2, 3) are formed from.
    const __m128 r0 = _mm_loadu_ps(&a.m[0]), r1 = _mm_loadu_ps(&a.m[4]);
    const __m128 r2 = _mm_loadu_ps(&a.m[8]), r3 = _mm_loadu_ps(&a.m[12]);
    const __m128 lo10 = _mm_unpacklo_ps(r1, r0), hi10 = _mm_unpackhi_ps(r1, r0);
    const __m128 lo32 = _mm_unpacklo_ps(r3, r2), hi32 = _mm_unpackhi_ps(r3, r2);
    const __m128d left[4] = {_mm_cvtps_pd(lo10), _mm_cvtps_pd(_mm_movehl_ps(lo10, lo10)), _mm_cvtps_pd(hi10),
                             _mm_cvtps_pd(_mm_movehl_ps(hi10, hi10))};
    const __m128d right[4] = {_mm_cvtps_pd(lo32), _mm_cvtps_pd(_mm_movehl_ps(lo32, lo32)), _mm_cvtps_pd(hi32),
                              _mm_cvtps_pd(_mm_movehl_ps(hi32, hi32))};
    // For output row i: the three columns (all but i) and the minors of c (left) and of s (right).
    static constexpr int kColumns[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    const double cMinors[4][3] = {{c23, c13, c12}, {c23, c03, c02}, {c13, c03, c01}, {c12, c02, c01}};
    const double sMinors[4][3] = {{s23, s13, s12}, {s23, s03, s02}, {s13, s03, s01}, {s12, s02, s01}};

    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d reciprocalPair = _mm_set1_pd(reciprocal);
    // The bound of a quotient q whose products' magnitudes sum to S: 8 (u S / |det| + |q| (rho + 2 u)).
    const __m128d perSum = _mm_set1_pd(8.0 * u * std::fabs(reciprocal));
    const __m128d perQuotient = _mm_set1_pd(8.0 * (rho + 2.0 * u));
    // Output row i's signs: (+, -) in columns (0, 1) and (2, 3) for an even row, (-, +) for an odd.
    const __m128d evenSigns = _mm_castsi128_pd(_mm_set_epi64x(static_cast<long long>(0x8000000000000000ULL), 0));
    const __m128d oddSigns = _mm_castsi128_pd(_mm_set_epi64x(0, static_cast<long long>(0x8000000000000000ULL)));
    __m128 accepted = _mm_castsi128_ps(_mm_set1_epi32(-1));
    __m128 rows[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        const int k0 = kColumns[i][0], k1 = kColumns[i][1], k2 = kColumns[i][2];
        __m128d quotients[2], sums[2];
#pragma GCC unroll 2
        for (int half = 0; half < 2; ++half) {
            const __m128d* e = half == 0 ? left : right;
            const double* m = half == 0 ? cMinors[i] : sMinors[i];
            const __m128d p0 = _mm_mul_pd(e[k0], _mm_set1_pd(m[0]));
            const __m128d p1 = _mm_mul_pd(e[k1], _mm_set1_pd(m[1]));
            const __m128d p2 = _mm_mul_pd(e[k2], _mm_set1_pd(m[2]));
            const __m128d cofactor = _mm_add_pd(_mm_sub_pd(p0, p1), p2);
            sums[half] =
                _mm_add_pd(_mm_add_pd(_mm_and_pd(p0, absMask), _mm_and_pd(p1, absMask)), _mm_and_pd(p2, absMask));
            quotients[half] = _mm_xor_pd(_mm_mul_pd(cofactor, reciprocalPair), (i & 1) == 0 ? evenSigns : oddSigns);
        }
        rows[i] = CheckQuotients(quotients[0], sums[0], quotients[1], sums[1], perSum, perQuotient, accepted);
    }
    if (_mm_movemask_ps(accepted) != 0xf) return false;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) _mm_storeu_ps(&out.m[4 * i], rows[i]);
    return true;
}

// Column 3 exactly (+0, +0, +0, 1): the local and world matrices of the scene, a scaled rotation
// with a translation row.
bool IsAffine(const Matrix4x4& a) {
    const auto bits = [&a](int i) { return std::bit_cast<std::uint32_t>(a.m[i]); };
    return (bits(3) | bits(7) | bits(11)) == 0 && bits(15) == 0x3f800000u;
}

// DoubleInverse of a matrix whose column 3 is (+0, +0, +0, 1), with the same bits and the same
// verdict, from fewer operations; false where DoubleInverse would reject. The minors are RowMinors'
// (the six of column 3 are single exact operations here, formed in float: s03, s13 and s23 are
// signed zeros, c03, c13 and c23 the elements of row 2 or zeros). While the minors are finite,
// every product of a zero minor, or of a zero element of column 3, with an element or a minor is
// a zero, which changes no sum it is added to unless that sum is itself a zero.
// - The determinant and each sum of product magnitudes leave those products out: a magnitude is
//   +0, and the two determinants are equal unless both are zeros, which both reject.
// - Columns 0 and 1 of rows 0 to 2 and all of row 3: the cofactors are the same double operations
//   as DoubleInverse's, including the zero products (+0 x minor in columns 0 and 1), which give a
//   cofactor whose products are all zeros its sign; so the quotients are the same bits.
// - Column 2 of rows 0 to 2: the cofactor is (t x zero - t x zero) + minor, every operation exact,
//   so it is formed in float, four at a time; its magnitude sum is |minor|, its own magnitude.
// - Column 3 of rows 0 to 2: every product is a zero, so the cofactor is a zero (formed in float
//   the same way) that is always accepted; the quotient is that zero with the determinant's sign
//   and the element's sign applied, and no bound is formed for it.
// The remaining thirteen quotients are checked with DoubleInverse's bound and rule. A matrix with
// an element that is not finite, or a minor that overflows, is rejected as DoubleInverse rejects
// it: such a minor is one of s01, s02, s12, c03, c13 and c23, which make the determinant (an
// element of rows 0 and 1 enters two of the first three, one of row 2 the last three), or one of
// c01, c02 and c12, which make the cofactors of row 3, columns 0 and 1 (each with a factor, zero
// or not, from rows 0 and 1), whose quotients are then not finite.
bool AffineDoubleInverse(Matrix4x4& out, const Matrix4x4& a) {
    const __m128 r0 = _mm_loadu_ps(&a.m[0]), r1 = _mm_loadu_ps(&a.m[4]);
    const __m128 r2 = _mm_loadu_ps(&a.m[8]), r3 = _mm_loadu_ps(&a.m[12]);
    // Columns 0 to 2 of rows (1, 0) and of rows (3, 2) as pairs of doubles, as DoubleInverse has them.
    const __m128 lo10 = _mm_unpacklo_ps(r1, r0), hi10 = _mm_unpackhi_ps(r1, r0);
    const __m128 lo32 = _mm_unpacklo_ps(r3, r2), hi32 = _mm_unpackhi_ps(r3, r2);
    const __m128d left0 = _mm_cvtps_pd(lo10), left1 = _mm_cvtps_pd(_mm_movehl_ps(lo10, lo10));
    const __m128d left2 = _mm_cvtps_pd(hi10);
    const __m128d right0 = _mm_cvtps_pd(lo32), right1 = _mm_cvtps_pd(_mm_movehl_ps(lo32, lo32));
    const __m128d right2 = _mm_cvtps_pd(hi32);

    // The minors as RowMinors forms them: (s01, s02), (s12, c12) and (c01, c02) in double and
    // rounded to float; (s03, s13, s23) = row 0 x 0 - 0 x row 1 and (c03, c13, c23) = row 2 (x 1)
    // - 0 x row 3, exact in float.
    auto minorPair = [](__m128d a0, __m128d b1, __m128d a1, __m128d b0) {
        return _mm_cvtpd_ps(_mm_sub_pd(_mm_mul_pd(a0, b1), _mm_mul_pd(a1, b0)));
    };
    const __m128 minorsS = minorPair(_mm_unpackhi_pd(left0, left0), _mm_unpacklo_pd(left1, left2),
                                     _mm_unpackhi_pd(left1, left2), _mm_unpacklo_pd(left0, left0));
    const __m128 minors12 = minorPair(_mm_unpackhi_pd(left1, right1), _mm_unpacklo_pd(left2, right2),
                                      _mm_unpackhi_pd(left2, right2), _mm_unpacklo_pd(left1, right1));
    const __m128 minorsC = minorPair(_mm_unpackhi_pd(right0, right0), _mm_unpacklo_pd(right1, right2),
                                     _mm_unpackhi_pd(right1, right2), _mm_unpacklo_pd(right0, right0));
    const __m128 floatZero = _mm_setzero_ps();
    const __m128 zeroMinors = _mm_sub_ps(_mm_mul_ps(r0, floatZero), _mm_mul_ps(floatZero, r1));  // s03 s13 s23
    const __m128 rowMinors = _mm_sub_ps(r2, _mm_mul_ps(floatZero, r3));                          // c03 c13 c23

    // Columns 2 and 3 of rows 0, 1 and 2 (and row 2's again in lane 3), in float.
    const __m128 m0 = _mm_shuffle_ps(zeroMinors, zeroMinors, _MM_SHUFFLE(1, 1, 2, 2));  // s23 s23 s13 s13
    const __m128 m1 = _mm_shuffle_ps(zeroMinors, zeroMinors, _MM_SHUFFLE(0, 0, 0, 1));  // s13 s03 s03 s03
    const __m128 s01s02s12 = _mm_movelh_ps(minorsS, minors12);
    const __m128 m2 = _mm_shuffle_ps(s01s02s12, s01s02s12, _MM_SHUFFLE(0, 0, 1, 2));  // s12 s02 s01 s01
    const __m128 column2 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(_mm_shuffle_ps(r3, r3, _MM_SHUFFLE(0, 0, 0, 1)), m0),
                                                 _mm_mul_ps(_mm_shuffle_ps(r3, r3, _MM_SHUFFLE(1, 1, 2, 2)), m1)),
                                      m2);
    const __m128 column3 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(_mm_shuffle_ps(r2, r2, _MM_SHUFFLE(0, 0, 0, 1)), m0),
                                                 _mm_mul_ps(_mm_shuffle_ps(r2, r2, _MM_SHUFFLE(1, 1, 2, 2)), m1)),
                                      _mm_mul_ps(_mm_setzero_ps(), m2));
    // Each minor as a pair of equal doubles.
    const __m128d pairS = _mm_cvtps_pd(minorsS), pair12 = _mm_cvtps_pd(minors12), pairC = _mm_cvtps_pd(minorsC);
    const __m128d pair0313 = _mm_cvtps_pd(rowMinors), pair23 = _mm_cvtps_pd(_mm_movehl_ps(rowMinors, rowMinors));
    const __m128d s01 = _mm_unpacklo_pd(pairS, pairS), s02 = _mm_unpackhi_pd(pairS, pairS);
    const __m128d s12 = _mm_unpacklo_pd(pair12, pair12), c12 = _mm_unpackhi_pd(pair12, pair12);
    const __m128d c01 = _mm_unpacklo_pd(pairC, pairC), c02 = _mm_unpackhi_pd(pairC, pairC);
    const __m128d c03 = _mm_unpacklo_pd(pair0313, pair0313), c13 = _mm_unpackhi_pd(pair0313, pair0313);
    const __m128d c23 = _mm_unpacklo_pd(pair23, pair23);

    const double u = 0x1p-53;
    const double t0 = _mm_cvtsd_f64(s01) * _mm_cvtsd_f64(c23), t1 = _mm_cvtsd_f64(s02) * _mm_cvtsd_f64(c13);
    const double t3 = _mm_cvtsd_f64(s12) * _mm_cvtsd_f64(c03);
    const double det = t0 - t1 + t3;
    const double magnitudes = std::fabs(t0) + std::fabs(t1) + std::fabs(t3);
    const double reciprocal = 1.0 / det;
    const double rho = 6.0 * u * magnitudes * std::fabs(reciprocal);
    if (!(rho <= 0x1p-10)) return false;

    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d reciprocalPair = _mm_set1_pd(reciprocal), zero = _mm_setzero_pd();
    const __m128d evenSigns = _mm_castsi128_pd(_mm_set_epi64x(static_cast<long long>(0x8000000000000000ULL), 0));
    const __m128d oddSigns = _mm_castsi128_pd(_mm_set_epi64x(0, static_cast<long long>(0x8000000000000000ULL)));
    auto abs = [absMask](__m128d v) { return _mm_and_pd(v, absMask); };

    // The bound check of DoubleInverse (CheckQuotients) on two pairs of quotients with their sums of
    // magnitudes; gives the four quotients rounded to float.
    const __m128d perSum = _mm_set1_pd(8.0 * u * std::fabs(reciprocal));
    const __m128d perQuotient = _mm_set1_pd(8.0 * (rho + 2.0 * u));
    __m128 accepted = _mm_castsi128_ps(_mm_set1_epi32(-1));
    auto check = [&](__m128d q0, __m128d sum0, __m128d q1, __m128d sum1) {
        return CheckQuotients(q0, sum0, q1, sum1, perSum, perQuotient, accepted);
    };

    // Columns (0, 1) of rows 0 to 2: e0 x m0 - e1 x m1 + (+0) x m2, the last a zero with m2's sign.
    struct Quotients {
        __m128d q, sum;
    };
    auto twoProducts = [&](__m128d e0, __m128d m0, __m128d e1, __m128d m1, __m128d m2, __m128d signs) {
        const __m128d p0 = _mm_mul_pd(e0, m0), p1 = _mm_mul_pd(e1, m1);
        const __m128d cofactor = _mm_add_pd(_mm_sub_pd(p0, p1), _mm_mul_pd(zero, m2));
        return Quotients{_mm_xor_pd(_mm_mul_pd(cofactor, reciprocalPair), signs), _mm_add_pd(abs(p0), abs(p1))};
    };
    // Row 3, columns (0, 1) and (2, 3): all three products.
    auto threeProducts = [&](__m128d e0, __m128d m0, __m128d e1, __m128d m1, __m128d e2, __m128d m2) {
        const __m128d p0 = _mm_mul_pd(e0, m0), p1 = _mm_mul_pd(e1, m1), p2 = _mm_mul_pd(e2, m2);
        return Quotients{_mm_xor_pd(_mm_mul_pd(_mm_add_pd(_mm_sub_pd(p0, p1), p2), reciprocalPair), oddSigns),
                         _mm_add_pd(_mm_add_pd(abs(p0), abs(p1)), abs(p2))};
    };
    __m128 column2Quotients, row3Right;
    {
        const Quotients row3 = threeProducts(right0, s12, right1, s02, right2, s01);
        const __m128d cofactors01 = _mm_cvtps_pd(column2);
        const __m128d cofactor2 = _mm_cvtps_pd(_mm_movehl_ps(column2, column2));
        const __m128d q01 = _mm_xor_pd(_mm_mul_pd(cofactors01, reciprocalPair), _mm_unpacklo_pd(zero, oddSigns));
        const __m128d q2 = _mm_mul_pd(cofactor2, reciprocalPair);
        // Row 3's pair, and (q02, q12) with row 2's in both halves of its pair.
        const __m128 first = check(row3.q, row3.sum, q01, abs(cofactors01));
        const __m128 second = check(q2, abs(cofactor2), q2, abs(cofactor2));
        row3Right = first;
        column2Quotients = _mm_shuffle_ps(first, second, _MM_SHUFFLE(1, 0, 3, 2));  // q02 q12 q22 q22
    }
    // Columns (0, 1) of rows 0 and 1, and of rows 2 and 3.
    __m128 rows01, rows23;
    {
        const Quotients row0 = twoProducts(left1, c23, left2, c13, c12, evenSigns);
        const Quotients row1 = twoProducts(left0, c23, left2, c03, c02, oddSigns);
        rows01 = check(row0.q, row0.sum, row1.q, row1.sum);
    }
    {
        const Quotients row2 = twoProducts(left0, c13, left1, c03, c01, evenSigns);
        const Quotients row3 = threeProducts(left0, c12, left1, c02, left2, c01);
        rows23 = check(row2.q, row2.sum, row3.q, row3.sum);
    }

    if (_mm_movemask_ps(accepted) != 0xf) return false;
    // The zero quotients of column 3: signs (-, +, -) for rows 0 to 2, and the determinant's.
    const __m128 signBit = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
    const __m128 reciprocalSign = _mm_and_ps(_mm_cvtpd_ps(reciprocalPair), signBit);
    const __m128 column3Signs =
        _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), 0, static_cast<int>(0x80000000u)));
    const __m128 column3Quotients =
        _mm_xor_ps(_mm_xor_ps(column3, _mm_shuffle_ps(reciprocalSign, reciprocalSign, 0)), column3Signs);
    // Columns 2 and 3 of rows 0 to 2 interleaved: (q02, q03, q12, q13) and (q22, q23, ...). Every
    // element of the input has been read: out may be the input.
    const __m128 columns23Rows01 = _mm_unpacklo_ps(column2Quotients, column3Quotients);
    const __m128 columns23Row2 = _mm_unpackhi_ps(column2Quotients, column3Quotients);
    _mm_storeu_ps(&out.m[0], _mm_movelh_ps(rows01, columns23Rows01));
    _mm_storeu_ps(&out.m[4], _mm_shuffle_ps(rows01, columns23Rows01, _MM_SHUFFLE(3, 2, 3, 2)));
    _mm_storeu_ps(&out.m[8], _mm_movelh_ps(rows23, columns23Row2));
    _mm_storeu_ps(&out.m[12], _mm_shuffle_ps(rows23, row3Right, _MM_SHUFFLE(1, 0, 3, 2)));
    return true;
}

}  // namespace

void Mat4InverseGeneral(Matrix4x4& out, const Matrix4x4& in) {
    float s[6], c[6];
    RowMinors(&in.m[0], &in.m[4], s);
    RowMinors(&in.m[8], &in.m[12], c);
    if (!DoubleInverse(out, in, s, c)) ExtendedInverse(out, in, s, c);
}

void Mat4Inverse(Matrix4x4& out, const Matrix4x4& in) {
    const bool affine = IsAffine(in);
    if (affine && AffineDoubleInverse(out, in)) return;
    float s[6], c[6];
    RowMinors(&in.m[0], &in.m[4], s);
    RowMinors(&in.m[8], &in.m[12], c);
    // A rejected affine matrix is one DoubleInverse rejects as well.
    if (affine || !DoubleInverse(out, in, s, c)) ExtendedInverse(out, in, s, c);
}

bool Mat4InverseScaledRotation(Matrix4x4& out, Vector3 scale, const Matrix4x4& rotation, Vector3 translation) {
    const double inverse[3] = {1.0 / scale.x, 1.0 / scale.y, 1.0 / scale.z};
    Matrix4x4 result;
    // x - x is +0 for a finite x and NaN otherwise, so the sum stays 0 only while every element
    // formed (and the scale: an infinite one would give zeros, not an inverse) is finite.
    float notFinite = (scale.x - scale.x) + (scale.y - scale.y) + (scale.z - scale.z);
    for (int j = 0; j < 3; ++j) {
        const double r0 = rotation(j, 0), r1 = rotation(j, 1), r2 = rotation(j, 2);
        const double dot = (r0 * translation.x + r1 * translation.y) + r2 * translation.z;
        const float e0 = static_cast<float>(r0 * inverse[j]), e1 = static_cast<float>(r1 * inverse[j]);
        const float e2 = static_cast<float>(r2 * inverse[j]), e3 = static_cast<float>(-dot * inverse[j]);
        notFinite += ((e0 - e0) + (e1 - e1)) + ((e2 - e2) + (e3 - e3));
        result(0, j) = e0;
        result(1, j) = e1;
        result(2, j) = e2;
        result(3, j) = e3;
    }
    if (!(notFinite == 0.0f)) return false;
    result(0, 3) = result(1, 3) = result(2, 3) = 0.0f;
    result(3, 3) = 1.0f;
    out = result;
    return true;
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
