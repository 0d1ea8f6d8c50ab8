// Matrix products, inverse, transpose, point transforms, projections and vector arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "render/math/vector_ops.h"
#include "tests/render/math/math_expect.h"

namespace orv {

using namespace orv::render;
using test::MatrixOf;

namespace {

// A general matrix with every element in use (and singular: its rows are in arithmetic progression),
// and an invertible one with determinant 128, whose inverse is exact in single precision.
const Matrix4x4 kCounting = MatrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
const Matrix4x4 kGeneral = MatrixOf({2, 0, -1, 1, 1, 3, 0, -2, 0, 1, 4, 1, -1, 2, 0, 3});
const Matrix4x4 kGeneralInverse = MatrixOf({52 / 128.0f, 7 / 128.0f, 13 / 128.0f, -17 / 128.0f,   //
                                            -4 / 128.0f, 29 / 128.0f, -1 / 128.0f, 21 / 128.0f,   //
                                            -4 / 128.0f, -3 / 128.0f, 31 / 128.0f, -11 / 128.0f,  //
                                            20 / 128.0f, -17 / 128.0f, 5 / 128.0f, 23 / 128.0f});

Matrix4x4 Identity() {
    Matrix4x4 m;
    Mat4Identity(m);
    return m;
}

Matrix4x4 Translation(float x, float y, float z) {
    Matrix4x4 m = Identity();
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

Matrix4x4 Scaling(float x, float y, float z) {
    Matrix4x4 m = Identity();
    m(0, 0) = x;
    m(1, 1) = y;
    m(2, 2) = z;
    return m;
}

Vector3 Transformed(Vector3 p, const Matrix4x4& m) {
    TransformCoord(p, m);
    return p;
}

// The w a point (x, y, z, 1) gets from m, which TransformCoord leaves out.
float WOf(const Vector3& p, const Matrix4x4& m) { return p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + m(3, 3); }

TEST(MatrixProducts, ApplyTheLeftMatrixFirstToARowVector) {
    Matrix4x4 product;
    Mat4Multiply(product, kCounting, kGeneral);
    EXPECT_TRUE(test::SameBits(product, MatrixOf({0, 17, 11, 12, 8, 41, 23, 24, 16, 65, 35, 36, 24, 89, 47, 48})));
    Mat4Multiply(product, kGeneral, kCounting);
    EXPECT_TRUE(test::SameBits(product, MatrixOf({6, 8, 10, 12, -10, -8, -6, -4, 54, 60, 66, 72, 48, 52, 56, 60})));

    // Translate then scale, and scale then translate.
    Mat4Multiply(product, Translation(1, 2, 3), Scaling(2, 3, 4));
    test::ExpectVectorNear(Transformed({1, 1, 1}, product), {4, 9, 16}, 0);
    Mat4Multiply(product, Scaling(2, 3, 4), Translation(1, 2, 3));
    test::ExpectVectorNear(Transformed({1, 1, 1}, product), {3, 5, 7}, 0);
}

TEST(MatrixProducts, EachElementIsItsOwnSumInDouble) {
    // Every column takes its own sum: a sum of nothing but zeros is +0 (a row of -0 gives no -0),
    // zero times the infinity in b is a NaN in that column only, and a sum that cancels in double
    // keeps the small term a float sum would lose (1e8 + 2 - 1e8 is 2, not 0).
    const Matrix4x4 a = MatrixOf({-0.0f, -0.0f, -0.0f, -0.0f,  //
                                  1, 0, 0, 0,                  //
                                  1e8f, 1, -1e8f, 0,           //
                                  0, 0, 0, 1});
    const Matrix4x4 b = MatrixOf({1, INFINITY, 3, -0.0f,  //
                                  2, 0, 0, 0,             //
                                  1, 0, 1, 5,             //
                                  7, 7, 7, 7});
    Matrix4x4 product;
    Mat4Multiply(product, a, b);
    const Matrix4x4 expected = MatrixOf({0, NAN, 0, 0,              //
                                         1, INFINITY, 3, 0,         //
                                         2, INFINITY, 2e8f, -5e8f,  //
                                         7, NAN, 7, 7});
    for (int i = 0; i < 16; ++i) {
        if (std::isnan(expected.m[i])) {
            EXPECT_TRUE(std::isnan(product.m[i])) << i;
            continue;
        }
        EXPECT_EQ(product.m[i], expected.m[i]) << i;
        EXPECT_EQ(std::signbit(product.m[i]), std::signbit(expected.m[i])) << i;
    }
}

TEST(MatrixProducts, TheThreeByThreeProductIgnoresRowAndColumnThreeOfItsInputs) {
    const Matrix4x4 expected = MatrixOf({4, 9, 11, 0, 16, 25, 23, 0, 28, 41, 35, 0, 0, 0, 0, 1});
    Matrix4x4 product;
    Mat3x3Multiply(product, kCounting, kGeneral);
    EXPECT_TRUE(test::SameBits(product, expected));
    // Not even an infinity or a NaN there reaches the result, nor a -0 in column 3 of the output.
    Matrix4x4 a = kCounting, b = kGeneral;
    for (int i = 0; i < 4; ++i) {
        a(i, 3) = a(3, i) = NAN;
        b(i, 3) = i % 2 == 0 ? INFINITY : -0.0f;
        b(3, i) = NAN;
    }
    Mat3x3Multiply(product, a, b);
    EXPECT_TRUE(test::SameBits(product, expected));
    Matrix4x4 transposed;
    Mat4Transpose(transposed, b);
    Mat3x3MultiplyTransposed(product, a, transposed);
    EXPECT_TRUE(test::SameBits(product, expected));
}

TEST(MatrixProducts, TheProductWithATransposeIsTheProductWithTheTransposedMatrixBitForBit) {
    // Sums that round, negative zeros (a sum of nothing but zeros is +0 either way, a lone -0
    // product is not), and an infinity and a NaN that reach some elements and not others.
    Matrix4x4 turned;
    for (int i = 0; i < 16; ++i) turned.m[i] = std::sin(0.37f * static_cast<float>(i + 1)) * 3.1f;
    const Matrix4x4 zeros = MatrixOf({-0.0f, 0, 1, 9, 0, -0.0f, -2, 9, 3, -0.0f, -0.0f, 9, 9, 9, 9, 9});
    Matrix4x4 unbounded = kGeneral;
    unbounded(0, 1) = INFINITY;
    unbounded(2, 0) = NAN;
    const std::vector<Matrix4x4> matrices = {kCounting, kGeneral, turned, zeros, unbounded};
    for (std::size_t i = 0; i < matrices.size(); ++i)
        for (std::size_t j = 0; j < matrices.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " x transpose of " + std::to_string(j));
            Matrix4x4 transposed, expected, product;
            Mat4Transpose(transposed, matrices[j]);
            Mat3x3Multiply(expected, matrices[i], transposed);
            Mat3x3MultiplyTransposed(product, matrices[i], matrices[j]);
            EXPECT_TRUE(test::SameBits(product, expected));
        }
}

// Scaling the rows of a finite matrix is its product with the scaling matrix, bit for bit: sums
// that round, a -0 element (+0 afterwards, as the product's sum starts at +0), a scale of 0, -0,
// an infinity or a NaN, whatever row 3 and column 3 hold, and an output that is the input.
TEST(MatrixProducts, ScalingTheRowsIsTheProductWithTheScalingMatrixBitForBit) {
    Matrix4x4 turned;
    for (int i = 0; i < 16; ++i) turned.m[i] = std::sin(0.37f * static_cast<float>(i + 1)) * 3.1f;
    Matrix4x4 edges = MatrixOf({-0.0f, 0, 1, NAN, 2, -0.0f, -2, 9, 3e38f, -1e-45f, -0.0f, INFINITY, NAN, 9, 9, 9});
    const std::vector<Matrix4x4> matrices = {kCounting, kGeneral, turned, edges};
    const std::vector<Vector3> scales = {
        {1, 1, 1}, {0.1f, 3.7f, -2.3f}, {0, -0.0f, 1e-30f}, {INFINITY, 1, NAN}, {3e38f, -3e38f, 7}};
    for (std::size_t i = 0; i < matrices.size(); ++i)
        for (std::size_t j = 0; j < scales.size(); ++j) {
            SCOPED_TRACE("matrix " + std::to_string(i) + ", scale " + std::to_string(j));
            const Vector3 s = scales[j];
            Matrix4x4 expected = Scaling(s.x, s.y, s.z);
            Mat3x3Multiply(expected, expected, matrices[i]);
            Matrix4x4 scaled;
            Mat3x3ScaleRows(scaled, s, matrices[i]);
            EXPECT_TRUE(test::SameBits(scaled, expected));
            scaled = matrices[i];
            Mat3x3ScaleRows(scaled, s, scaled);
            EXPECT_TRUE(test::SameBits(scaled, expected)) << "out = m";
        }
}

TEST(MatrixProducts, AnOutputThatIsAnInputGetsTheSameProductAsASeparateOne) {
    using Product = std::function<void(Matrix4x4&, const Matrix4x4&, const Matrix4x4&)>;
    struct Case {
        std::string name;
        Product product;
    };
    const std::vector<Case> products = {
        {"4x4", Mat4Multiply}, {"3x3", Mat3x3Multiply}, {"3x3 by a transpose", Mat3x3MultiplyTransposed}};
    for (const Case& c : products) {
        SCOPED_TRACE(c.name);
        Matrix4x4 separate;
        c.product(separate, kCounting, kGeneral);
        Matrix4x4 a = kCounting, b = kGeneral;
        c.product(a, a, b);
        EXPECT_TRUE(test::SameBits(a, separate)) << "out = a";
        a = kCounting;
        c.product(b, a, b);
        EXPECT_TRUE(test::SameBits(b, separate)) << "out = b";
        c.product(separate, kGeneral, kGeneral);
        b = kGeneral;
        c.product(b, b, b);
        EXPECT_TRUE(test::SameBits(b, separate)) << "out = a = b";
    }
}

TEST(MatrixInverse, InvertsAnyMatrixWhoseDeterminantIsNotZero) {
    Matrix4x4 inverse;
    Mat4Inverse(inverse, kGeneral);
    EXPECT_TRUE(test::SameBits(inverse, kGeneralInverse));

    // A rigid transform, and scalings whose determinant (1e-48) is far below the smallest float:
    // there is no tolerance below which a matrix counts as singular.
    Matrix4x4 rigid = Identity();
    rigid(0, 0) = rigid(1, 1) = 0.6f;
    rigid(0, 1) = 0.8f;
    rigid(1, 0) = -0.8f;
    rigid(3, 0) = 5;
    rigid(3, 1) = -2;
    rigid(3, 2) = 7;
    for (const Matrix4x4& m : {rigid, Scaling(1e-16f, 1e-16f, 1e-16f), kGeneral}) {
        Mat4Inverse(inverse, m);
        Matrix4x4 product;
        Mat4Multiply(product, m, inverse);
        test::ExpectMatrixNear(product, Identity(), 1e-6f);
    }
    Mat4Inverse(inverse, Scaling(1e-16f, 1e-16f, 1e-16f));
    test::ExpectMatrixNear(inverse, Scaling(1e16f, 1e16f, 1e16f), 1e10f);
}

TEST(MatrixInverse, ASingularMatrixIsCopied) {
    Matrix4x4 flatten = Scaling(1, 1, 0);
    flatten(3, 2) = 4;
    for (const Matrix4x4& singular : {Matrix4x4{}, kCounting, flatten}) {
        Matrix4x4 out = kGeneral;
        Mat4Inverse(out, singular);
        EXPECT_TRUE(test::SameBits(out, singular));
        Matrix4x4 inPlace = singular;
        Mat4Inverse(inPlace, inPlace);
        EXPECT_TRUE(test::SameBits(inPlace, singular));
    }
}

TEST(MatrixInverse, AnOutputThatIsTheInputGetsTheInverse) {
    Matrix4x4 m = kGeneral;
    Mat4Inverse(m, m);
    EXPECT_TRUE(test::SameBits(m, kGeneralInverse));
}

// The inverse as its definition forms it: the 2x2 minors of rows 0-1 and of rows 2-3 rounded to
// float from double, the determinant and each cofactor summed in long double, each quotient rounded
// to float (a singular matrix copied).
Matrix4x4 DefinedInverse(const Matrix4x4& a) {
    auto minor = [&](int r, int i, int j) {
        return static_cast<float>(double(a(r, i)) * a(r + 1, j) - double(a(r, j)) * a(r + 1, i));
    };
    using Wide = long double;
    Wide m[2][4][4] = {};  // [rows 0-1 or 2-3][i][j]
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) m[h][i][j] = minor(2 * h, i, j);
    const auto& s = m[0];
    const auto& c = m[1];
    const Wide det = s[0][1] * c[2][3] - s[0][2] * c[1][3] + s[0][3] * c[1][2] + s[1][2] * c[0][3] - s[1][3] * c[0][2] +
                     s[2][3] * c[0][1];
    if (!(std::fabs(det) > 0)) return a;
    Matrix4x4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Row of a and minors: column j of the inverse takes row (1, 0, 3, 2)[j] and the minors
            // of the other row pair over the three columns other than i.
            const int row = j ^ 1;
            const auto& minors = j < 2 ? c : s;
            int k[3], n = 0;
            for (int col = 0; col < 4; ++col)
                if (col != i) k[n++] = col;
            const Wide sum = Wide(a(row, k[0])) * minors[k[1]][k[2]] - Wide(a(row, k[1])) * minors[k[0]][k[2]] +
                             Wide(a(row, k[2])) * minors[k[0]][k[1]];
            const float q = static_cast<float>(sum / det);
            out(i, j) = ((i + j) & 1) != 0 ? -q : q;
        }
    return out;
}

