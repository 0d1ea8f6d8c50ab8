// Character sweeps through the bound command table, in levels of static boxes and meshes, against
// positions worked out here: a sphere of radius 0.5 slides along a wall and along a crease, stops
// at a third hit, holds on or slides down a slope by its maximum slope, climbs a stairs ramp that
// blocks it unflagged (by the flags the mesh's collision data were built with), stops at the first
// hit with response 2, feels gravity by its factor, sweeps once to the newest of two targets, moves
// straight when deactivated, never hits its own body, sweeps from where a relink put it, and
// starts at rest where the program puts it.
// The settings commands store their values for a body built later. Kills during sweeps and steps
// run with the physics thread (and under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "host/app/loop/physics_glue.h"
#include "physics/characters/sweep_context.h"
#include "physics/core/work_signal.h"
#include "scene/transforms/transform_commits.h"
#include "scene/worlds/world_record.h"
#include "tests/physics/ray_fixture.h"

namespace orv::physics::test {
namespace {

constexpr float kRadius = 0.5f;
constexpr float kOffset = 0.004f;
constexpr float kTolerance = 0.01f;

class CharacterTest : public RayTest {
 protected:
    // A sphere character of radius 0.5 at `at`, group 1 (which collides with itself), gravity
    // factor `gravity`, response `mode`.
    std::uintptr_t Character(const btVector3& at, float gravity = 0.0f, std::int32_t mode = 0) {
        const std::uintptr_t h = cmd.MakePivot(0);
        cmd.PositionEnt(h, at.x(), at.y(), at.z(), 1);
        cmd.SetEntCharacterGravityFactor(h, gravity, 0);
        cmd.SetEntCharacterResponse(h, mode, 0);
        cmd.AddEntSphereShape(h, kRadius, 0);
        cmd.SetEntShapeAsCharacter(h, 1, 0);
        cmd.CollisionEnt(h, 1, 0);
        return h;
    }
    // A static box of half extents `half` centred at `at`.
    std::uintptr_t Wall(const btVector3& at, const btVector3& half) {
        return MakeBody({at.x(), at.y(), at.z()}, {half.x(), half.y(), half.z()}, 0.0f);
    }
    // Requests the move and runs the tick that carries it out.
    void Walk(std::uintptr_t h, const btVector3& to) {
        cmd.PositionEnt(h, to.x(), to.y(), to.z(), 1);
        Tick();
    }
    static btVector3 Pos(std::uintptr_t h) {
        render::Vector3 p{};
        scene::GetEntPosition(Ent(h), p, true);
        return btVector3(p.x, p.y, p.z);
    }
    static void ExpectAt(std::uintptr_t h, const btVector3& expected, float tolerance = kTolerance) {
        const btVector3 p = Pos(h);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], expected[i], tolerance) << "axis " << i;
    }
    // A mesh of one surface: the quad a, b, c, d (two triangles).
    std::uintptr_t Ramp(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& d, bool stairs) {
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
        for (const btVector3& v : {a, b, c, d}) cmd.AddSurfaceVertex(surface, v.x(), v.y(), v.z(), 0, 0);
        cmd.AddSurfaceTriangle(surface, 0, 1, 2);
        cmd.AddSurfaceTriangle(surface, 0, 2, 3);
        cmd.SetSurfaceAsStairs(surface, stairs ? 1 : 0);
        cmd.AddEntMeshShape(mesh, 0);
        cmd.CollisionEnt(mesh, 1, 0);
        return mesh;
    }
};

// The wall's face is the plane x = 2; the sphere meets it with its centre at x = 1.5.
TEST_F(CharacterTest, AWallMetAtThirtyDegreesSlides) {
    Wall({2.5f, 0, 0}, {0.5f, 5, 10});
    const std::uintptr_t c = Character({0, 0, 0});
    Tick();
    const btVector3 target(2.0f, 0, 2.0f * std::sqrt(3.0f));  // 30 degrees off the wall
    Walk(c, target);
    // The rest of the move, less its part into the wall, from 0.004 off the wall.
    ExpectAt(c, btVector3(1.5f - kOffset, 0, target.z()));
}

