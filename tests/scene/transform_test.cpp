// Transforms: matrices of nested entities against matrices computed here, the caches after random
// changes, time factors, matrix decomposition, snapshots and the reset.
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"
#include "tests/scene/scene_fixture.h"

namespace orv::scene::test {
namespace {

using render::EulerAngles;
using render::Matrix4x4;
using render::Vector3;

// Matrices in double precision, written out from the conventions: row vectors, a rotation turns
// by roll about z, then pitch about x, then yaw about y; the local matrix is scale, rotation,
// then translation.
using M4 = std::array<std::array<double, 4>, 4>;

M4 Identity() {
    M4 m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1;
    return m;
}

M4 Mul(const M4& a, const M4& b) {
    M4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

M4 Rotation(EulerAngles a) {
    const double d = 3.14159265358979323846 / 180.0;
    const double p = a.pitch * d, y = a.yaw * d, r = a.roll * d;
    M4 rz = Identity(), rx = Identity(), ry = Identity();
    rz[0][0] = std::cos(r), rz[0][1] = std::sin(r), rz[1][0] = -std::sin(r), rz[1][1] = std::cos(r);
    rx[1][1] = std::cos(p), rx[1][2] = std::sin(p), rx[2][1] = -std::sin(p), rx[2][2] = std::cos(p);
    ry[0][0] = std::cos(y), ry[0][2] = -std::sin(y), ry[2][0] = std::sin(y), ry[2][2] = std::cos(y);
    return Mul(Mul(rz, rx), ry);
}

M4 Local(Vector3 position, EulerAngles rotation, Vector3 scale) {
    M4 s = Identity();
    s[0][0] = scale.x, s[1][1] = scale.y, s[2][2] = scale.z;
    M4 m = Mul(s, Rotation(rotation));
    m[3][0] = position.x, m[3][1] = position.y, m[3][2] = position.z;
    return m;
}

Matrix4x4 ToFloat(const M4& m) {
    Matrix4x4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out(i, j) = static_cast<float>(m[i][j]);
    return out;
}

// The expected world matrix and world rotation of an entity, from its own and its ancestors'
// stored values.
M4 ExpectedWorld(const EntityRecord& e) {
    M4 m = Local(e.position, e.rotation, e.scale);
    return e.Parent() != nullptr ? Mul(m, ExpectedWorld(*e.Parent())) : m;
}

M4 ExpectedWorldRotation(const EntityRecord& e) {
    M4 m = Rotation(e.rotation);
    return e.Parent() != nullptr ? Mul(m, ExpectedWorldRotation(*e.Parent())) : m;
}

// The dependency counters against their definition: R counts the entity's valid world caches and
// its children with R > 0; P its valid world and inverse world matrices and its children with P > 0.
::testing::AssertionResult CountersHold(EntityRecord& e) {
    std::uint32_t r = 0, p = 0;
    for (int which = kCacheWorld; which <= kCacheInverseWorldRotation; ++which)
        if ((e.validCaches & (1u << which)) != 0) {
            ++r;
            if (which == kCacheWorld || which == kCacheInverseWorld) ++p;
        }
    for (auto* c = e.node.children.first; c != nullptr; c = c->next) {
        const EntityRecord& child = *c->owner->owner;
        r += child.rotationDependants > 0 ? 1 : 0;
        p += child.positionDependants > 0 ? 1 : 0;
    }
    if (r == e.rotationDependants && p == e.positionDependants) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "R " << e.rotationDependants << " (expected " << r << "), P "
                                         << e.positionDependants << " (expected " << p << ")";
}

using TransformTest = SceneTest;

// A pivot at (4, 5, 6) turned by (30, 60, 10) and scaled: the parent the world setters turn into.
std::uintptr_t TurnedParent(const client::CommandCells& cmd, Vector3 scale) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.PositionEnt(parent, 4, 5, 6, 0);
    cmd.RotateEnt(parent, 30, 60, 10, 0);
    cmd.ScaleEnt(parent, scale.x, scale.y, scale.z);
    return parent;
}

TEST_F(TransformTest, NestedEntitiesHaveTheProductOfTheirLocalMatrices) {
    const std::uintptr_t a = cmd.MakePivot(0);
    const std::uintptr_t b = cmd.MakePivot(a);
    const std::uintptr_t c = cmd.MakePivot(b);
    struct Setting {
        std::uintptr_t e;
        Vector3 p;
        EulerAngles r;
        Vector3 s;
    };
    for (const Setting& s :
         {Setting{a, {5, -2, 1}, {10, 20, 30}, {2, 1, 1}}, Setting{b, {0, 3, 0}, {-40, 5, 0}, {1, 3, 1}},
          Setting{c, {1, 1, 1}, {0, 0, 75}, {0.5f, 0.5f, 2}}}) {
        cmd.PositionEnt(s.e, s.p.x, s.p.y, s.p.z, 0);
        cmd.RotateEnt(s.e, s.r.pitch, s.r.yaw, s.r.roll, 0);
        cmd.ScaleEnt(s.e, s.s.x, s.s.y, s.s.z);
    }
    const M4 expected =
        Mul(Mul(Local({1, 1, 1}, {0, 0, 75}, {0.5f, 0.5f, 2}), Local({0, 3, 0}, {-40, 5, 0}, {1, 3, 1})),
            Local({5, -2, 1}, {10, 20, 30}, {2, 1, 1}));
    Matrix4x4 world;
    cmd.GetEntMatrix(c, world.m, 1);
    EXPECT_TRUE(MatrixNear(world, ToFloat(expected)));
    Matrix4x4 local;
    cmd.GetEntMatrix(c, local.m, 0);
    EXPECT_TRUE(MatrixNear(local, ToFloat(Local({1, 1, 1}, {0, 0, 75}, {0.5f, 0.5f, 2}))));
    // The inverse world matrix undoes the world matrix; the world rotation carries no scale.
    Matrix4x4 product;
    render::Mat4Multiply(product, GetEntWorldMatrix(E(c)), GetEntInverseWorldMatrix(E(c)));
    Matrix4x4 identity;
    render::Mat4Identity(identity);
    EXPECT_TRUE(MatrixNear(product, identity, 1e-4f));
    EXPECT_TRUE(MatrixNear(GetEntWorldRotationMatrix(E(c)), ToFloat(ExpectedWorldRotation(E(c)))));
    // A change of the top entity reaches the cached matrices below it.
    cmd.TurnEnt(a, 0, 90, 0);
    cmd.GetEntMatrix(c, world.m, 1);
    EXPECT_TRUE(MatrixNear(world, ToFloat(ExpectedWorld(E(c)))));
    EXPECT_NE(world.m[12], static_cast<float>(expected[3][0]));
    cmd.GetEntMatrix(c, nullptr, 1);  // address 0: nothing
}

// Random transforms, reparenting and cache reads over a small forest: the dependency counters keep
// their definition after every step, and every cache read equals the matrices computed here, so no
// change left a stale cache behind.
TEST_F(TransformTest, CachedMatricesStayCurrentThroughRandomChanges) {
    std::mt19937 random(31415);
    auto uniform = [&random](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random() % 10000) / 10000.0f;
    };
    std::vector<std::uintptr_t> entities;
    for (int i = 0; i < 12; ++i) {
        const std::uintptr_t parent = i == 0 || random() % 4 == 0 ? 0 : entities[random() % entities.size()];
        entities.push_back(cmd.MakePivot(parent));
    }
    for (int step = 0; step < 600; ++step) {
        const std::uintptr_t e = entities[random() % entities.size()];
        switch (random() % 6) {
            case 0:
                cmd.PositionEnt(e, uniform(-5, 5), uniform(-5, 5), uniform(-5, 5), static_cast<int>(random() % 2));
                break;
            case 1:
                cmd.RotateEnt(e, uniform(-80, 80), uniform(-180, 180), uniform(-180, 180),
                              static_cast<int>(random() % 2));
                break;
            case 2:
                cmd.ScaleEnt(e, uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2));
                break;
            case 3:
                cmd.SetEntParent(e, random() % 3 == 0 ? 0 : entities[random() % entities.size()],
                                 static_cast<int>(random() % 2));
                break;
            case 4:
                cmd.MoveEnt(e, uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
                break;
            default: {
                // Reads fill caches at random places, so later changes meet valid caches.
                EntityRecord& entity = E(entities[random() % entities.size()]);
                const auto read = random() % 3;
                if (read == 0) {
                    GetEntWorldMatrix(entity);
                } else if (read == 1) {
                    GetEntInverseWorldRotationMatrix(entity);
                } else {
                    // The two inverses formed together have the bits the two getters form.
                    const InverseWorldMatrices both = GetEntInverseWorldMatrices(entity);
                    const Matrix4x4 position = both.position, rotation = both.rotation;
                    ASSERT_TRUE(CountersHold(entity)) << "step " << step;
                    InvalidateEntLocalCaches(entity);
                    ASSERT_EQ(std::memcmp(&position, &GetEntInverseWorldMatrix(entity), sizeof position), 0);
                    ASSERT_EQ(std::memcmp(&rotation, &GetEntInverseWorldRotationMatrix(entity), sizeof rotation), 0);
                }
                break;
            }
        }
        for (std::uintptr_t h : entities) ASSERT_TRUE(CountersHold(E(h))) << "step " << step;
        if (step % 50 != 49) continue;
        for (std::uintptr_t h : entities) {
            EntityRecord& entity = E(h);
            const M4 world = ExpectedWorld(entity);
            ASSERT_TRUE(MatrixNear(GetEntWorldMatrix(entity), ToFloat(world), 2e-3f)) << "step " << step;
            ASSERT_TRUE(MatrixNear(GetEntWorldRotationMatrix(entity), ToFloat(ExpectedWorldRotation(entity)), 1e-4f));
            Matrix4x4 product;
            render::Mat4Multiply(product, GetEntWorldRotationMatrix(entity), GetEntInverseWorldRotationMatrix(entity));
            Matrix4x4 identity;
            render::Mat4Identity(identity);
            ASSERT_TRUE(MatrixNear(product, identity, 1e-4f));
        }
    }
}

TEST_F(TransformTest, GlobalPositionsAndRotationsOfAChildAreWorldValues) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.PositionEnt(parent, 4, 5, 6, 0);
    cmd.RotateEnt(parent, 30, 60, 10, 0);
    cmd.ScaleEnt(parent, 2, 3, 1);
    const std::uintptr_t child = cmd.MakePivot(parent);
    cmd.PositionEnt(child, -7, 8, 9, 1);
    float x, y, z;
    cmd.GetEntPos(child, &x, &y, &z, 1);
    EXPECT_TRUE(VectorNear({x, y, z}, {-7, 8, 9}, 1e-3f));
    cmd.RotateEnt(child, 15, -35, 5, 1);
    float angles[3];
    cmd.GetEntRotEx(child, angles, 1);
    EXPECT_TRUE(VectorNear({angles[0], angles[1], angles[2]}, {15, -35, 5}, 1e-2f));
}

