// Contacts through the bound command table on real Bullet worlds: a tick's contacts are read in the
// next tick and expire after it; each side of a pair records its own point with opposite normals;
// only entities with the feedback flag record, and only pairs that can move; the reads of one
// tick agree while contacts are being recorded; out-of-range numbers, partners killed before the
// read or while another thread reads, and the surface and triangle of a mesh.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "physics/bodies/body_link.h"
#include "physics/contacts/buffer/contact_buffer.h"
#include "physics/contacts/contact_hook.h"
#include "physics/contacts/contact_reads.h"
#include "physics/core/physics_locks.h"
#include "tests/physics/ray_fixture.h"

namespace orv::physics::test {
namespace {

struct Contact {
    std::uintptr_t other;
    float point[3];
    float normal[3];
};

class ContactTest : public RayTest {
 protected:
    // Every contact of the entity as the commands give it.
    std::vector<Contact> Contacts(std::uintptr_t h) {
        std::vector<Contact> out;
        const std::int32_t count = cmd.CountCollisions(h);
        for (std::int32_t n = 0; n < count; ++n) {
            Contact c{cmd.CollisionHitEnt(h, n), {}, {}};
            cmd.CollisionHitPosEx(h, c.point, n);
            cmd.CollisionHitNormEx(h, c.normal, n);
            out.push_back(c);
        }
        return out;
    }
    // Ticks until the entity has contacts (at most `limit` ticks); the number of ticks run.
    int TickUntilContact(std::uintptr_t h, int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            Tick();
            if (cmd.CountCollisions(h) > 0) return i;
        }
        return -1;
    }
    std::uintptr_t Sphere(render::Vector3 at, float radius, float mass) {
        const std::uintptr_t h = cmd.MakePivot(0);
        cmd.PositionEnt(h, at.x, at.y, at.z, 1);
        cmd.AddEntSphereShape(h, radius, 0);
        cmd.CollisionEnt(h, 1, 0);
        cmd.SetEntMass(h, mass, 0);
        return h;
    }
};

// A box dropped on a floor: nothing while it falls, its contacts in the tick after they were made,
// read the same twice, and none once a tick passed without new ones.
TEST_F(ContactTest, ATicksContactsAreReadInTheNextTickOnly) {
    const std::uintptr_t floor = MakeBody({0, -1, 0}, {20, 1, 20}, 0.0f);
    const std::uintptr_t box = MakeBody({0, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    cmd.SetEntHasFeedback(box, 1, 0);
    Tick();
    EXPECT_EQ(cmd.CountCollisions(box), 0) << "still falling";
    ASSERT_GT(TickUntilContact(box), 0);
    const std::vector<Contact> first = Contacts(box);
    ASSERT_FALSE(first.empty());
    for (const Contact& c : first) {
        EXPECT_EQ(c.other, floor);
        EXPECT_NEAR(c.point[1], 0.0f, 0.05f) << "the box's own bottom";
        EXPECT_NEAR(c.normal[1], -1.0f, 1e-3f) << "pointing from the box into the floor";
    }
    EXPECT_EQ(Contacts(box).size(), first.size()) << "a second read in the same tick";
    EXPECT_EQ(cmd.CountCollisions(floor), 0) << "the floor has no feedback";
    // The box keeps resting, but records nothing more: the contacts expire after one tick.
    cmd.SetEntHasFeedback(box, 0, 0);
    Tick();
    EXPECT_EQ(cmd.CountCollisions(box), 0);
    EXPECT_EQ(cmd.CollisionHitEnt(box, 0), 0u);
}

// Two boxes pressed together without gravity: with both flags each records every point once,
// naming the other, at its own surface, with normals of opposite sign; with one flag only that one
// records; two bodies that cannot move record nothing.
TEST_F(ContactTest, EachSideRecordsItsOwnPoint) {
    GravityOff();
    struct Case {
        bool lowerFlag, upperFlag;
        float mass;
    };
    for (const Case& c :
         {Case{true, true, 1.0f}, Case{true, false, 1.0f}, Case{false, true, 1.0f}, Case{true, true, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.lowerFlag << c.upperFlag << c.mass);
        const std::uintptr_t lower = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, c.mass);
        const std::uintptr_t upper = MakeBody({0, 0.99f, 0}, {0.5f, 0.5f, 0.5f}, c.mass);
        cmd.SetEntHasFeedback(lower, c.lowerFlag ? 1 : 0, 0);
        cmd.SetEntHasFeedback(upper, c.upperFlag ? 1 : 0, 0);
        if (c.mass == 0.0f) {
            Ticks(5);
            EXPECT_EQ(cmd.CountCollisions(lower), 0);
            EXPECT_EQ(cmd.CountCollisions(upper), 0);
        } else {
            ASSERT_GT(TickUntilContact(c.lowerFlag ? lower : upper), 0);
            const std::vector<Contact> a = Contacts(lower);
            const std::vector<Contact> b = Contacts(upper);
            EXPECT_EQ(a.empty(), !c.lowerFlag);
            EXPECT_EQ(b.empty(), !c.upperFlag);
            for (const Contact& k : a) {
                EXPECT_EQ(k.other, upper);
                EXPECT_NEAR(k.point[1], 0.5f, 2e-3f);
                EXPECT_NEAR(std::fabs(k.normal[1]), 1.0f, 1e-3f);
            }
            for (const Contact& k : b) {
                EXPECT_EQ(k.other, lower);
                EXPECT_NEAR(k.point[1], 0.49f, 2e-3f);
            }
            if (c.lowerFlag && c.upperFlag) {
                ASSERT_EQ(a.size(), b.size());
                for (std::size_t i = 0; i < a.size(); ++i) {
                    EXPECT_EQ(a[i].normal[1], -b[i].normal[1]);
                    EXPECT_NEAR(a[i].point[0], b[i].point[0], 1e-4f);
                    EXPECT_NEAR(a[i].point[2], b[i].point[2], 1e-4f);
                }
            }
        }
        cmd.KillEnt(lower);
        cmd.KillEnt(upper);
    }
}

// The hook takes a manifold's points within its processing threshold (the threshold itself
// included), in the manifold's order, on each side with the flag, and holds one count on the
// partner's link per point; a manifold without such a point records nothing. A list emptied for
// newer contacts drops the counts of the ones it held.
TEST_F(ContactTest, AManifoldRecordsItsPointsWithinTheThresholdInOrder) {
    GravityOff();
    const std::uintptr_t a = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    const std::uintptr_t b = MakeBody({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);  // apart: no manifold of the step's
    cmd.SetEntHasFeedback(a, 1, 0);
    cmd.SetEntHasFeedback(b, 1, 0);
    Tick();
    const btCollisionObject* bodyA = BodyOf(Ent(a));
    const btCollisionObject* bodyB = BodyOf(Ent(b));
    const auto* linkA = static_cast<const BodyLink*>(bodyA->getUserPointer());
    const auto* linkB = static_cast<const BodyLink*>(bodyB->getUserPointer());
    const std::int32_t countA = linkA->count;
    const std::int32_t countB = linkB->count;
    // Records the manifold of points at x = 0, 1, ... with these distances, then ends the tick.
    auto record = [&](std::initializer_list<float> distances) {
        btPersistentManifold manifold(bodyA, bodyB, 0, 0.1f, 0.02f);
        float x = 0;
        for (float distance : distances) {
            btManifoldPoint point(btVector3(x, 0, 0), btVector3(x, 0, 0), btVector3(0, 1, 0), distance);
            point.m_positionWorldOnA = btVector3(x, 0.25f, 0);
            point.m_positionWorldOnB = btVector3(x, -0.25f, 0);
            manifold.addManifoldPoint(point);
            x += 1;
        }
        std::lock_guard step(StepLock());
        OnContactManifold(manifold);
        Counters().tickCounter.fetch_add(1, std::memory_order_acq_rel);
    };
    record({0.05f, -0.01f, 0.02f, 0.03f});
    const std::vector<Contact> onA = Contacts(a);
    const std::vector<Contact> onB = Contacts(b);
    ASSERT_EQ(onA.size(), 2u);
    ASSERT_EQ(onB.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const float x = static_cast<float>(i + 1);
        EXPECT_EQ(onA[i].other, b);
        EXPECT_EQ(onB[i].other, a);
        EXPECT_EQ(onA[i].point[0], x);
        EXPECT_EQ(onA[i].point[1], 0.25f);
        EXPECT_EQ(onA[i].normal[1], -1.0f);
        EXPECT_EQ(onB[i].point[0], x);
        EXPECT_EQ(onB[i].point[1], -0.25f);
        EXPECT_EQ(onB[i].normal[1], 1.0f);
    }
    EXPECT_EQ(linkA->count, countA + 2);
    EXPECT_EQ(linkB->count, countB + 2);
    record({0.05f, 0.03f});
    EXPECT_EQ(cmd.CountCollisions(a), 0);
    EXPECT_EQ(linkB->count, countB + 2);
    // The first tick's list is the one emptied for the next but one recording.
    record({0, 0, 0});
    EXPECT_EQ(cmd.CountCollisions(a), 3);
    EXPECT_EQ(linkA->count, countA + 5);
    record({0});
    EXPECT_EQ(cmd.CountCollisions(a), 1);
    EXPECT_EQ(linkA->count, countA + 4);
    EXPECT_EQ(linkB->count, countB + 4);
}

// A sphere resting on a static sphere records (a pair that the library's processed-contact
// callback never reports).
TEST_F(ContactTest, ASphereRestingOnASphereRecords) {
    const std::uintptr_t base = Sphere({0, 0, 0}, 1.0f, 0.0f);
    const std::uintptr_t ball = Sphere({0, 2.2f, 0}, 1.0f, 1.0f);
    cmd.SetEntHasFeedback(ball, 1, 0);
    ASSERT_GT(TickUntilContact(ball), 0);
    EXPECT_EQ(cmd.CollisionHitEnt(ball, 0), base);
    EXPECT_EQ(cmd.CollisionHitType(ball, 0), 1);
    EXPECT_NEAR(cmd.CollisionHitPosY(ball, 0), 1.0f, 0.05f);
    EXPECT_NEAR(cmd.CollisionHitNormY(ball, 0), -1.0f, 1e-3f);
}

// Out of range (-1 and the count): zeros and untouched vectors. A partner killed before the read:
// no entity, surface or type, but the point, normal and triangle stay.
TEST_F(ContactTest, OutOfRangeNumbersAndAKilledPartner) {
    const std::uintptr_t floor = MakeBody({0, -1, 0}, {20, 1, 20}, 0.0f);
    const std::uintptr_t box = MakeBody({0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    cmd.SetEntHasFeedback(box, 1, 0);
    ASSERT_GT(TickUntilContact(box), 0);
    const std::int32_t count = cmd.CountCollisions(box);
    for (std::int32_t n : {-1, count}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cmd.CollisionHitEnt(box, n), 0u);
        EXPECT_EQ(cmd.CollisionHitType(box, n), 0);
        EXPECT_EQ(cmd.CollisionHitSurface(box, n), 0u);
        EXPECT_EQ(cmd.CollisionHitTriangle(box, n), 0);
        EXPECT_EQ(cmd.CollisionHitPosX(box, n), 0.0f);
        EXPECT_EQ(cmd.CollisionHitPosY(box, n), 0.0f);
        EXPECT_EQ(cmd.CollisionHitPosZ(box, n), 0.0f);
        EXPECT_EQ(cmd.CollisionHitNormX(box, n), 0.0f);
        EXPECT_EQ(cmd.CollisionHitNormY(box, n), 0.0f);
        EXPECT_EQ(cmd.CollisionHitNormZ(box, n), 0.0f);
        float v[3] = {7, 8, 9};
        cmd.CollisionHitPosEx(box, v, n);
        cmd.CollisionHitNormEx(box, v, n);
        EXPECT_EQ(v[0], 7.0f);
        EXPECT_EQ(v[1], 8.0f);
        EXPECT_EQ(v[2], 9.0f);
    }
    const float y = cmd.CollisionHitPosY(box, 0);
    cmd.KillEnt(floor);
    EXPECT_EQ(cmd.CountCollisions(box), count);
    EXPECT_EQ(cmd.CollisionHitEnt(box, 0), 0u);
    EXPECT_EQ(cmd.CollisionHitType(box, 0), 0);
    EXPECT_EQ(cmd.CollisionHitSurface(box, 0), 0u);
    EXPECT_EQ(cmd.CollisionHitPosY(box, 0), y);
    EXPECT_NEAR(cmd.CollisionHitNormY(box, 0), -1.0f, 1e-3f);
    Tick();  // the executor deletes the floor's body; the box still holds its link
    EXPECT_EQ(cmd.CollisionHitEnt(box, 0), 0u);
}

// The other entity of a contact is read without the entity transform lock: while another thread
// reads it, the partner is killed and its body deleted, and every read names the partner or
// nothing.
TEST_F(ContactTest, APartnerKilledWhileAnotherThreadReadsTheContact) {
    const std::uintptr_t floor = MakeBody({0, -1, 0}, {20, 1, 20}, 0.0f);
    const std::uintptr_t box = MakeBody({0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    cmd.SetEntHasFeedback(box, 1, 0);
    ASSERT_GT(TickUntilContact(box), 0);
    scene::EntityRecord& boxEntity = Ent(box);
    const scene::EntityRecord* partner = &Ent(floor);
    ASSERT_EQ(GetCollisionHitEnt(boxEntity, 0), partner);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> strays{0};
    // The executor deletes the partner's body beside a read only on a physics thread, and reads
    // take the contact lock while one exists: the flag is raised for the two threads here.
    SetPhysicsThreadExists(true);
    std::thread reader([&] {
        while (!stop || reads == 0) {
            const scene::EntityRecord* other = GetCollisionHitEnt(boxEntity, 0);
            if (other != partner && other != nullptr) ++strays;
            ++reads;
        }
    });
    cmd.KillEnt(floor);
    Tick();  // the executor deletes the floor's body
    stop = true;
    reader.join();
    SetPhysicsThreadExists(false);
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(cmd.CollisionHitEnt(box, 0), 0u);
}

// Entities without a body, or without the flag, read as no contacts.
TEST_F(ContactTest, NoBodyNoContacts) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    cmd.SetEntHasFeedback(pivot, 1, 0);
    Tick();
    EXPECT_EQ(cmd.CountCollisions(pivot), 0);
    EXPECT_EQ(cmd.CollisionHitEnt(pivot, 0), 0u);
    float v[3] = {7, 8, 9};
    cmd.CollisionHitNormEx(pivot, v, 0);
    EXPECT_EQ(v[1], 8.0f);
}

// A box resting across the two surfaces of a mesh floor names, contact by contact, the surface and
// triangle under its point.
TEST_F(ContactTest, SurfaceAndTriangleOnAMesh) {
    // Surface 0 covers x in [-4, 0], surface 1 x in [0, 4]; z in [-4, 4]; the plane y = 0.
    const std::uintptr_t mesh = MakeQuadMesh({{-4, -4, 0, 4, 0, true}, {0, -4, 4, 4, 0, true}});
    cmd.AddEntMeshShape(mesh, 0);
    cmd.CollisionEnt(mesh, 1, 0);
    const std::uintptr_t box = MakeBody({2, 0.6f, 2}, {0.5f, 0.5f, 0.5f}, 1.0f);
    cmd.SetEntHasFeedback(box, 1, 0);
    ASSERT_GT(TickUntilContact(box), 0);
    const std::int32_t count = cmd.CountCollisions(box);
    for (std::int32_t n = 0; n < count; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cmd.CollisionHitEnt(box, n), mesh);
        EXPECT_EQ(cmd.CollisionHitSurface(box, n), cmd.GetMeshSurface(mesh, 1));
        // Triangle (0, 1, 2) lies below the diagonal from corner 0 (0, -4) to corner 2 (4, 4).
        const float x = cmd.CollisionHitPosX(box, n), z = cmd.CollisionHitPosZ(box, n);
        const int below = z < 2.0f * x - 4.0f ? 0 : 1;
        if (std::fabs(z - (2.0f * x - 4.0f)) > 1e-3f) {
            EXPECT_EQ(cmd.CollisionHitTriangle(box, n), below);
        }
    }
    // Moved over surface 0.
    cmd.KillEnt(box);
    const std::uintptr_t left = MakeBody({-2, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    cmd.SetEntHasFeedback(left, 1, 0);
    ASSERT_GT(TickUntilContact(left), 0);
    EXPECT_EQ(cmd.CollisionHitSurface(left, 0), cmd.GetMeshSurface(mesh, 0));
}

// While contacts are recorded for the current tick on another thread, every read of the tick sees
// the contacts of the previous one.
TEST_F(ContactTest, ReadsOfOneTickAgreeWhileContactsAreRecorded) {
    GravityOff();
    const std::uintptr_t a = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    const std::uintptr_t b = MakeBody({0, 0.99f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    cmd.SetEntHasFeedback(a, 1, 0);
    ASSERT_GT(TickUntilContact(a), 0);
    const std::int32_t before = cmd.CountCollisions(a);
    const btCollisionObject* objectA = BodyOf(Ent(a));
    const btCollisionObject* objectB = BodyOf(Ent(b));
    btManifoldPoint point(btVector3(0, 0.5f, 0), btVector3(0, -0.5f, 0), btVector3(0, -1, 0), -0.01f);
    point.m_positionWorldOnA = btVector3(0, 0.5f, 0);
    point.m_positionWorldOnB = btVector3(0, 0.49f, 0);
    std::atomic<bool> done{false};
    // The recorder stands for a physics thread, while which reads take the contact lock.
    SetPhysicsThreadExists(true);
    std::thread recorder([&] {
        for (int i = 0; i < 2000; ++i) OnContactPoint(*objectA, *objectB, point);
        done = true;
    });
    while (!done) ASSERT_EQ(cmd.CountCollisions(a), before);
    recorder.join();
    SetPhysicsThreadExists(false);
    EXPECT_EQ(cmd.CountCollisions(a), before);
    // In the next tick the recorded contacts are the visible ones.
    Counters().tickCounter.fetch_add(1);
    EXPECT_EQ(cmd.CountCollisions(a), 2000);
    EXPECT_EQ(cmd.CollisionHitEnt(a, 1999), b);
    EXPECT_EQ(cmd.CollisionHitPosY(a, 0), 0.5f);
    EXPECT_EQ(cmd.CollisionHitNormY(a, 0), 1.0f);
}

// Emptying a list for the next tick's points keeps up to the wanted number of counts on the link
// those points name and drops every other count, across runs of links in any order.
TEST(ContactListTest, ClearKeepingHoldsOnlyTheWantedCountsOfTheKeptLink) {
    struct Case {
        const char* links;  // the list's points by link: 'a' or 'b'
        std::int32_t wanted;
        std::int32_t kept;
    };
    for (const Case& c : {Case{"aaaa", 4, 4}, Case{"aaaa", 6, 4}, Case{"aaaa", 1, 1}, Case{"abba", 2, 2},
                          Case{"abaab", 3, 3}, Case{"bb", 3, 0}, Case{"aab", 0, 0}}) {
        SCOPED_TRACE(c.links);
        BodyLink* a = new BodyLink;
        BodyLink* b = new BodyLink;
        ContactList list;
        for (const char* l = c.links; *l != 0; ++l) {
            BodyLink* link = *l == 'a' ? a : b;
            link->count.fetch_add(1);
            list.points.push_back(ContactPoint{btVector3(0, 0, 0), btVector3(0, 1, 0), link, 0, 0});
            ++list.count;
        }
        EXPECT_EQ(list.ClearKeeping(a, c.wanted), c.kept);
        EXPECT_EQ(list.points.size(), 0);
        EXPECT_EQ(list.count, 0u);
        EXPECT_EQ(a->count, 1 + c.kept);  // its own count and the kept ones
        EXPECT_EQ(b->count, 1);
        ReleaseBodyLink(a, 1 + c.kept);
        ReleaseBodyLink(b);
    }
}

}  // namespace
}  // namespace orv::physics::test
