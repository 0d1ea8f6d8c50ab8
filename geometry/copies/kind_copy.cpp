#include "geometry/copies/kind_copy.h"

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/sprites/sprites.h"
#include "scene/bones/bone_record.h"
#include "scene/bones/listener_record.h"
#include "scene/sound3d/sound_entity.h"
#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"

namespace orv::geometry {
namespace {

// A mesh shares the source's mesh data, or in a mapped copy gets a deep copy; a copy whose surfaces
// hold bones waits in the bone-remap list for those slots to be rebound to the copied bones. A
// sprite's copy takes its sprite part.
scene::EntityRecord* CopyMeshGeometry(MeshEntity& source, bool mapped) {
    if (source.meshData == nullptr) return nullptr;
    MeshEntity* copy = NewMeshEntity();
    if (copy == nullptr) return nullptr;
    if (!mapped) {
        if (ShareMeshDataWithCopy(*copy, source)) return copy;
        DestroyMeshEnt(*copy);
        return nullptr;
    }
    MeshData* mesh = CloneMeshDataForEnt(*source.meshData, *copy);
    if (mesh == nullptr) {
        DestroyMeshEnt(*copy);
        return nullptr;
    }
    for (std::uint32_t i = 0; i < mesh->surfaceCount; ++i) {
        if (MeshSurfaceAt(*mesh, i)->boundBoneCount != 0) {
            AppendListNode(BoneRemapMeshes(), copy->boneRemapLink, copy);
            break;
        }
    }
    return copy;
}

scene::EntityRecord* CopyMeshKind(MeshEntity& source, bool mapped) {
    scene::EntityRecord* copy = CopyMeshGeometry(source, mapped);
    if (copy != nullptr && source.meshData->kind == kMeshKindSprite) CopySpriteState(*AsMesh(copy), source);
    return copy;
}

// A light takes the flags, the device parameters and the range, and links every surface that
// links the source, in the order they linked it (a surface that holds all the lights it can takes
// no more).
scene::EntityRecord* CopyLightKind(scene::LightRecord& source) {
    scene::LightRecord* copy = scene::CreateLight(source.Params().type, nullptr);
    if (copy == nullptr) return nullptr;
    copy->lightFlags = source.lightFlags;
    copy->Params() = source.Params();
    copy->range = source.range;
    for (auto* n = source.litSurfaces.first; n != nullptr; n = n->next) LinkSurfaceLight(*n->owner->surface, copy);
    return copy;
}

// A camera takes its projection, range, zoom, aspect, fog and effects; its projection scale is not
// among them, so the copy keeps a new camera's.
scene::EntityRecord* CopyCameraKind(scene::CameraRecord& source) {
    scene::CameraRecord* copy = scene::CreateCamera(nullptr);
    if (copy != nullptr) scene::CopyCameraSettings(*copy, source);
    return copy;
}

scene::EntityRecord* CopyListenerKind(const scene::ListenerRecord& source) {
    scene::ListenerRecord* copy = scene::CreateListener(nullptr);
    if (copy == nullptr) return nullptr;
    copy->leftGain = source.leftGain;
    copy->rightGain = source.rightGain;
    return copy;
}

scene::EntityRecord* MakeKindCopy(scene::EntityRecord& source, bool mapped) {
    switch (source.kind) {
        case scene::kKindPivot:
            return scene::CreatePivot(nullptr);
        case scene::kKindMesh:
            return CopyMeshKind(*AsMesh(&source), mapped);
        case scene::kKindBone:
            // The surfaces bound to the source bone stay with it.
            return scene::CreateBone(nullptr);
        case scene::kKindCamera:
            return CopyCameraKind(*scene::AsCamera(&source));
        case scene::kKindLight:
            return CopyLightKind(*scene::AsLight(&source));
        case scene::kKindSound:
            return scene::CopySoundEnt(*scene::AsSound(&source));
        case scene::kKindListener:
            return CopyListenerKind(*scene::AsListener(&source));
        default:
            return nullptr;
    }
}

}  // namespace

scene::EntityRecord* NewKindCopy(scene::EntityRecord& source, bool mapped) {
    scene::EntityRecord* copy = MakeKindCopy(source, mapped);
    // The kinds' creators show what they make; a copy starts hidden, as a new record does, until it
    // takes the source's visibility. A light's hook would leave the node of a local light alone.
    if (copy != nullptr) scene::SetNodeVisible(*copy, false);
    return copy;
}

}  // namespace orv::geometry
