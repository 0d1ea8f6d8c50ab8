/*
 * Builds box bodies and switches off world gravity for the physics tests, purely through the bound
 * command table.
 */
#include "tests/physics/body_command_fixture.h"

#include "scene/graph/scene_graph.h"
#include "scene/transforms/transforms.h"

namespace orv::physics::test {

std::uintptr_t BodyCommandTest::MakeBody(render::Vector3 position, render::Vector3 size, float mass, std::int32_t group,
                                         std::uintptr_t parent) {
    const std::uintptr_t h = cmd.MakePivot(parent);
    // A failed expectation doesn't return, so a zero handle would still reach the commands below.
    EXPECT_NE(h, 0u);
    // The final 1 makes the position global, so a parent's transform doesn't offset it.
    cmd.PositionEnt(h, position.x, position.y, position.z, 1);
    cmd.AddEntBoxShape(h, size.x, size.y, size.z, 0);
    cmd.CollisionEnt(h, group, 0);
    cmd.SetEntMass(h, mass, 0);
    return h;
}

void BodyCommandTest::GravityOff() {
    float zero[3] = {0, 0, 0};
    cmd.SetWorldGravityEx(H(world), zero);
}

}  // namespace orv::physics::test
