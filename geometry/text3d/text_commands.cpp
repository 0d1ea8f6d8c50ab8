// The 3D text commands: a text mesh made in a viewport's 2D world, and a mesh's text set and read.
#include <cstdint>

#include "base/handles.h"
#include "base/text_result.h"
#include "gen/commands/text3d.h"
#include "geometry/materials/entity_material_tree.h"
#include "geometry/text3d/text_mesh.h"

namespace orv::cmd {

using namespace orv::geometry;

std::uintptr_t MakeText2D(const char* text, std::uintptr_t font, std::uintptr_t viewport) {
    MeshEntity* mesh = CreateText2D(text::TextOrEmpty(text), FromHandle<CQuonFont3D>(font),
                                    FromHandle<scene::ViewportRecord>(viewport));
    if (mesh == nullptr) return 0;
    UpdateEntMeshDataLock(*mesh, true, true);
    return ToHandle(static_cast<scene::EntityRecord*>(mesh));
}

void SetEntText(std::uintptr_t entity, const char* text, std::uintptr_t font) {
    if (MeshEntity* mesh = AsMesh(FromHandle<scene::EntityRecord>(entity)))
        BuildTextGeometry(*mesh, text::TextOrEmpty(text), FromHandle<CQuonFont3D>(font));
}

void GetEntText(char** result, std::uintptr_t entity) {
    const std::string copy = GetEntTextCopy(*FromHandle<scene::EntityRecord>(entity));
    text::GiveText(result, copy.data(), copy.size());
}

}  // namespace orv::cmd