TEST(MatrixInverse, EveryElementHasTheBitsOfTheLongDoubleQuotient) {
    EXPECT_TRUE(test::SameBits(DefinedInverse(kGeneral), kGeneralInverse));  // the oracle itself
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    // Each family fills a matrix: general elements over several magnitudes, the local matrices the
    // scene forms (scaled rotation, translation row, column 3 exactly (0, 0, 0, 1), so many cofactors
    // are signed zeros), nearly singular ones, and small integers (exact quotients and ties).
    const std::vector<std::pair<const char*, std::function<Matrix4x4()>>> families = {
        {"general",
         [&] {
             Matrix4x4 m;
             const float scale = std::ldexp(1.0f, static_cast<int>(uniform(-40, 40)));
             for (float& e : m.m) e = uniform(-1, 1) * scale;
             return m;
         }},
        {"local",
         [&] {
             Matrix4x4 m;
             MatrixRotationEuler(m, {uniform(-180, 180), uniform(-180, 180), uniform(-180, 180)});
             const float sx = uniform(0.01f, 10), sy = uniform(-10, 10), sz = uniform(0.5f, 2);
             for (int c = 0; c < 3; ++c) {
                 m(0, c) *= sx;
                 m(1, c) *= sy;
                 m(2, c) *= sz;
             }
             m(3, 0) = uniform(-1000, 1000);
             m(3, 1) = uniform(-1, 1);
             m(3, 2) = -0.0f;
             return m;
         }},
        {"axis turn",
         [&] {
             Matrix4x4 m;
             MatrixRotationEuler(m, {0.0f, 0.0f, uniform(-180, 180)});
             m(3, 0) = uniform(-5, 5);
             m(3, 1) = uniform(-5, 5);
             return m;
         }},
        {"nearly singular",
         [&] {
             Matrix4x4 m;
             for (float& e : m.m) e = uniform(-1, 1);
             for (int c = 0; c < 4; ++c) m(3, c) = m(2, c) * 3 + uniform(-1e-6f, 1e-6f);
             return m;
         }},
        {"integers",
         [&] {
             Matrix4x4 m;
             for (float& e : m.m) e = std::floor(uniform(-4, 4));
             return m;
         }},
    };
    for (const auto& [name, make] : families)
        for (int n = 0; n < 4000; ++n) {
            const Matrix4x4 m = make();
            Matrix4x4 inverse;
            Mat4Inverse(inverse, m);
            if (!test::SameBits(inverse, DefinedInverse(m))) {
                ADD_FAILURE() << name << " matrix " << n;
                break;
            }
        }
}