// The combined world setter (the copy-back of a moved body) against the two setters one after the
// other, on twin chains: the same local values and caches, and the same world matrix below them.
TEST_F(TransformTest, SettingWorldPositionAndRotationTogetherGivesTheBitsOfTheTwoSetters) {
    std::uintptr_t twins[2][3];
    for (auto& chain : twins) {
        chain[0] = TurnedParent(cmd, {2, 3, 1});
        chain[1] = cmd.MakePivot(chain[0]);
        chain[2] = cmd.MakePivot(chain[1]);
        cmd.PositionEnt(chain[2], 1, 0, 0, 0);
    }
    std::mt19937 random(2718);
    std::uniform_real_distribution<float> turn(-180.0f, 180.0f);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int step = 0; step < 2000; ++step) {
        const Vector3 position{place(random), place(random), place(random)};
        const EulerAngles angles{turn(random) * 0.5f, turn(random), turn(random)};
        for (int middle = 1; middle <= 2; ++middle) {
            EntityRecord& combined = E(twins[0][middle]);
            EntityRecord& separate = E(twins[1][middle]);
            SetEntPositionRotation(combined, position, angles, true);
            SetEntPosition(separate, position, true);
            SetEntRotation(separate, angles, true);
            ASSERT_TRUE(sameBits(combined.position, separate.position)) << "step " << step;
            ASSERT_TRUE(sameBits(combined.rotation, separate.rotation)) << "step " << step;
            Matrix4x4 expected;
            render::MatrixRotationEuler(expected, combined.rotation);
            ASSERT_TRUE(sameBits(GetEntLocalRotationMatrix(combined), expected)) << "step " << step;
        }
        ASSERT_TRUE(sameBits(GetEntWorldMatrix(E(twins[0][2])), GetEntWorldMatrix(E(twins[1][2])))) << "step " << step;
        for (const auto& chain : twins)
            for (std::uintptr_t h : chain) ASSERT_TRUE(CountersHold(E(h))) << "step " << step;
    }
}

