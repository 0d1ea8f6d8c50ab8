// The inverse of a matrix whose column 3 is (+0, +0, +0, 1), which Mat4Inverse forms by a shorter
// way, against the general way, bit for bit: scaled rotations with translations, zeros of either
// sign, singular and nearly singular matrices, minors that overflow or underflow, elements that are
// not finite; and matrices just outside that form, which must take the general way.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "tests/render/math/math_expect.h"

namespace orv {

using namespace orv::render;

namespace {

using Random = std::mt19937_64;

float Uniform(Random& random, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
int Pick(Random& random, int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
float PowerOfTwo(Random& random, int lo, int hi) { return std::ldexp(1.0f, lo + Pick(random, hi - lo + 1)); }
float RandomSign(Random& random) { return Pick(random, 2) == 0 ? 1.0f : -1.0f; }

// The local matrix as the scene builds it: the rotation's rows scaled, the translation row, and
// column 3 (+0, +0, +0, 1).
Matrix4x4 Local(EulerAngles turn, Vector3 scale, Vector3 position) {
    Matrix4x4 m;
    MatrixRotationEuler(m, turn);
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m(r, c) *= factors[r];
    for (int r = 0; r < 3; ++r) m(r, 3) = 0.0f;
    m(3, 0) = position.x;
    m(3, 1) = position.y;
    m(3, 2) = position.z;
    m(3, 3) = 1.0f;
    return m;
}

EulerAngles AnyTurn(Random& random) {
    return {Uniform(random, -180, 180), Uniform(random, -180, 180), Uniform(random, -180, 180)};
}

// Quarter turns: rotation matrices of exact zeros (of either sign) and ones.
EulerAngles QuarterTurns(Random& random) {
    auto quarter = [&] { return 90.0f * static_cast<float>(Pick(random, 8) - 4); };
    return {quarter(), quarter(), quarter()};
}

Vector3 AnyPosition(Random& random, float reach) {
    return {Uniform(random, -reach, reach), Uniform(random, -reach, reach), Uniform(random, -reach, reach)};
}

// An element for the sparse family: often a zero of either sign or a small exact value.
float SparseElement(Random& random) {
    static constexpr float kValues[] = {0.0f, -0.0f, 0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.0f, 3.0f};
    const int n = Pick(random, 12);
    return n < 9 ? kValues[n] : Uniform(random, -4, 4);
}

// Fills the upper-left 3x3 part and the translation row of an affine matrix.
Matrix4x4 AffineOf(const std::array<float, 12>& e) {
    Matrix4x4 m = Local({0, 0, 0}, {1, 1, 1}, {0, 0, 0});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m(r, c) = e[static_cast<std::size_t>(3 * r + c)];
    return m;
}

struct Family {
    const char* name;
    Matrix4x4 (*make)(Random&);
};

const Family kFamilies[] = {
    {"uniform scale",
     [](Random& r) {
         const float s = Uniform(r, 0.1f, 10);
         return Local(AnyTurn(r), {s, s, s}, AnyPosition(r, 1000));
     }},
    {"non-uniform and negative scale",
     [](Random& r) {
         return Local(AnyTurn(r),
                      {RandomSign(r) * Uniform(r, 0.01f, 100), RandomSign(r) * Uniform(r, 0.01f, 100),
                       RandomSign(r) * Uniform(r, 0.01f, 100)},
                      AnyPosition(r, 100));
     }},
    {"tiny scale",
     [](Random& r) {
         return Local(AnyTurn(r),
                      {PowerOfTwo(r, -60, -20) * Uniform(r, 1, 2), PowerOfTwo(r, -60, -20) * Uniform(r, 1, 2),
                       PowerOfTwo(r, -60, -20)},
                      AnyPosition(r, Pick(r, 2) == 0 ? 1e-10f : 1e10f));
     }},
    {"huge scale",
     [](Random& r) {
         return Local(AnyTurn(r),
                      {PowerOfTwo(r, 20, 60) * Uniform(r, 1, 2), PowerOfTwo(r, 20, 60), PowerOfTwo(r, 20, 60)},
                      AnyPosition(r, Pick(r, 2) == 0 ? 1.0f : 1e30f));
     }},
    {"quarter turns",
     [](Random& r) {
         const float scales[] = {1, -1, 2, 0.25f, -3};
         return Local(QuarterTurns(r), {scales[Pick(r, 5)], scales[Pick(r, 5)], scales[Pick(r, 5)]},
                      {SparseElement(r), SparseElement(r), SparseElement(r)});
     }},
    {"zeros of either sign",
     [](Random& r) {
         std::array<float, 12> e;
         for (float& x : e) x = SparseElement(r);
         return AffineOf(e);
     }},
    {"singular",
     [](Random& r) {
         Matrix4x4 m = Local(AnyTurn(r), {1, Uniform(r, 0.5f, 2), 1}, AnyPosition(r, 10));
         const int row = Pick(r, 3), other = (row + 1 + Pick(r, 2)) % 3;
         for (int c = 0; c < 3; ++c) m(row, c) = Pick(r, 2) == 0 ? -0.0f * m(other, c) : 2 * m(other, c);
         return m;
     }},
    {"nearly singular",
     [](Random& r) {
         Matrix4x4 m = Local(AnyTurn(r), {1, 1, 1}, AnyPosition(r, 10));
         const float k = Uniform(r, -2, 2), j = Uniform(r, -2, 2);
         for (int c = 0; c < 3; ++c) m(2, c) = k * m(0, c) + j * m(1, c) + Uniform(r, -1e-6f, 1e-6f);
         return m;
     }},
    {"overflowing and underflowing minors",
     [](Random& r) {
         std::array<float, 12> e;
         const float scale = Pick(r, 2) == 0 ? PowerOfTwo(r, 55, 70) : PowerOfTwo(r, -90, -60);
         for (float& x : e) x = Uniform(r, -1, 1) * scale;
         // Now and then a row or the translation of ordinary size beside the others.
         if (Pick(r, 2) == 0)
             for (int c = 0; c < 3; ++c) e[static_cast<std::size_t>(3 * Pick(r, 4) + c)] = Uniform(r, -1, 1);
         return AffineOf(e);
     }},
    {"subnormal elements",
     [](Random& r) {
         Matrix4x4 m = Local(AnyTurn(r), {1, 1, 1}, AnyPosition(r, 1));
         for (int n = 0; n < 3; ++n) m(Pick(r, 4), Pick(r, 3)) = Uniform(r, -1, 1) * 0x1p-130f;
         return m;
     }},
    {"not finite",
     [](Random& r) {
         static constexpr float kValues[] = {std::numeric_limits<float>::infinity(),
                                             -std::numeric_limits<float>::infinity(),
                                             std::numeric_limits<float>::quiet_NaN(), 3e38f};
         Matrix4x4 m = Local(Pick(r, 2) == 0 ? AnyTurn(r) : QuarterTurns(r), {1, 2, 1}, AnyPosition(r, 10));
         m(Pick(r, 4), Pick(r, 3)) = kValues[Pick(r, 4)];
         return m;
     }},
};

// The matrix's inverse both ways, from separate outputs and in place.
::testing::AssertionResult SameInverse(const Matrix4x4& m) {
    Matrix4x4 general, shortcut, inPlace = m;
    Mat4InverseGeneral(general, m);
    Mat4Inverse(shortcut, m);
    Mat4Inverse(inPlace, inPlace);
    if (test::SameBits(shortcut, general) && test::SameBits(inPlace, general)) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "for";
    for (float e : m.m) failure << " " << std::hexfloat << e;
    return failure;
}

TEST(AffineInverse, HasTheBitsOfTheGeneralInverse) {
    Random random(11);
    for (const Family& family : kFamilies)
        for (int n = 0; n < 3000; ++n) {
            const Matrix4x4 m = family.make(random);
            ASSERT_TRUE(SameInverse(m)) << family.name << " matrix " << n;
        }
}

// The zeros of the result's column 3 keep the signs the general way gives them: a mirror (one
// negative scale) and negative zeros in the rotation turn them.
TEST(AffineInverse, SignedZerosInColumnThreeFollowTheGeneralInverse) {
    for (const Vector3 scale : {Vector3{1, 1, 1}, Vector3{-1, 1, 1}, Vector3{1, -2, 1}, Vector3{1, 1, -0.5f}})
        for (const float zero : {0.0f, -0.0f}) {
            Matrix4x4 m = Local({0, 0, 0}, scale, {zero, -1, zero});
            m(0, 1) = m(1, 0) = m(2, 0) = zero;
            SCOPED_TRACE(testing::Message() << "scale " << scale << " zero " << zero);
            EXPECT_TRUE(SameInverse(m));
            Matrix4x4 inverse;
            Mat4Inverse(inverse, m);
            EXPECT_EQ(inverse(3, 3), 1.0f);
        }
}

// Column 3 anything but exactly (+0, +0, +0, 1): the general way, with its own bits.
TEST(AffineInverse, OtherMatricesTakeTheGeneralWay) {
    const float kColumns[][4] = {
        {-0.0f, 0, 0, 1},     {0, -0.0f, 0, 1}, {0, 0, -0.0f, 1}, {0, 0, 0, -1}, {0, 0, 0, std::nextafter(1.0f, 2.0f)},
        {0x1p-149f, 0, 0, 1}, {0, 0, 0, 2},     {0, 0.5f, 0, 1},  {0, 0, 0, 0}};
    Random random(5);
    for (const auto& column : kColumns)
        for (int n = 0; n < 200; ++n) {
            Matrix4x4 m = kFamilies[Pick(random, static_cast<int>(std::size(kFamilies)))].make(random);
            for (int r = 0; r < 4; ++r) m(r, 3) = column[r];
            ASSERT_TRUE(SameInverse(m)) << "column 3 (" << column[0] << ", " << column[1] << ", " << column[2] << ", "
                                        << column[3] << ") matrix " << n;
        }
    Matrix4x4 projection;
    MatrixPerspectiveFovLH(projection, 60, 1.5f, 1, 100);
    EXPECT_TRUE(SameInverse(projection));
}

// Elements drawn one at a time from a mix of exact zeros, small integers and values over the whole
// float range, besides the families above.
TEST(AffineInverse, RandomSweepMatchesTheGeneralInverse) {
    Random random(2026);
    auto element = [&]() -> float {
        switch (Pick(random, 4)) {
            case 0:
                return SparseElement(random);
            case 1:
                return Uniform(random, -1, 1) * PowerOfTwo(random, -40, 40);
            case 2:
                return Uniform(random, -1, 1) * PowerOfTwo(random, -140, 127);
            default:
                return Uniform(random, -100, 100);
        }
    };
    for (int n = 0; n < 200000; ++n) {
        Matrix4x4 m;
        if (Pick(random, 2) == 0) {
            std::array<float, 12> e;
            for (float& x : e) x = element();
            m = AffineOf(e);
        } else {
            m = kFamilies[Pick(random, static_cast<int>(std::size(kFamilies)))].make(random);
        }
        ASSERT_TRUE(SameInverse(m)) << "matrix " << n;
    }
}

}  // namespace
}  // namespace orv