TEST(MatrixTranspose, SwapsRowsAndColumnsAlsoInPlace) {
    const Matrix4x4 transposed = MatrixOf({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16});
    Matrix4x4 out;
    Mat4Transpose(out, kCounting);
    EXPECT_TRUE(test::SameBits(out, transposed));
    out = kCounting;
    Mat4Transpose(out, out);
    EXPECT_TRUE(test::SameBits(out, transposed));
}

TEST(TransformCoord, AddsTheTranslationRowAndNeverDividesByW) {
    test::ExpectVectorNear(Transformed({1, 2, 3}, kGeneral), {3, 11, 11}, 0);
    // A projection leaves w = depth; the point keeps its undivided coordinates.
    Matrix4x4 projection;
    MatrixPerspectiveFovLH(projection, 90, 1, 1, 3);
    const Vector3 p = Transformed({2, 2, 2}, projection);
    test::ExpectVectorNear(p, {2, 2, 2 * 1.5f - 1.5f}, 1e-6f);
}

TEST(Projections, MapNearAndFarToDepthZeroAndOne) {
    struct Case {
        float nearZ, farZ;
    };
    for (const Case& c : {Case{1, 100}, Case{0.1f, 1000}, Case{-5, 5}, Case{10, 11}}) {
        SCOPED_TRACE(testing::Message() << "near " << c.nearZ << " far " << c.farZ);
        Matrix4x4 ortho;
        MatrixOrthoLH(ortho, 4, 2, c.nearZ, c.farZ);
        test::ExpectVectorNear(Transformed({2, 1, c.nearZ}, ortho), {1, 1, 0}, 1e-5f);
        test::ExpectVectorNear(Transformed({-2, -1, c.farZ}, ortho), {-1, -1, 1}, 1e-5f);
        EXPECT_EQ(WOf({2, 1, c.nearZ}, ortho), 1.0f);
        if (c.nearZ <= 0) continue;

        // A vertical field of view of 90 degrees with aspect 2: the view's top edge rises at 45
        // degrees, its right edge at atan(2).
        Matrix4x4 perspective;
        MatrixPerspectiveFovLH(perspective, 90, 2, c.nearZ, c.farZ);
        for (float depth : {c.nearZ, c.farZ}) {
            const Vector3 corner{2 * depth, depth, depth};
            const Vector3 clip = Transformed(corner, perspective);
            const float w = WOf(corner, perspective);
            EXPECT_NEAR(w, depth, 1e-6f * depth);
            test::ExpectVectorNear({clip.x / w, clip.y / w, clip.z / w}, {1, 1, depth == c.nearZ ? 0.0f : 1.0f}, 1e-5f);
        }
    }
}