// A world rotation given as a matrix (the copy-back of a moved child) is turned into the parent's
// space as a matrix: the child's world rotation is that matrix and its world position the one
// given, and its position has the bits of the two setters given the matrix's angles. Its angles
// are theirs within float rounding, except near a pole of the world angles: the setters rebuild
// the rotation from angles whose pitch is held within asin(0.9999) of it, about 0.8 degrees off
// there, and the matrix is not. (Near a pole of its own local angles the child's rotation is held
// the same way.) Without a parent the angles are exactly those of the matrix, normalised.
TEST_F(TransformTest, AWorldRotationMatrixIsTurnedIntoTheParentsSpace) {
    std::uintptr_t chains[2][2];
    for (auto& chain : chains) {
        chain[0] = TurnedParent(cmd, {2, 2, 2});
        chain[1] = cmd.MakePivot(chain[0]);
    }
    std::mt19937 random(1414);
    std::uniform_real_distribution<float> turn(-180.0f, 180.0f);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int step = 0; step < 500; ++step) {
        const Vector3 position{place(random), place(random), place(random)};
        Matrix4x4 m;
        render::MatrixRotationEuler(m, {turn(random) * 0.5f, turn(random), turn(random)});
        // The rest of the matrix is not read.
        m(3, 0) = m(3, 1) = m(3, 2) = place(random);
        EulerAngles angles;
        render::MatrixToEuler(angles, m, false);
        for (int level = 0; level < 2; ++level) {
            EntityRecord& given = E(chains[0][level]);
            EntityRecord& twin = E(chains[1][level]);
            SetEntGlobalRotationMatrix(given, position, m);
            SetEntPositionRotation(twin, position, angles, true);
            ASSERT_TRUE(sameBits(given.position, twin.position)) << "step " << step;
            if (level == 0) {
                ASSERT_TRUE(sameBits(given.rotation, twin.rotation)) << "step " << step;
                continue;
            }
            Vector3 global;
            GetEntPosition(given, global, true);
            ASSERT_TRUE(VectorNear(global, position, 1e-4f)) << "step " << step;
            ASSERT_TRUE(CountersHold(given)) << "step " << step;
            if (std::fabs(given.rotation.pitch) > 85.0f) continue;
            const Matrix4x4& world = GetEntWorldRotationMatrix(given);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) ASSERT_NEAR(world(r, c), m(r, c), 1e-5f) << "step " << step;
            if (std::fabs(angles.pitch) > 85.0f || std::fabs(twin.rotation.pitch) > 85.0f) continue;
            ASSERT_NEAR(given.rotation.pitch, twin.rotation.pitch, 1e-3f) << "step " << step;
            ASSERT_NEAR(given.rotation.yaw, twin.rotation.yaw, 1e-3f) << "step " << step;
            ASSERT_NEAR(given.rotation.roll, twin.rotation.roll, 1e-3f) << "step " << step;
        }
    }
}

