/*
 * Owns the single scene state and works out which of its two animated lists an entity belongs to.
 * The list is derived from ticks on each call and not stored, so an entity must leave its list
 * before its lastAnimatedTick changes.
 */
#include "scene/scene_state.h"

#include "scene/entities/entity_record.h"

namespace orv::scene {

SceneState& Scene() {
    static SceneState state;
    return state;
}

IntrusiveList<EntityRecord>& AnimatedListOf(const EntityRecord& entity) {
    SceneState& state = Scene();
    // On tick 7, an entity last stepped on tick 7 is in the next list; one last stepped on tick 6
    // is in the current list.
    const std::int32_t index =
        entity.lastAnimatedTick == state.tickNumber ? state.nextAnimatedList : state.currentAnimatedList;
    return state.animatedLists[static_cast<std::size_t>(index)];
}

void LinkAnimatedEnt(EntityRecord& entity, bool join) {
    auto& list = AnimatedListOf(entity);
    if (join)
        AppendListNode(list, entity.animatedLink, &entity);
    else
        UnlinkListNode(list, &entity.animatedLink, false);
}

// Resets the list indices but does not empty the lists.
void Init3DEngineStartValues() {
    SceneState& state = Scene();
    state.renderFrameNumber = 0;
    state.tickNumber = 0;
    state.currentAnimatedList = 0;
    state.nextAnimatedList = 1;
    state.currentZGroup = 32;
    state.masterCopyFlags = 0;
    state.scaleSync = false;
    state.items2D = 0;
}

}  // namespace orv::scene
