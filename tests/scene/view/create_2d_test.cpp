// The pattern every 2D creator follows, with creators that the kinds' own tests cannot stand for: one
// whose entity comes with hidden children (no kind's creator makes children yet) and one that fails;
// and the light and pivot creators of the viewports' 2D worlds through their commands.
#include "scene/view/create_2d.h"

#include "scene/entities/entity_record.h"
#include "scene/entities/entity_relink.h"
#include "scene/view/light_record.h"
#include "scene/view/viewport_record.h"
#include "scene/worlds/world_record.h"
#include "tests/scene/view/view_fixture.h"

namespace orv::scene::test {
namespace {

using Create2DTest = ViewTest;

TEST_F(Create2DTest, TheEntityGoesToTheTopOfThe2DWorldAndItsHiddenChildrenAreShown) {
    const std::uintptr_t viewport = cmd.MakeViewport(0, 0, 10, 10, 0);
    EntityRecord* child = nullptr;
    EntityRecord* grandchild = nullptr;
    EntityRecord* entity = Create2D(&V(viewport), [&] {
        EntityRecord* made = CreatePivot(nullptr);
        child = CreatePivot(made);
        grandchild = CreatePivot(child);
        ApplyEntVisibility(*child, false, true);
        return made;
    });
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(V(viewport).World(), CurrentWorld());
    EXPECT_EQ(WorldRecordOf(*entity), V(viewport).World());
    EXPECT_EQ(WorldRecordOf(*grandchild), V(viewport).World());
    EXPECT_EQ(entity->Parent(), nullptr);
    EXPECT_EQ(grandchild->Parent(), child);
    EXPECT_TRUE(entity->getVisible(*entity));
    EXPECT_TRUE(child->getVisible(*child));
    EXPECT_TRUE(grandchild->getVisible(*grandchild));
}

TEST_F(Create2DTest, NothingIsMadeWithoutA2DWorldAndAFailedCreatorGivesNull) {
    int calls = 0;
    auto failing = [&]() -> EntityRecord* {
        ++calls;
        return nullptr;
    };
    EXPECT_EQ(Create2D(nullptr, failing), nullptr) << "no default viewport";
    EXPECT_EQ(calls, 0);
    ASSERT_NE(cmd.MakeViewport(0, 0, 10, 10, 0), 0u);
    EXPECT_EQ(Create2D(nullptr, failing), nullptr);
    EXPECT_EQ(calls, 1) << "the default viewport's 2D world";
}

// Lights and pivots land at the top of the default viewport's 2D world or the given one's; a viewport
// without a 2D world gives 0 and nothing is made (the current world keeps its entity count).
TEST_F(Create2DTest, LightsAndPivotsLandInTheViewports2DWorldAndNeedOne) {
    struct Case {
        const char* name;
        std::uintptr_t (*make)(client::CommandCells&, std::uintptr_t viewport);
        std::int32_t kind;
    };
    const Case cases[] = {
        {"light", [](client::CommandCells& c, std::uintptr_t v) { return c.MakeLight2D(2, v); }, kKindLight},
        {"pivot", [](client::CommandCells& c, std::uintptr_t v) { return c.MakePivot2D(v); }, kKindPivot},
    };
    auto madeInCurrentWorld = [] { return CurrentWorld()->root.topLevelCount; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KillAllViewports();
        std::uint32_t lights = LightCount();
        const std::uint32_t current = madeInCurrentWorld();
        EXPECT_EQ(c.make(cmd, 0), 0u) << "no viewport at all";
        EXPECT_EQ(LightCount(), lights);
        const std::uintptr_t first = cmd.MakeViewport(0, 0, 10, 10, 0);
        const std::uintptr_t second = cmd.MakeViewport(0, 0, 20, 20, 0);
        for (std::uintptr_t viewport : {std::uintptr_t{0}, second}) {
            const std::uintptr_t made = c.make(cmd, viewport);
            ASSERT_NE(made, 0u) << viewport;
            EXPECT_EQ(cmd.GetEntWorld(made), cmd.GetViewportWorld(viewport == 0 ? first : viewport));
            EXPECT_NE(cmd.GetEntWorld(made), reinterpret_cast<std::uintptr_t>(CurrentWorld()));
            EXPECT_EQ(cmd.GetEntParent(made), 0u);
            EXPECT_EQ(cmd.GetEntKind(made), c.kind);
            EXPECT_EQ(cmd.GetEntVisible(made), 1);
            cmd.KillEnt(made);
        }
        cmd.SetViewportWorld(second, 0);
        lights = LightCount();  // the 2D worlds' default lights among them
        EXPECT_EQ(c.make(cmd, second), 0u) << "no 2D world";
        EXPECT_EQ(LightCount(), lights) << "nothing is made for a viewport without a 2D world";
        EXPECT_EQ(madeInCurrentWorld(), current);
    }
    if (HasFailure()) return;
    // A light made for a 2D world keeps its type.
    const std::uintptr_t light = cmd.MakeLight2D(2, 0);
    EXPECT_EQ(cmd.GetLightType(light), 2);
}

}  // namespace
}  // namespace orv::scene::test
