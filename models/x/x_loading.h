#pragma once
// The "x" branches of LoadEnt and LoadAnimEnt: a DirectX .x file read by the model library through
// the render facade's D3DX table. LoadXModel makes one mesh entity of the whole file;
// LoadAnimXModel keeps the frame hierarchy (pivots, bones and meshes named after the frames), the
// skins (bone bindings and weights) and the animation sets (tracks sampled from the model library's
// animation controller). Either publishes its root as the last loaded entity, or leaves nothing.
namespace orv::scene {
struct EntityRecord;
}

namespace orv::models::x {

// The options both loads pass to the model library: 32-bit indices, buffers in memory.
inline constexpr unsigned kXLoadOptions = 0x111;

void LoadXModel(const char* path, scene::EntityRecord* parent);
void LoadAnimXModel(const char* path, scene::EntityRecord* parent);

}  // namespace orv::models::x
