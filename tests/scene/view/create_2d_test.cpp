// The pattern every 2D creator follows, with creators that the kinds' own tests cannot stand for: one
// whose entity comes with hidden children (no kind's creator makes children yet) and one that fails.
#include "scene/view/create_2d.h"

#include "scene/entity_record.h"
#include "scene/entity_relink.h"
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

}  // namespace
}  // namespace orv::scene::test
