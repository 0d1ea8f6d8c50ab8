// Random moves, turns, scales, reparents, resets, mesh edits and steps: after every step each box
// of every entity equals its recomputation from the tree and every batch counter a recount.
#include <random>

#include "tests/scene/bounds/bounds_fixture.h"

namespace orv::scene::test {
namespace {

using BoundsRandom = BoundsTest;

// Each seed builds a random forest of 24 pivots and box meshes, then applies 400 random
// operations, so edits pile up between checks and interact.
TEST_F(BoundsRandom, BoxesAndCountersMatchTheTreeAfterEveryStep) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // For a given seed random() % n repeats everywhere, but the standard leaves this
        // distribution's algorithm to the library, so a failing operation number may not carry
        // over to another toolchain.
        auto value = [&](float range) { return std::uniform_real_distribution<float>(-range, range)(random); };
        std::vector<std::uintptr_t> entities;
        std::vector<std::uintptr_t> meshes;
        for (int i = 0; i < 24; ++i) {
            // The first entity has to be top level, and the empty test also keeps pick from
            // dividing by zero. Later ones take an earlier entity as parent three times in four,
            // so the starting tree has no cycles.
            const std::uintptr_t parent =
                entities.empty() || pick(4) == 0 ? 0 : entities[pick(static_cast<int>(entities.size()))];
            if (pick(2) == 0) {
                entities.push_back(cmd.MakePivot(parent));
            } else {
                const Vector3 low{value(3), value(3), value(3)};
                const std::uintptr_t mesh =
                    BoxMesh(parent, low, {low.x + 1, low.y + 2, low.z + 1}, static_cast<std::uint32_t>(pick(40)));
                entities.push_back(mesh);
                meshes.push_back(mesh);
            }
        }
        for (int op = 0; op < 400; ++op) {
            const std::uintptr_t e = entities[pick(static_cast<int>(entities.size()))];
            switch (pick(9)) {
                case 0:
                    cmd.PositionEnt(e, value(20), value(20), value(20), pick(2));
                    break;
                case 1:
                    cmd.RotateEnt(e, value(180), value(180), value(180), pick(2));
                    break;
                case 2:
                    // x stays within 0.1 to 0.9 and z within 1.1 to 1.9, so scales are uneven but
                    // never zero or mirrored.
                    cmd.ScaleEnt(e, 0.5f + value(0.4f), 1.0f, 1.5f + value(0.4f));
                    break;
                case 3: {
                    // The pick may be e itself or one of its descendants, so the command also
                    // receives parents that would close a cycle.
                    const std::uintptr_t parent = pick(3) == 0 ? 0 : entities[pick(static_cast<int>(entities.size()))];
                    cmd.SetEntParent(e, parent, pick(2));
                    break;
                }
                case 4:
                    cmd.ResetEnt(e, pick(2));
                    break;
                case 5: {
                    const std::uintptr_t mesh = meshes[pick(static_cast<int>(meshes.size()))];
                    AddVertex(Surface(mesh), value(6), value(6), value(6));
                    break;
                }
                case 6: {
                    const std::uintptr_t mesh = meshes[pick(static_cast<int>(meshes.size()))];
                    SetTriangles(Surface(mesh), static_cast<std::uint32_t>(pick(90)));
                    break;
                }
                default: {
                    Step();
                    const std::string difference = CheckAgainstTree(entities);
                    ASSERT_EQ(difference, "") << "after operation " << op;
                    // When no tick follows, later edits and the next step fall into the same
                    // frame, so repeated steps within one tick are covered as well as fresh ones.
                    if (pick(2) == 0) Tick();
                }
            }
            // The batch counters follow every change at once.
            if (pick(8) == 0) {
                Step();
                ASSERT_EQ(CheckAgainstTree(entities), "") << "after operation " << op;
            }
        }
        for (std::uintptr_t e : entities)
            if (E(e).Parent() == nullptr) cmd.KillEnt(e);
    }
}

}  // namespace
}  // namespace orv::scene::test