// Response 2 stops where the sweep first touched.
TEST_F(CharacterTest, ResponseTwoStopsAtTheFirstHit) {
    Wall({2.5f, 0, 0}, {0.5f, 5, 10});
    const std::uintptr_t c = Character({0, 0, 0}, 0.0f, 2);
    Tick();
    Walk(c, btVector3(2.0f, 0, 2.0f * std::sqrt(3.0f)));
    ExpectAt(c, btVector3(1.5f, 0, 0.75f * 2.0f * std::sqrt(3.0f)));
}

// Floor (top y = 0) and wall (x = 2): the move down into the floor and into the wall ends along
// their crease; a third wall (z = 3) across the crease stops the character there.
TEST_F(CharacterTest, ACornerSlidesAlongTheCreaseAndAThirdHitStops) {
    for (bool endWall : {false, true}) {
        SCOPED_TRACE(endWall ? "with the end wall" : "without it");
        const std::uintptr_t floor = Wall({0, -1, 0}, {20, 1, 20});
        const std::uintptr_t wall = Wall({2.5f, 0, 0}, {0.5f, 5, 20});
        const std::uintptr_t end = endWall ? Wall({0, 0, 3.5f}, {5, 5, 0.5f}) : 0;
        const std::uintptr_t c = Character({0, 0.6f, 0}, 0.0f, 1);
        Tick();
        Walk(c, btVector3(3, -1, 4));
        // Floor first at fraction 1/16: (0.1875, 0.5, 0.25); the move flattens to y = 0.504. The
        // wall at x = 1.5 next, at z = 2; the crease runs along z.
        ExpectAt(c, btVector3(1.5f - kOffset, 0.5f + kOffset, endWall ? 2.5f : 4.0f));
        for (std::uintptr_t h : {floor, wall, end, c})
            if (h != 0) cmd.KillEnt(h);
        Tick();
    }
}

// A box rotated 30 degrees about z; the character rests on it. Gravity (0, -10, 0) pulls it down:
// a maximum slope of 45 holds it, one of 20 lets it slide down along the slope.
TEST_F(CharacterTest, ASlopeHoldsOrSlidesByTheMaximumSlope) {
    for (float maxSlope : {45.0f, 20.0f}) {
        SCOPED_TRACE(maxSlope);
        const std::uintptr_t ramp = Wall({0, 0, 0}, {20, 0.5f, 5});
        cmd.RotateEnt(ramp, 0, 0, 30, 1);
        Tick();
        const btVector3 n = BodyOf(Ent(ramp))->getWorldTransform().getBasis().getColumn(1);
        ASSERT_NEAR(std::acos(n.y()) * 180.0f / 3.14159265f, 30.0f, 0.01f);
        const btVector3 start = n * (0.5f + kRadius + 0.002f);
        const std::uintptr_t c = Character(start, 1.0f);
        cmd.SetEntCharacterMaxSlope(c, maxSlope, 0);
        Tick();
        Walk(c, start);
        const btVector3 g(0, -10, 0);
        if (maxSlope == 45.0f) {
            ExpectAt(c, start, 0.02f);
        } else {
            // The pull along the slope: gravity less its part into the ramp, 0.004 off it.
            const btVector3 slid = start + g - n * g.dot(n) + n * (kOffset - 0.002f);
            ExpectAt(c, slid, 0.02f);
        }
        cmd.KillEnt(c);
        cmd.KillEnt(ramp);
        Tick();
    }
}

// A 60-degree ramp rising from x = 0: flagged as stairs, the character walking into it from the
// floor climbs it; unflagged it stops at its foot.
TEST_F(CharacterTest, AStairsRampIsClimbedAndTheSameRampUnflaggedBlocks) {
    for (bool stairs : {true, false}) {
        SCOPED_TRACE(stairs ? "stairs" : "plain");
        const std::uintptr_t floor = Wall({0, -1, 0}, {20, 1, 20});
        const float h = 3.0f * std::tan(60.0f * 3.14159265f / 180.0f);
        const std::uintptr_t ramp = Ramp({0, 0, 5}, {3, h, 5}, {3, h, -5}, {0, 0, -5}, stairs);
        const std::uintptr_t c = Character({-2, 0.5f + kOffset, 0}, 1.0f);
        Tick();
        Walk(c, btVector3(1, 0.5f + kOffset, 0));
        const btVector3 p = Pos(c);
        if (stairs) {
            EXPECT_GT(p.y(), 0.6f) << "up the ramp";
            EXPECT_GT(p.x(), 0.0f);
        } else {
            // The sphere touches the plane sin60 x - cos60 y = 0 at distance 0.5, and steps back
            // 0.004 along its normal (-sin60, cos60, 0).
            const float s60 = std::sin(60.0f * 3.14159265f / 180.0f);
            const float x = (0.5f * (0.5f + kOffset) - kRadius) / s60 - kOffset * s60;
            EXPECT_NEAR(p.y(), 0.5f + kOffset, kTolerance);
            EXPECT_NEAR(p.x(), x, 0.002f);
        }
        for (std::uintptr_t e : {floor, ramp, c}) cmd.KillEnt(e);
        Tick();
    }
}

