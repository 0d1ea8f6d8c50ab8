// The body an entity's shapes make: one shape used directly, several as a compound of them in list
// order, and the inertia of the shape as it is simulated, also for a mass given right after a scale.
#include <gtest/gtest.h>

#include "physics/bodies/collision_groups.h"
#include "physics/properties/body_properties.h"
#include "scene/transforms/transform_commits.h"
#include "tests/physics/physics_fixture.h"

namespace orv::physics::test {
namespace {

class BodyShapeTest : public PhysicsTest {};

// Three shapes give one compound whose children are the three library shapes in list order, each
// record counted by the list and the compound. The compound goes with the body: the counts come
// back to the list's one.
TEST_F(BodyShapeTest, SeveralShapesMakeACompoundInListOrder) {
    scene::EntityRecord* entity = scene::CreatePivot(nullptr);
    AttachEntPrimitiveShape(*entity, PrimitiveShape::Box, {0.5f, 0.5f, 0.5f}, false);
    AttachEntPrimitiveShape(*entity, PrimitiveShape::Sphere, {1, 1, 1}, false);
    AttachEntPrimitiveShape(*entity, PrimitiveShape::Capsule, {1, 1, 1}, false);
    entity->body.mass = 1.0f;
    ApplyEntCollisionGroup(*entity, 1, false);
    xrRigidBody* body = BodyOf(*entity);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->shapeRecord, nullptr);
    ASSERT_EQ(body->shapeRecord->flags & kShapeCompound, kShapeCompound);
    auto* compound = static_cast<btCompoundShape*>(body->getCollisionShape());
    ASSERT_EQ(compound->getNumChildShapes(), 3);
    const int types[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};
    int i = 0;
    for (auto* node = entity->body.shapes.first; node != nullptr; node = node->next, ++i) {
        SCOPED_TRACE(i);
        auto* record = node->owner;
        EXPECT_EQ(compound->getChildShape(i), record->shape);
        EXPECT_EQ(record->shape->getShapeType(), types[i]);
        EXPECT_EQ(record->references.load(), 2);
        EXPECT_EQ(record->directUser, nullptr);
        // The first shape's size scales every child.
        EXPECT_EQ(record->shape->getLocalScaling(), btVector3(0.5f, 0.5f, 0.5f));
    }
    ApplyEntCollisionGroup(*entity, 0, false);
    Tick();
    for (auto* node = entity->body.shapes.first; node != nullptr; node = node->next)
        EXPECT_EQ(node->owner->references.load(), 1);
}

// Every shape of a compound collides: a box of half size 0.5 with a capsule (radius 0.5, a straight
// section 0.5 long, so its end is 0.75 below the centre) rests on the capsule's end. Rebuilding the body (a group
// change, twice) does not scale the shared children again.
TEST_F(BodyShapeTest, CompoundRestsOnItsLowestShape) {
    SetCollisions(1, 1);
    SetCollisions(2, 1);
    MakeFloor(1);
    scene::EntityRecord* entity = scene::CreatePivot(nullptr);
    scene::SetEntPosition(*entity, {0, 3, 0}, true);
    entity->body.mass = 1.0f;
    AttachEntPrimitiveShape(*entity, PrimitiveShape::Box, {0.5f, 0.5f, 0.5f}, false);
    AttachEntPrimitiveShape(*entity, PrimitiveShape::Capsule, {1, 1, 1}, false);
    ApplyEntCollisionGroup(*entity, 1, false);
    ApplyEntCollisionGroup(*entity, 2, false);
    ApplyEntCollisionGroup(*entity, 1, false);
    Ticks(180);
    EXPECT_NEAR(Y(*entity), 0.75f, 0.01f);
}

// A box's inertia about its axes is m (b² + c²) / 3 for half extents a, b, c: the body's inertia is
// that of the box it simulates, for the size given, the entity's own scale and a compound.
TEST_F(BodyShapeTest, InertiaIsThatOfTheScaledShape) {
    struct Case {
        const char* name;
        render::Vector3 size;
        float scale;
        float mass;
        bool compound;
    };
    const Case cases[] = {
        {"half size 0.5", {0.5f, 0.5f, 0.5f}, 1, 1, false},
        {"uneven box", {1, 2, 3}, 1, 2, false},
        {"entity scaled 3", {0.5f, 1, 0.25f}, 3, 4, false},
        {"two equal boxes", {0.5f, 1, 2}, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene::EntityRecord* entity = scene::CreatePivot(nullptr);
        scene::SetEntScale(*entity, {c.scale, c.scale, c.scale});
        entity->body.mass = c.mass;
        AttachEntPrimitiveShape(*entity, PrimitiveShape::Box, c.size, false);
        if (c.compound) AttachEntPrimitiveShape(*entity, PrimitiveShape::Box, c.size, false);
        ApplyEntCollisionGroup(*entity, 1, false);
        Tick();
        const float a = c.size.x * c.scale, b = c.size.y * c.scale, d = c.size.z * c.scale;
        const btVector3 expected(c.mass * (b * b + d * d) / 3, c.mass * (a * a + d * d) / 3,
                                 c.mass * (a * a + b * b) / 3);
        const btVector3 inertia = BodyOf(*entity)->getLocalInertia();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(inertia[axis], expected[axis], 1e-4f * expected[axis]);
        scene::DestroyEnt(*entity);
    }
}

// A mass given in the tick of a scale, before the executor has scaled the shape, has the inertia
// of the new size, whichever of the two comes first; so has the inertia the entity keeps.
TEST_F(BodyShapeTest, MassGivenAfterAScaleInTheSameTickHasTheNewSizesInertia) {
    struct Case {
        const char* name;
        bool compound;
        bool massFirst;
    };
    const Case cases[] = {
        {"scale then mass", false, false},
        {"scale then mass, compound", true, false},
        {"mass then scale", false, true},
    };
    const render::Vector3 size{0.5f, 1, 0.25f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene::EntityRecord* entity = scene::CreatePivot(nullptr);
        entity->body.mass = 1.0f;
        AttachEntPrimitiveShape(*entity, PrimitiveShape::Box, size, false);
        if (c.compound) AttachEntPrimitiveShape(*entity, PrimitiveShape::Box, size, false);
        ApplyEntCollisionGroup(*entity, 1, false);
        Tick();
        const float scale = 2.0f, mass = 3.0f;
        if (c.massFirst) ApplyEntMass(*entity, mass, false);
        scene::SetEntScale(*entity, {scale, scale, scale});
        if (!c.massFirst) ApplyEntMass(*entity, mass, false);
        Tick();
        const float a = size.x * scale, b = size.y * scale, d = size.z * scale;
        const btVector3 expected(mass * (b * b + d * d) / 3, mass * (a * a + d * d) / 3, mass * (a * a + b * b) / 3);
        const btVector3 inertia = BodyOf(*entity)->getLocalInertia();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(inertia[axis], expected[axis], 1e-4f * expected[axis]);
        if (!c.massFirst) {
            const render::Vector3& kept = entity->body.localInertia;
            EXPECT_NEAR(kept.x, expected.x(), 1e-4f * expected.x());
            EXPECT_NEAR(kept.z, expected.z(), 1e-4f * expected.z());
        }
        scene::DestroyEnt(*entity);
    }
}

}  // namespace
}  // namespace orv::physics::test
