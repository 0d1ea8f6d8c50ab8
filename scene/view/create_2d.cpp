/*
 * Finds a viewport's 2D world and moves freshly made entities to its top level, for the Create2D
 * template that the 2D creators share.
 */
#include "scene/view/create_2d.h"

#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_ports.h"
#include "scene/transforms/transform_commits.h"
#include "scene/view/viewport_record.h"

namespace orv::scene {

WorldRecord* World2DFor(ViewportRecord* viewport) {
    if (viewport == nullptr) viewport = DefaultViewport();
    return viewport != nullptr ? viewport->World() : nullptr;
}

EntityRecord* CreatePivot2D(ViewportRecord* viewport) {
    return Create2D(viewport, [] { return CreatePivot(nullptr); });
}

void PlaceIn2DWorld(EntityRecord& entity, WorldRecord& world) {
    // The relink runs under the transform lock, and the regroup notice follows after the unlock.
    // An entity already in this world skips all of it.
    if (WorldOfNode(entity.node) != &world.root) {
        const ScenePorts& ports = GetScenePorts();
        ports.lockEntityTransforms();
        RelinkSceneNode(entity.node, nullptr, &world.root);
        ports.unlockEntityTransforms();
        ports.entityRegrouped(entity, true);
    }
    ForEachChild(entity, [](EntityRecord& child) { ApplyEntVisibility(child, true, true); });
    entity.setVisible(entity, true);
    // The reset comes last, so the jump between worlds is not interpolated.
    ResetEntState(entity, true);
}

}  // namespace orv::scene