TEST(Projections, FieldOfViewIsVerticalAndInDegrees) {
    Matrix4x4 m;
    MatrixPerspectiveFovLH(m, 60, 1.5f, 1, 101);
    test::ExpectMatrixNear(m, MatrixOf({1.1547005f, 0, 0, 0, 0, 1.7320508f, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0}),
                           1e-6f);
}

TEST(VectorArithmetic, DotCrossAndLength) {
    const Vector3 a{1, 2, 3}, b{-4, 5, 0.5f};
    EXPECT_EQ(Dot(a, b), 7.5f);
    test::ExpectVectorNear(Cross(a, b), {-14, -12.5f, 13}, 0);
    // Left-handed frame: x cross y is z.
    test::ExpectVectorNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, 0);
    EXPECT_EQ(LengthSq({2, 3, 6}), 49.0f);
    EXPECT_EQ(Length({2, 3, 6}), 7.0f);
}

TEST(VectorArithmetic, NormalizeScalesToUnitLengthAndLeavesAZeroVectorAlone) {
    struct Case {
        Vector3 in;
        bool result;
        Vector3 out;
    };
    for (const Case& c :
         {Case{{0, 3, 4}, true, {0, 0.6f, 0.8f}}, Case{{0, 0, 0}, false, {0, 0, 0}}, Case{{0, 0, -1}, true, {0, 0, -1}},
          Case{{-1e-20f, 0, 0}, true, {-1, 0, 0}}, Case{{3e30f, 4e30f, 0}, true, {0.6f, 0.8f, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.in.x << " " << c.in.y << " " << c.in.z);
        Vector3 v = c.in;
        EXPECT_EQ(NormalizeVector(v), c.result);
        test::ExpectVectorNear(v, c.out, 1e-7f);
    }
}

}  // namespace
}  // namespace orv
