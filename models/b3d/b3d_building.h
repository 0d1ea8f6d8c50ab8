#pragma once
// The steps of building engine objects from a parsed B3D load, shared by the files that build the
// node tree, the surfaces, the brushes and textures, the bone weights and the key tracks.
#include <cstdint>

#include "models/b3d/b3d_records.h"

namespace orv::models::b3d {

// A colour channel 0..1 as a byte: clamped first (so 1.2 stays bright), times 255, truncated.
std::uint32_t ChannelToByte(float value);

// The brush of a brush index, built once per entry (with its textures); null for an index out of
// range or when no brush can be made.
geometry::BrushRecord* B3dBrushOf(B3dLoad& load, std::int32_t index);

// Every surface of a mesh node (its entity made); false when a surface cannot be made.
bool BuildB3dSurfaces(B3dLoad& load, B3dNode& node);

// Smoothed normals (60 degrees) for a surface whose vertex set has none; smoothing may lay its
// vertices out anew.
void SmoothB3dNormals(geometry::SurfaceRecord& surface);

// The weights of a bone node on the surfaces of its nearest animated mesh node (animated loads).
void ApplyB3dBoneWeights(B3dNode& bone);

// The node's scratch key tracks merged into one track on its entity (animated loads); the scratch
// tracks go. False when the load's frame limit would be passed.
bool MergeB3dKeyTracks(B3dLoad& load, B3dNode& node);

// The whole tree from the root, parents before children; false on a failed node. The root entity
// exists once the first step ran (the caller destroys it on failure).
bool BuildB3dTree(B3dLoad& load);

}  // namespace orv::models::b3d