// The stairs flags are those of the surfaces when the mesh's collision data were built: the flag
// of the ramp above switched while the physics thread may be sweeping leaves that sweep's ramp as it
// was built; switched between ticks, it has the data built anew at the next tick and counts from
// then on. After an edit of the mesh the data hold the switched flag too.
TEST_F(CharacterTest, TheSweepTakesTheStairsFlagsOfTheBuiltData) {
    struct Case {
        const char* name;
        bool built;
        bool thread;
    };
    const Case cases[] = {
        {"built as stairs", true, false},
        {"built plain", false, false},
        {"built as stairs, with the thread", true, true},
        {"built plain, with the thread", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseThread(c.thread);
        const std::uintptr_t floor = Wall({0, -1, 0}, {20, 1, 20});
        const float h = 3.0f * std::tan(60.0f * 3.14159265f / 180.0f);
        const std::uintptr_t ramp = Ramp({0, 0, 5}, {3, h, 5}, {3, h, -5}, {0, 0, -5}, c.built);
        const std::uintptr_t surface = cmd.GetMeshSurface(ramp, 0);
        const btVector3 start(-2, 0.5f + kOffset, 0);
        const btVector3 target(1, 0.5f + kOffset, 0);
        for (bool rebuilt : {false, true}) {
            SCOPED_TRACE(rebuilt ? "after the rebuild" : "before the rebuild");
            const std::uintptr_t walker = Character(start, 1.0f);
            Tick();
            if (!rebuilt && !c.thread) {
                // Switched between ticks: the next tick builds the data anew, the walk after it
                // meets the switched flag.
                cmd.SetSurfaceAsStairs(surface, c.built ? 0 : 1);
                Tick();
                Walk(walker, target);
            } else if (!rebuilt) {
                // The tick as Tick runs it with the thread, the flag switched while the thread may
                // be sweeping.
                cmd.PositionEnt(walker, target.x(), target.y(), target.z(), 1);
                engine.PreparePhysicsFrame();
                cmd.SetSurfaceAsStairs(surface, c.built ? 0 : 1);
                WaitForPhysicsStep(engine.PhysicsFrameNumber());
                host::ApplyPhysicsResults();
            } else {
                Walk(walker, target);
            }
            const bool climbs = rebuilt || !c.thread ? !c.built : c.built;
            const btVector3 p = Pos(walker);
            EXPECT_EQ(p.y() > 0.6f, climbs) << "y " << p.y();
            EXPECT_EQ(p.x() > 0.0f, climbs) << "x " << p.x();
            cmd.KillEnt(walker);
            // The same position again: the mesh is edited, and the next tick builds its data anew.
            cmd.SetVertexPos(surface, 0, 0, 0, 5);
            Tick();
        }
        for (std::uintptr_t e : {floor, ramp}) cmd.KillEnt(e);
        Tick();
    }
}

// A brush painted onto the ramp's surface brings its stairs flag: the next tick builds the mesh's
// collision data anew, so the walk after it climbs or stops by the painted flag, by each of the
// painting commands.
TEST_F(CharacterTest, APaintedBrushsStairsFlagCountsFromTheNextTick) {
    enum class Paint { Surface, Entity, Mesh };
    struct Case {
        const char* name;
        Paint paint;
        bool built;
    };
    const Case cases[] = {
        {"PaintSurface, stairs painted on", Paint::Surface, false},
        {"PaintSurface, stairs painted off", Paint::Surface, true},
        {"PaintEnt, stairs painted on", Paint::Entity, false},
        {"PaintMesh, stairs painted off", Paint::Mesh, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t floor = Wall({0, -1, 0}, {20, 1, 20});
        const float h = 3.0f * std::tan(60.0f * 3.14159265f / 180.0f);
        const std::uintptr_t ramp = Ramp({0, 0, 5}, {3, h, 5}, {3, h, -5}, {0, 0, -5}, c.built);
        const std::uintptr_t walker = Character({-2, 0.5f + kOffset, 0}, 1.0f);
        Tick();
        const std::uintptr_t brush = cmd.MakeBrush();
        cmd.SetBrushAsStairs(brush, c.built ? 0 : 1);
        if (c.paint == Paint::Surface) cmd.PaintSurface(cmd.GetMeshSurface(ramp, 0), brush);
        if (c.paint == Paint::Entity) cmd.PaintEnt(ramp, brush, 0);
        if (c.paint == Paint::Mesh) cmd.PaintMesh(ramp, brush);
        cmd.KillBrush(brush);
        Tick();
        Walk(walker, btVector3(1, 0.5f + kOffset, 0));
        const btVector3 p = Pos(walker);
        const bool climbs = !c.built;
        EXPECT_EQ(p.y() > 0.6f, climbs) << "y " << p.y();
        EXPECT_EQ(p.x() > 0.0f, climbs) << "x " << p.x();
        for (std::uintptr_t e : {floor, ramp, walker}) cmd.KillEnt(e);
        Tick();
    }
}

// A character put somewhere by the program starts there at rest, as a body does: each position
// command drops the speed it was given, at once and in the ticks after.
TEST_F(CharacterTest, SettingThePositionStopsTheCharacter) {
    struct Case {
        const char* name;
        std::function<void(std::uintptr_t)> set;
    };
    const Case cases[] = {
        {"PositionEnt", [&](std::uintptr_t h) { cmd.PositionEnt(h, 1, 2, 0, 0); }},
        {"PositionEnt global", [&](std::uintptr_t h) { cmd.PositionEnt(h, 1, 2, 0, 1); }},
        {"TranslateEnt", [&](std::uintptr_t h) { cmd.TranslateEnt(h, 0, 1, 0, 0); }},
        {"MoveEnt", [&](std::uintptr_t h) { cmd.MoveEnt(h, 0, 1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t h = Character({0, 0, 0});
        Tick();
        cmd.SetEntLinearVelocity(h, 3, -5, 1, 0);
        Tick();
        ASSERT_NEAR(cmd.GetEntLinearVelocityY(h), -5.0f, 1e-5f);
        c.set(h);
        for (int ticks : {0, 10}) {
            SCOPED_TRACE(ticks);
            Ticks(ticks);
            float v[3] = {1, 1, 1};
            cmd.GetEntLinearVelocityEx(h, v);
            for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(v[axis], 0.0f, 1e-5f) << "axis " << axis;
        }
        cmd.KillEnt(h);
        Tick();
    }
}

// Two stairs faces meeting in a crease below the character: the slide ends after its sweep limit
// instead of bouncing between them.
TEST_F(CharacterTest, AStairsCreaseEndsTheSlide) {
    Ramp({-3, 3, 5}, {0, 0, 5}, {0, 0, -5}, {-3, 3, -5}, true);
    Ramp({0, 0, 5}, {3, 3, 5}, {3, 3, -5}, {0, 0, -5}, true);
    const std::uintptr_t c = Character({0, 1.5f, 0}, 1.0f);
    Tick();
    for (int i = 0; i < 5; ++i) Walk(c, Pos(c));
    const btVector3 p = Pos(c);
    EXPECT_TRUE(std::isfinite(p.y()));
    EXPECT_GT(p.y(), 0.0f) << "never through the crease";
}

// Gravity by the factor: 0 no fall, 1 the world's gravity once per sweep, and a factor set after
// the body is built counts from the next sweep. Deactivated (out of its world), the character goes
// straight through a wall without gravity; activated again, it falls again.
TEST_F(CharacterTest, GravityFactorAndDeactivation) {
    const std::uintptr_t floating = Character({0, 5, 0}, 0.0f);
    const std::uintptr_t falling = Character({3, 5, 0}, 1.0f);
    Tick();
    Walk(floating, btVector3(0, 5, 0));
    ExpectAt(floating, btVector3(0, 5, 0));
    Walk(falling, btVector3(3, 5, 0));
    ExpectAt(falling, btVector3(3, -5, 0));
    cmd.SetEntCharacterGravityFactor(floating, 0.5f, 0);
    Walk(floating, btVector3(0, 5, 0));
    ExpectAt(floating, btVector3(0, 0, 0));

    Wall({12.5f, 0, 0}, {0.5f, 5, 5});
    const std::uintptr_t ghost = Character({10, 0, 0}, 1.0f);
    cmd.DeActivateEnt(ghost, 0);
    Tick();
    Walk(ghost, btVector3(15, 0, 0));
    ExpectAt(ghost, btVector3(15, 0, 0));
    cmd.ActivateEnt(ghost, 0);
    Tick();
    Walk(ghost, btVector3(20, 0, 0));
    ExpectAt(ghost, btVector3(20, -10, 0));
}

// Two requests before a step: one sweep, to the second target. The first target lies behind a wall
// the character would have hit and reported as a contact.
TEST_F(CharacterTest, TwoRequestsGiveOneSweepToTheSecond) {
    Wall({2.5f, 0, 0}, {0.5f, 5, 5});
    const std::uintptr_t c = Character({0, 0, 0});
    cmd.SetEntHasFeedback(c, 1, 0);
    Tick();
    cmd.PositionEnt(c, 4, 0, 0, 1);
    cmd.PositionEnt(c, 0, 0, -3, 1);
    Tick();
    ExpectAt(c, btVector3(0, 0, -3));
    EXPECT_EQ(cmd.CountCollisions(c), 0);
    // A sweep into the wall reports it.
    Walk(c, btVector3(4, 0, -3));
    EXPECT_EQ(cmd.CountCollisions(c), 1);
}

// A pass takes only the contexts queued before it began. Requests made while a pass runs (on the
// physics thread) carry the next pass's number and stay in the list, which the pass cuts after the
// contexts it took: the first left over has no predecessor, and the next pass sweeps the rest.
TEST_F(CharacterTest, APassLeavesTheNextPassesRequestsListed) {
    const std::uintptr_t first = Character({0, 0, 0});
    const std::uintptr_t second = Character({5, 0, 0});
    const std::uintptr_t third = Character({10, 0, 0});
    Tick();
    auto context = [](std::uintptr_t h) { return static_cast<EntSweepContext*>(Ent(h).body.sweepContext); };
    const std::uint32_t pass = SweepPassNumber();
    cmd.PositionEnt(first, 1, 0, 0, 1);
    SweepPassNumber() = pass + 1;  // as if this pass had begun
    cmd.PositionEnt(second, 6, 0, 0, 1);
    cmd.PositionEnt(third, 11, 0, 0, 1);
    SweepPassNumber() = pass;
    engine.PreparePhysicsFrame();
    host::RunQueuedPhysicsCommands();
    const auto& list = SweepList();
    EXPECT_EQ(list.first, &context(second)->link);
    EXPECT_EQ(list.last, &context(third)->link);
    EXPECT_EQ(context(second)->link.prev, nullptr);
    EXPECT_EQ(context(first)->link.next, nullptr);
    EXPECT_EQ(context(first)->flags & kSweepListed, 0u);
    EXPECT_EQ(BodyOf(Ent(first))->getWorldTransform().getOrigin(), btVector3(1, 0, 0));
    EXPECT_EQ(BodyOf(Ent(second))->getWorldTransform().getOrigin(), btVector3(5, 0, 0));
    Tick();
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    ExpectAt(first, btVector3(1, 0, 0), 1e-4f);
    ExpectAt(second, btVector3(6, 0, 0), 1e-4f);
    ExpectAt(third, btVector3(11, 0, 0), 1e-4f);
}

// Group 1 collides with itself: the character's own body, moved to the target before the sweep,
// is not a hit.
TEST_F(CharacterTest, ACharacterInASelfCollidingGroupWalks) {
    const std::uintptr_t c = Character({0, 0, 0});
    Tick();
    for (float x : {1.0f, 2.0f, 3.0f}) {
        Walk(c, btVector3(x, 0, 0));
        ExpectAt(c, btVector3(x, 0, 0), 1e-4f);
    }
}

// A character carried by a pivot sweeps after it when the pivot moves or turns: it stops at a
// wall in the way instead of going through with its parent.
TEST_F(CharacterTest, ACarriedCharacterFollowsItsParentBySweeps) {
    Wall({6.5f, 0, 0}, {0.5f, 5, 5});
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::uintptr_t c = Character({2, 0, 0});
    cmd.SetEntParent(c, parent, 1);
    Tick();
    cmd.PositionEnt(parent, 1, 0, 0, 1);
    Tick();
    ExpectAt(c, btVector3(3, 0, 0), 1e-4f);
    EXPECT_NEAR(BodyOf(Ent(c))->getWorldTransform().getOrigin().x(), 3.0f, 1e-4f);
    // A quarter turn of the parent about y carries the child's offset round to z; turned back, the
    // child is where it was.
    cmd.RotateEnt(parent, 0, 90, 0, 1);
    Tick();
    const btVector3 turned = Pos(c);
    EXPECT_NEAR(turned.x(), 1.0f, kTolerance);
    EXPECT_NEAR(std::abs(turned.z()), 2.0f, kTolerance);
    cmd.RotateEnt(parent, 0, 0, 0, 1);
    Tick();
    ExpectAt(c, btVector3(3, 0, 0));
    cmd.PositionEnt(parent, 5, 0, 0, 1);
    Tick();
    ExpectAt(c, btVector3(5.5f - kOffset, 0, 0));
}

// A relink that does not keep the global place puts a character where its new parent takes it, in
// the parent's world: its next sweep starts there (not across the wall between its old and new
// places) and hits the bodies of that world (the wall beyond exists only there when the parent
// lives in another world).
TEST_F(CharacterTest, ARelinkedCharacterSweepsFromItsNewPlaceInItsNewWorld) {
    for (bool otherWorld : {false, true}) {
        SCOPED_TRACE(otherWorld ? "parent in another world" : "parent in the same world");
        scene::WorldRecord* home = world;
        scene::WorldRecord* target = otherWorld ? scene::InitWorld() : home;
        const std::uintptr_t between = Wall({5, 0, 0}, {0.5f, 5, 5});
        scene::SetCurrentWorld(*target);
        const std::uintptr_t parent = cmd.MakePivot(0);
        cmd.PositionEnt(parent, 10, 0, 0, 1);
        const std::uintptr_t beyond = Wall({13.5f, 0, 0}, {0.5f, 5, 5});
        scene::SetCurrentWorld(*home);
        const std::uintptr_t c = Character({0, 0, 0});
        Tick();
        cmd.SetEntParent(c, parent, 0);
        Tick();
        ExpectAt(c, btVector3(10, 0, 0), 1e-4f);
        Walk(c, btVector3(12, 0, 0));
        ExpectAt(c, btVector3(12, 0, 0), 1e-4f);
        Walk(c, btVector3(14, 0, 0));
        ExpectAt(c, btVector3(12.5f - kOffset, 0, 0));
        for (std::uintptr_t h : {c, parent, between, beyond}) cmd.KillEnt(h);
        Tick();
    }
}

// A non-finite target is refused: the body stays where it was and the character still walks.
TEST_F(CharacterTest, ANonFiniteTargetIsRefused) {
    const std::uintptr_t c = Character({0, 0, 0});
    Tick();
    cmd.PositionEnt(c, std::nanf(""), 0, INFINITY, 1);
    Tick();
    EXPECT_EQ(BodyOf(Ent(c))->getWorldTransform().getOrigin(), btVector3(0, 0, 0));
    Walk(c, btVector3(1, 0, 0));
    ExpectAt(c, btVector3(1, 0, 0), 1e-4f);
}

// The settings are stored without a body and reach the body and context when it is built;
// the old slope command stores the same value; recursion reaches every descendant; non-finite
// values are refused.
TEST_F(CharacterTest, SettingsAreStoredAndCopiedIntoTheBuild) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(parent);
    cmd.SetEntRadius(parent, 1, 2, 3, 1);
    EXPECT_EQ(cmd.GetEntRadiusY(child), 2.0f);
    float r[3] = {};
    cmd.GetEntRadiusEx(parent, r);
    EXPECT_EQ(r[2], 3.0f);
    float radius[3] = {4, 5, std::nanf("")};
    cmd.SetEntRadiusEx(parent, radius, 0);
    EXPECT_EQ(cmd.GetEntRadiusX(parent), 1.0f) << "a non-finite radius is refused";
    cmd.SetEllipMaxSlope(parent, 33);
    EXPECT_EQ(cmd.GetEntCharacterMaxSlope(parent), 33.0f);
    cmd.SetEntCharacterMaxSlope(parent, 34, 1);
    EXPECT_EQ(cmd.GetEntCharacterMaxSlope(child), 34.0f);
    cmd.SetEntCharacterMaxSlope(parent, std::nanf(""), 0);
    cmd.SetEntCharacterGravityFactor(parent, INFINITY, 0);
    EXPECT_EQ(cmd.GetEntCharacterMaxSlope(parent), 34.0f);
    EXPECT_EQ(cmd.GetEntCharacterGravityFactor(parent), 1.0f);
    cmd.SetEntCharacterGravityFactor(parent, 0.25f, 0);
    cmd.SetEntCharacterResponse(parent, 2, 0);
    EXPECT_EQ(cmd.GetEntCharacterResponse(parent), 2);
    cmd.AddEntSphereShape(parent, 0.5f, 0);
    cmd.SetEntShapeAsCharacter(parent, 1, 0);
    cmd.CollisionEnt(parent, 1, 0);
    auto* context = static_cast<EntSweepContext*>(Ent(parent).body.sweepContext);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->maxSlope, 34.0f);
    EXPECT_EQ(context->responseMode, 2);
    EXPECT_EQ(BodyOf(Ent(parent))->characterGravityFactor, 0.25f);
    EXPECT_EQ(BodyOf(Ent(parent))->getLinearFactor(), btVector3(0, 0, 0));
    cmd.SetEntCharacterResponse(parent, 1, 0);
    EXPECT_EQ(context->responseMode, 1);
}

// With the physics thread: characters walk a level while others are killed and made again, and
// boxes with feedback fall on a floor whose parts are killed under them; the main thread reads
// contacts throughout. Nothing may touch a freed context, body or link.
TEST_F(CharacterTest, KillsDuringSweepsAndSteps) {
    UseThread(true);
    Wall({0, -1, 0}, {40, 1, 40});
    Ramp({-10, 0, 10}, {-4, 3, 10}, {-4, 3, -10}, {-10, 0, -10}, true);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-8.0f, 8.0f);
    std::vector<std::uintptr_t> characters, boxes, partners;
    for (int i = 0; i < 24; ++i) characters.push_back(Character({place(random), 0.6f, place(random)}, 1.0f));
    for (int round = 0; round < 60; ++round) {
        for (std::uintptr_t& c : characters) {
            const btVector3 p = Pos(c);
            cmd.PositionEnt(c, p.x() + 0.3f, p.y(), p.z() + 0.2f, 1);
            if (random() % 5 == 0) {
                cmd.KillEnt(c);
                c = Character({place(random), 0.6f, place(random)}, 1.0f);
            }
        }
        if (round % 3 == 0) {
            const std::uintptr_t partner = Wall({place(random), 0.5f, place(random)}, {1, 0.5f, 1});
            const btVector3 at = Pos(partner);
            const std::uintptr_t box = MakeBody({at.x(), 2.0f, at.z()}, {0.4f, 0.4f, 0.4f}, 1.0f);
            cmd.SetEntHasFeedback(box, 1, 0);
            cmd.SetEntHasFeedback(partner, 1, 0);
            boxes.push_back(box);
            partners.push_back(partner);
        }
        if (round % 4 == 3 && !partners.empty()) {
            cmd.KillEnt(partners.front());
            partners.erase(partners.begin());
        }
        for (std::uintptr_t b : boxes)
            for (std::int32_t n = 0; n < cmd.CountCollisions(b); ++n) {
                const std::uintptr_t other = cmd.CollisionHitEnt(b, n);
                if (other != 0) {
                    EXPECT_NE(cmd.CollisionHitType(b, n), 0);
                }
            }
        Tick();
    }
    for (std::uintptr_t c : characters) EXPECT_TRUE(std::isfinite(Pos(c).y()));
}

}  // namespace
}  // namespace orv::physics::test
