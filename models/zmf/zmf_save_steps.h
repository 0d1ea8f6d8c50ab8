#pragma once
// The record writers of a native model save, shared by the files that write entities and tracks,
// and meshes, sprites and materials. Each writes its object's record once (the writer's marks say
// whether it was written) and gives its reference; false when a record cannot be made.
#include <string>

#include "models/zmf/zmf_writer.h"

namespace orv::scene {
struct AnimTrack;
struct EntityRecord;
}  // namespace orv::scene
namespace orv::geometry {
struct MeshEntity;
struct ShaderHandle;
struct TextureRecord;
}  // namespace orv::geometry

namespace orv::models::zmf {

bool WriteZmfEntity(ZmfWriter& writer, scene::EntityRecord& entity);
bool WriteZmfTrack(ZmfWriter& writer, const scene::AnimTrack& track, ZmfReference& reference);
// The mesh geometry or the sprite of a mesh entity (the entity's mesh data is not marked yet).
bool WriteZmfMesh(ZmfWriter& writer, geometry::MeshEntity& mesh, ZmfReference& reference);
bool WriteZmfSprite(ZmfWriter& writer, geometry::MeshEntity& sprite, ZmfReference& reference);
bool WriteZmfBrush(ZmfWriter& writer, const geometry::BrushRecord& brush, ZmfReference& reference);
// The effect of a shader handle, named by the file-name part of its path; a handle without an effect
// gives a zero reference.
bool WriteZmfShader(ZmfWriter& writer, const geometry::ShaderHandle& shader, ZmfReference& reference);
bool WriteZmfTexture(ZmfWriter& writer, const geometry::TextureRecord& texture, ZmfReference& reference);
bool WriteZmfString(ZmfWriter& writer, const std::string& text, ZmfReference& reference);

}  // namespace orv::models::zmf
