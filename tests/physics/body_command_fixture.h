#pragma once
// The body commands through a table bound with quiet handle checks, as programs call them, on real
// Bullet worlds.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/handles.h"
#include "physics/bodies/collision_groups.h"
#include "tests/physics/physics_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::physics::test {

class BodyCommandTest : public PhysicsTest {
 protected:
    static std::uintptr_t H(const void* record) { return reinterpret_cast<std::uintptr_t>(record); }
    static scene::EntityRecord& Ent(std::uintptr_t h) { return *FromHandle<scene::EntityRecord>(h); }
    // The entry bound into a slot (slot numbers count the table from its first word), as the
    // function type F.
    template <class F>
    F Slot(std::uint32_t slot) const {
        return reinterpret_cast<F>(bound.table[slot]);
    }
    // A pivot at `position` with a box of half extents `size` through AddEntBoxShape, collision
    // group `group` and then mass `mass` through SetEntMass.
    std::uintptr_t MakeBody(render::Vector3 position, render::Vector3 size, float mass, std::int32_t group = 1,
                            std::uintptr_t parent = 0);
    // World gravity (0, 0, 0) through SetWorldGravityEx.
    void GravityOff();

    orv::test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

}  // namespace orv::physics::test