TEST_F(TransformTest, AnglesAreNormalisedThroughAMatrix) {
    const std::uintptr_t e = cmd.MakePivot(0);
    cmd.RotateEnt(e, 370, 0, 0, 0);
    EXPECT_NEAR(cmd.GetEntRotX(e, 0), 10.0f, 1e-3f);
    cmd.RotateEnt(e, 0, 540, 0, 0);
    EXPECT_NEAR(std::fabs(cmd.GetEntRotY(e, 0)), 180.0f, 1e-3f);
}

TEST_F(TransformTest, ChangesAreScaledByTheTimeFactor) {
    struct Case {
        const char* what;
        float worldTime;
        int usesTime;
        int usesCustom;
        float custom;
        float expectedX;
    };
    for (const Case& c :
         {Case{"world time", 0.5f, 1, 0, 0.0f, 5.0f}, Case{"ignores world time", 0.5f, 0, 0, 0.0f, 10.0f},
          Case{"custom time", 0.5f, 1, 1, 0.1f, 1.0f}, Case{"both: ignoring wins", 0.5f, 0, 1, 0.1f, 10.0f},
          Case{"negative world time", -1.0f, 1, 0, 0.0f, -10.0f}}) {
        cmd.SetWorldTime(H(world), c.worldTime);
        EXPECT_EQ(cmd.GetWorldTime(H(world)), c.worldTime) << "stored unchanged";
        const std::uintptr_t parent = cmd.MakePivot(0);
        const std::uintptr_t e = cmd.MakePivot(parent);
        cmd.SetEntUsesTime(parent, c.usesTime, 1);
        cmd.SetEntUsesCustomTime(parent, c.usesCustom, 1);
        cmd.SetEntCustomTime(parent, c.custom, 1);
        EXPECT_EQ(cmd.GetEntUsesTime(e), c.usesTime);
        EXPECT_EQ(cmd.GetEntUsesCustomTime(e), c.usesCustom);
        EXPECT_EQ(cmd.GetEntCustomTime(e), c.custom);
        cmd.PositionEnt(e, 10, 0, 0, 0);
        EXPECT_NEAR(cmd.GetEntPosX(e, 0), c.expectedX, 1e-4f) << c.what;
        cmd.KillEnt(parent);
    }
    cmd.SetWorldTime(H(world), 1.0f);
}

