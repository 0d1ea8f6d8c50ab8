#pragma once
// The scene graph: linking nodes under parents and into worlds with the per-z-group counts carried
// up to the top-level node and its world's groups, relinking with the cycle check, z-group changes
// and visibility counts, and the pools of slot and group records.
#include <cstdint>

#include "scene/graph/scene_node.h"

namespace orv::scene {

// Pools of records made ahead of need, so that linking never allocates in its counting loops.
bool GrowZGroupSlotPool(std::uint32_t count);
bool GrowWorldGroupPool(std::uint32_t count);
// Frees the pooled records (the engine's shutdown).
void FreeScenePools();

// The world of the node's top-level ancestor (null for a node that is in none).
SceneRoot* WorldOfNode(const SceneNode& node);

// Links the node under newParent, or at the top level of worldRoot (null: its current world), in
// z-group z (stored 0..64). False, with nothing changed, when the pools cannot grow.
bool LinkSceneNode(SceneNode& node, std::int32_t z, SceneNode* newParent, SceneRoot* worldRoot);
// Takes the node's counts out of its ancestors and its world's groups; with detach also out of
// its parent's children or its world's top-level list.
void UnlinkSceneNode(SceneNode& node, bool detach);
// Moves the node (with its entity's detach and after-relink steps) under newParent or to the top
// level of worldRoot (null: its current world). Nothing happens for the same place, nor when
// newParent is the node or one of its descendants.
void RelinkSceneNode(SceneNode& node, SceneNode* newParent, SceneRoot* worldRoot);

// Moves the node's own and its subtree's contributions to z-group programZ (clamped to -32..32);
// the stored z-group.
std::int32_t SetNodeZGroup(SceneNode& node, std::int32_t programZ, bool recursive);
// The node's visible bit changed to `visible`: the counts move up the chain.
void UpdateNodeVisibleCounts(SceneNode& node, bool visible);

// Advanced by every change of the graph's links, counts and visible bits and of the worlds' group
// lists: what the scene renderer keeps of a walk between frames is good while this stays as it was.
std::uint64_t SceneGraphRevision();

// The index-th top-level entity of a world in list order; null past the end.
struct EntityRecord;
EntityRecord* GetWorldEntAt(const SceneRoot& root, std::uint32_t index);

}  // namespace orv::scene
