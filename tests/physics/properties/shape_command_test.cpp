// The shape commands: both forms of a primitive give the same shape, counts per entity, removal by
// index and of all shapes with the physics scale they leave, the character flag; the physics part
// of an entity copy; and setters and getters hammered while the physics thread steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "host/app/loop/physics_glue.h"
#include "physics/core/work_signal.h"
#include "physics/properties/entity_physics_copy.h"
#include "tests/physics/body_command_fixture.h"

namespace orv::physics::test {
namespace {

btCollisionShape* ShapeAt(std::uintptr_t h, int index) {
    auto* node = FromHandle<scene::EntityRecord>(h)->body.shapes.first;
    for (int i = 0; i < index && node != nullptr; ++i) node = node->next;
    return node != nullptr ? node->owner->shape : nullptr;
}

void ExpectScale(std::uintptr_t h, render::Vector3 expected) {
    const render::Vector3& s = FromHandle<scene::EntityRecord>(h)->body.shapeScale;
    EXPECT_EQ(s.x, expected.x);
    EXPECT_EQ(s.y, expected.y);
    EXPECT_EQ(s.z, expected.z);
}

TEST_F(BodyCommandTest, BothFormsOfAPrimitiveGiveTheSameShape) {
    float size[3] = {2, 4, 6};
    struct Case {
        const char* name;
        std::function<void(std::uintptr_t)> add;
        int type;
        render::Vector3 scale;
    };
    const Case cases[] = {
        {"box", [&](std::uintptr_t h) { cmd.AddEntBoxShape(h, 2, 4, 6, 0); }, BOX_SHAPE_PROXYTYPE, {2, 4, 6}},
        {"box Ex", [&](std::uintptr_t h) { cmd.AddEntBoxShapeEx(h, size, 0); }, BOX_SHAPE_PROXYTYPE, {2, 4, 6}},
        {"cylinder",
         [&](std::uintptr_t h) { cmd.AddEntCylinderShape(h, 2, 4, 6, 0); },
         CYLINDER_SHAPE_PROXYTYPE,
         {2, 4, 6}},
        {"cylinder Ex",
         [&](std::uintptr_t h) { cmd.AddEntCylinderShapeEx(h, size, 0); },
         CYLINDER_SHAPE_PROXYTYPE,
         {2, 4, 6}},
        {"capsule", [&](std::uintptr_t h) { cmd.AddEntCapsuleShape(h, 2, 4, 0); }, CAPSULE_SHAPE_PROXYTYPE, {2, 4, 2}},
        {"cone", [&](std::uintptr_t h) { cmd.AddEntConeShape(h, 2, 4, 0); }, CONE_SHAPE_PROXYTYPE, {2, 4, 2}},
        {"sphere", [&](std::uintptr_t h) { cmd.AddEntSphereShape(h, 3, 0); }, SPHERE_SHAPE_PROXYTYPE, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t h = cmd.MakePivot(0);
        c.add(h);
        EXPECT_EQ(cmd.GetEntShapeCount(h), 1);
        ASSERT_NE(ShapeAt(h, 0), nullptr);
        EXPECT_EQ(ShapeAt(h, 0)->getShapeType(), c.type);
        ExpectScale(h, c.scale);
        cmd.KillEnt(h);
    }
}

// Counts are per entity, also after a recursive add; removal by an index outside the list removes
// nothing; removing one of two shapes takes the physics scale from the one left, removing all gives
// (1, 1, 1).
TEST_F(BodyCommandTest, CountsAndRemoval) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(parent);
    const std::uintptr_t grandchild = cmd.MakePivot(child);
    cmd.AddEntBoxShape(parent, 2, 4, 6, 1);
    cmd.AddEntSphereShape(child, 1, 0);
    EXPECT_EQ(cmd.GetEntShapeCount(parent), 1);
    EXPECT_EQ(cmd.GetEntShapeCount(child), 2);
    EXPECT_EQ(cmd.GetEntShapeCount(grandchild), 1);
    ExpectScale(grandchild, {2, 4, 6});
    ExpectScale(child, {2, 4, 6});  // the second shape keeps its unit size
    for (int index : {-1, 2}) {
        cmd.RemoveEntShapeByIndex(child, index, 0);
        EXPECT_EQ(cmd.GetEntShapeCount(child), 2) << index;
    }
    // The child's box was given a scaling by a body: the scale comes back from it.
    cmd.CollisionEnt(child, 1, 0);
    const btVector3 scaling = ShapeAt(child, 1)->getLocalScaling();
    cmd.RemoveEntShapeByIndex(child, 0, 0);
    EXPECT_EQ(cmd.GetEntShapeCount(child), 1);
    EXPECT_EQ(ShapeAt(child, 0)->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    ExpectScale(child, {scaling.x(), scaling.y(), scaling.z()});
    EXPECT_NE(BodyOf(Ent(child)), nullptr);  // rebuilt on the sphere
    cmd.RemoveEntShapes(parent, 1);
    for (std::uintptr_t h : {parent, child, grandchild}) EXPECT_EQ(cmd.GetEntShapeCount(h), 0);
    ExpectScale(parent, {1, 1, 1});
    ExpectScale(grandchild, {1, 1, 1});
    // The child's body is rebuilt on the default collider, a sphere of radius 0.1.
    ExpectScale(child, {0.1f, 0.1f, 0.1f});
}

// A change of the character flag rebuilds the body (its friction goes back to the default).
TEST_F(BodyCommandTest, CharacterFlag) {
    const std::uintptr_t h = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    cmd.SetEntFriction(h, 0.9f, 0);
    cmd.SetEntShapeAsCharacter(h, 1, 0);
    EXPECT_EQ(cmd.GetEntShapeAsCharacter(h), 1);
    EXPECT_EQ(cmd.GetEntFriction(h), 0.5f);  // a change rebuilds the body
    cmd.SetEntFriction(h, 0.9f, 0);
    cmd.SetEntShapeAsCharacter(h, 1, 0);
    EXPECT_EQ(cmd.GetEntFriction(h), 0.9f);  // the same value: nothing
    cmd.SetEntShapeAsCharacter(h, 0, 0);
    EXPECT_EQ(cmd.GetEntShapeAsCharacter(h), 0);
    EXPECT_EQ(cmd.GetEntFriction(h), 0.5f);
}

// A copy gets the source's shapes at their size, its group, mass, factors, surface values, gravity
// and velocities, feedback and activation.
TEST_F(BodyCommandTest, PhysicsPartOfACopy) {
    const std::uintptr_t source = MakeBody({0, 5, 0}, {1, 2, 3}, 2, 3);
    cmd.AddEntSphereShape(source, 1, 0);
    cmd.SetEntFriction(source, 0.9f, 0);
    cmd.SetEntRestitution(source, 0.25f, 0);
    cmd.SetEntLinearFactor(source, 1, 0.5f, 1, 0);
    cmd.SetEntLinearVelocity(source, 0, 4, 0, 0);
    cmd.SetEntLinearDamping(source, 0.5f, 0);
    cmd.SetEntHasFeedback(source, 1, 0);
    const std::uintptr_t copy = cmd.MakePivot(0);
    CopyEntPhysics(Ent(copy), Ent(source));
    EXPECT_EQ(cmd.GetEntShapeCount(copy), 2);
    EXPECT_EQ(ShapeAt(copy, 0)->getShapeType(), BOX_SHAPE_PROXYTYPE);
    EXPECT_EQ(ShapeAt(copy, 1)->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    ExpectScale(copy, {1, 2, 3});
    EXPECT_EQ(cmd.CollisionEntID(copy), 3);
    EXPECT_EQ(cmd.GetEntMass(copy), 2.0f);
    EXPECT_EQ(cmd.GetEntFriction(copy), 0.9f);
    EXPECT_EQ(cmd.GetEntRestitution(copy), 0.25f);
    EXPECT_EQ(cmd.GetEntLinearFactorY(copy), 0.5f);
    EXPECT_EQ(cmd.GetEntLinearVelocityY(copy), 4.0f);
    EXPECT_EQ(cmd.GetEntLinearDamping(copy), 0.5f);
    EXPECT_EQ(cmd.GetEntHasFeedback(copy), 1);
    EXPECT_EQ(cmd.IsEntActive(copy), 1);
    EXPECT_EQ(BodyOf(Ent(copy))->getInvMass(), 0.5f);
}

// Setters and getters from the main thread while the physics thread steps 200 bodies.
TEST_F(BodyCommandTest, HammeredWhileTheThreadSteps) {
    TearDown();
    UseThread(true);
    SetUp();
    SetCollisions(1, 1);
    MakeFloor(1);
    std::vector<std::uintptr_t> bodies;
    for (int i = 0; i < 200; ++i)
        bodies.push_back(MakeBody({static_cast<float>(i % 20) - 10, 1.0f + static_cast<float>(i / 20) * 1.5f, 0},
                                  {0.4f, 0.4f, 0.4f}, 1));
    ASSERT_TRUE(engine.PhysicsThreadRunning());
    float sum = 0;
    float v[3] = {};
    for (int round = 0; round < 30; ++round) {
        engine.PreparePhysicsFrame();
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const std::uintptr_t h = bodies[i];
            switch ((round + i) % 6) {
                case 0:
                    cmd.SetEntFriction(h, 0.4f, 0);
                    sum += cmd.GetEntFriction(h);
                    break;
                case 1:
                    cmd.ApplyEntCentralImpulse(h, 0, 0.1f, 0, 0);
                    sum += cmd.GetEntLinearVelocityY(h);
                    break;
                case 2:
                    cmd.SetEntLinearVelocity(h, 0, 1, 0, 0);
                    cmd.GetEntAngularVelocityEx(h, v);
                    break;
                case 3:
                    cmd.SetEntGravity(h, 9, 0);
                    sum += cmd.GetEntGravity(h);
                    break;
                case 4:
                    cmd.SetEntMass(h, 1.5f, 0);
                    cmd.SetEntLinearDamping(h, 0.1f, 0);
                    break;
                default:
                    cmd.DeActivateEnt(h, 0);
                    cmd.ActivateEnt(h, 0);
                    break;
            }
        }
        WaitForPhysicsStep(engine.PhysicsFrameNumber());
        host::ApplyPhysicsResults();
    }
    EXPECT_TRUE(std::isfinite(sum));
    EXPECT_TRUE(engine.PhysicsThreadRunning());
}

}  // namespace
}  // namespace orv::physics::test
