// The .x exporter's own arithmetic: rotation rows made orthonormal, the quaternion a .x file stores
// for them, and the file-name part of a texture path.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plugins/galtry/path_tail.h"
#include "plugins/galtry/x_rotation.h"

namespace orv::test {
namespace {

using galtry::Matrix9;
using galtry::XQuaternion;

Matrix9 Rows(std::initializer_list<std::initializer_list<float>> rows) {
    Matrix9 m = platform::d3d9::kIdentityMatrix9;
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (float v : row) m.m[r][c++] = v;
        ++r;
    }
    return m;
}

constexpr float kHalf = 0.70710678f;

TEST(GaltryRotation, EachBranchOfTheQuaternionGivesTheFilesConvention) {
    struct Case {
        const char* what;
        Matrix9 m;
        XQuaternion q;
    };
    const Case cases[] = {
        {"identity", Rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), {0, 0, 0, 1}},
        // The format's own example: +90 degrees about Y is stored with y = -0.707107.
        {"+90 about Y", Rows({{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}), {0, -kHalf, 0, kHalf}},
        {"+90 about X", Rows({{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}), {-kHalf, 0, 0, kHalf}},
        // Half turns have no trace to speak of: the largest diagonal element chooses the axis.
        {"180 about X", Rows({{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}), {1, 0, 0, 0}},
        {"180 about Y", Rows({{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}), {0, 1, 0, 0}},
        {"180 about Z", Rows({{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}), {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XQuaternion q = galtry::XQuaternionFromMatrix(c.m);
        EXPECT_NEAR(q.x, c.q.x, 1e-6f);
        EXPECT_NEAR(q.y, c.q.y, 1e-6f);
        EXPECT_NEAR(q.z, c.q.z, 1e-6f);
        EXPECT_NEAR(q.w, c.q.w, 1e-6f);
    }
}

TEST(GaltryRotation, OrthonormalisingKeepsTheThirdRowsDirectionAndRebuildsTheOthers) {
    // A scaled rotation with a first row that is not even perpendicular: the first row is rebuilt
    // from the other two, and the translation row stays.
    Matrix9 m = Rows({{5, 5, 5}, {0, 2, 0}, {0, 0, 3}, {7, 8, 9}});
    galtry::OrthonormalizeRotation(m);
    const Matrix9 expected = Rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {7, 8, 9}});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], expected.m[r][c]) << r << "," << c;

    // A skewed second row is made perpendicular to the third.
    m = Rows({{1, 0, 0}, {0, 1, 1}, {0, 0, 2}});
    galtry::OrthonormalizeRotation(m);
    EXPECT_FLOAT_EQ(m.m[1][1], 1);
    EXPECT_FLOAT_EQ(m.m[1][2], 0);
}

TEST(GaltryRotation, ATexturePathKeepsOnlyItsFileName) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\models\\skin.png", "skin.png"}, {"models/wood.bmp", "wood.bmp"},
        {"plain.jpg", "plain.jpg"},           {"/root.tga", "root.tga"},
        {"mixed/dir\\last.dds", "last.dds"},  {"folder/", ""},
    };
    for (const auto& [path, tail] : cases) EXPECT_EQ(galtry::GetPathTail(path), tail) << path;
}

}  // namespace
}  // namespace orv::test