TEST_F(TransformTest, ASphereColliderKeepsTheScaleUniform) {
    const std::uintptr_t e = cmd.MakePivot(0);
    E(e).body.sphereColliders = 1;
    cmd.ScaleEnt(e, -2, 1, 1);
    float s[3];
    cmd.GetEntScaleEx(e, s);
    EXPECT_TRUE(VectorNear({s[0], s[1], s[2]}, {2, 2, 2}));
}

TEST_F(TransformTest, SetEntMatrixTakesScaleRotationAndPositionApartEvenWithoutAnAxis) {
    struct Case {
        const char* what;
        Vector3 scale;
        EulerAngles rotation;
        bool rotationKept;
    };
    for (const Case& c :
         {Case{"all axes", {2, 3, 4}, {10, 20, 30}, true}, Case{"x flattened", {0, 3, 4}, {10, 20, 30}, true},
          Case{"z flattened", {2, 3, 0}, {-15, 40, 5}, true}, Case{"two axes gone", {0, 0, 4}, {10, 20, 30}, false},
          Case{"nothing left", {0, 0, 0}, {10, 20, 30}, false}}) {
        const std::uintptr_t e = cmd.MakePivot(0);
        const Matrix4x4 m = ToFloat(Local({1, 2, 3}, c.rotation, c.scale));
        cmd.SetEntMatrix(e, const_cast<float*>(m.m), 0);
        float s[3], r[3], p[3];
        cmd.GetEntScaleEx(e, s);
        cmd.GetEntRotEx(e, r, 0);
        cmd.GetEntPosEx(e, p, 0);
        for (float v : {s[0], s[1], s[2], r[0], r[1], r[2], p[0], p[1], p[2]}) EXPECT_TRUE(std::isfinite(v)) << c.what;
        EXPECT_TRUE(VectorNear({s[0], s[1], s[2]}, c.scale, 1e-4f)) << c.what;
        EXPECT_TRUE(VectorNear({p[0], p[1], p[2]}, {1, 2, 3}, 1e-4f)) << c.what;
        if (c.rotationKept) {
            EXPECT_TRUE(VectorNear({r[0], r[1], r[2]}, {c.rotation.pitch, c.rotation.yaw, c.rotation.roll}, 1e-2f))
                << c.what;
        }
        cmd.KillEnt(e);
    }
    // A matrix of NaNs and infinities leaves finite values.
    const std::uintptr_t e = cmd.MakePivot(0);
    Matrix4x4 bad;
    for (float& v : bad.m) v = std::nanf("");
    bad.m[0] = INFINITY;
    cmd.SetEntMatrix(e, bad.m, 0);
    float s[3], r[3], p[3];
    cmd.GetEntScaleEx(e, s);
    cmd.GetEntRotEx(e, r, 0);
    cmd.GetEntPosEx(e, p, 0);
    for (float v : {s[0], s[1], s[2], r[0], r[1], r[2], p[0], p[1], p[2]}) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(TransformTest, TheFirstChangeOfATickKeepsThePreviousTransformAndResetForgetsIt) {
    const std::uintptr_t e = cmd.MakePivot(0);
    render::facade::Frame().frameCounter = 100;
    cmd.PositionEnt(e, 1, 0, 0, 0);
    cmd.PositionEnt(e, 2, 0, 0, 0);
    EXPECT_EQ(E(e).previousPosition.x, 0.0f) << "the transform at the start of the tick";
    render::facade::Frame().frameCounter = 101;
    cmd.PositionEnt(e, 3, 0, 0, 0);
    EXPECT_EQ(E(e).previousPosition.x, 2.0f);
    EXPECT_NE(E(e).flags & kEntQueued, 0u) << "queued for the deferred update";
    cmd.ResetEnt(e, 0);
    EXPECT_EQ(E(e).previousPosition.x, 3.0f);
    EXPECT_EQ(E(e).frameStamps[kStampPreviousLocal], 100u);
}

}  // namespace
}  // namespace orv::scene::test
