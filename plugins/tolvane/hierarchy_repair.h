#pragma once
// Limb hierarchy repair: every frame's parent becomes the frame whose child chain holds it.
#include <vector>

#include "plugins/tolvane/host_records.h"

namespace orv::tolvane {

// Appends `frame`, then its child's subtree, then its sibling's subtree to `list` (depth first),
// walking with a work list of its own; a frame already in the list is not taken again, so links
// that loop back end the walk instead of running for ever.
void CollectFrames(sFrame* frame, std::vector<sFrame*>& list);

// Collects the tree under `root` into `list` (emptied first) and gives each frame on a frame's child
// chain that frame as its parent. Frames are matched by identity, so frames that share an index
// keep their own parents. Frames that are no one's child or sibling keep their parent.
void RepairFrames(sFrame* root, std::vector<sFrame*>& list);

}  // namespace orv::tolvane
