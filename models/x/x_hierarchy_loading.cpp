// LoadAnimXModel: the frame hierarchy of a .x file as an entity tree under a new root mesh entity,
// with skins and sampled animation.
#include <cstring>
#include <new>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/shading/surface_normals.h"
#include "geometry/shading/vertex_weights.h"
#include "models/common/last_loaded_entity.h"
#include "models/common/model_limits.h"
#include "models/x/x_hierarchy_records.h"
#include "models/x/x_loading.h"
#include "models/x/x_model_folder.h"
#include "models/x/x_skinning.h"
#include "render/facade/device/facade_state.h"
#include "scene/bones/bone_record.h"
#include "scene/entities/entity_names.h"
#include "scene/entities/entity_record.h"
#include "scene/entities/entity_relink.h"
#include "scene/playback/anim_playback.h"
#include "scene/tracks/anim_track.h"
#include "scene/transforms/transform_commits.h"

namespace orv::models::x {
namespace {

using platform::d3dx9::XAnimationController;

render::Matrix4x4 AsMatrix(const d3d9::Matrix9& m) {
    render::Matrix4x4 out;
    std::memcpy(out.m, &m.m[0][0], sizeof out.m);
    return out;
}

// One animated load: what the model library handed back and what is built from it.
class AnimatedLoad {
 public:
    // The body runs before any member is destroyed, so the allocator is still there for
    // frameDestroy. Leftover sampler records release their sets after the controller has gone,
    // which works because each holds its own reference.
    ~AnimatedLoad() {
        // The frames go back through the allocator, then the controller; records no frame took go
        // with the sampler.
        if (frameRoot_ != nullptr) render::facade::Facade().d3dx.frameDestroy(frameRoot_, &allocator_);
        if (controller_ != nullptr) controller_->Release();
    }

    // The order matters: key times are collected before the tree takes them by name, and the whole
    // tree exists before any mesh is built, because a skin's bones may be frames that come later
    // in the hierarchy.
    bool Run(const char* path, geometry::MeshEntity& root) {
        render::facade::FacadeState& facade = render::facade::Facade();
        // Both functions are required up front, since a hierarchy loaded without frameDestroy
        // could not be given back.
        if (facade.d3dx.loadMeshHierarchyFromX == nullptr || facade.d3dx.frameDestroy == nullptr) return false;
        XAnimationController* controller = nullptr;
        const auto result = facade.d3dx.loadMeshHierarchyFromX(path, kXLoadOptions, facade.device, &allocator_, nullptr,
                                                               &frameRoot_, &controller);
        // Stored before the result is tested, so the destructor releases whatever the library
        // handed out even when the load failed.
        controller_ = controller;
        if (result != 0 || frameRoot_ == nullptr) return false;
        // Must precede the conversion: textures that are not found as named are looked up by bare
        // file name in the current folder.
        EnterModelFolder(path);
        if (!sampler_.Collect(controller_)) return false;
        if (!BuildFrameTree(static_cast<XFrameRecord*>(frameRoot_), root, 0)) return false;
        for (XFrameRecord* frame : meshFrames_)
            if (!BuildFrameMeshes(*frame)) return false;
        for (geometry::SurfaceRecord* surface : lists_.pendingNormalSurfaces)
            geometry::RecalculateSurfaceNormals(*surface, true, 60.0f);
        lists_.pendingNormalSurfaces.clear();
        return true;
    }

    const XAnimationSampler& Sampler() const { return sampler_; }

 private:
    // The frame and its siblings, depth first, as entities under `parent`.
    bool BuildFrameTree(XFrameRecord* frame, scene::EntityRecord& parent, std::uint32_t depth) {
        // Only child levels recurse and count towards the limit; siblings are walked by the loop,
        // so a wide hierarchy costs no stack.
        if (depth >= kMaxModelHierarchyDepth) return false;
        for (; frame != nullptr; frame = static_cast<XFrameRecord*>(frame->pFrameSibling)) {
            scene::EntityRecord* entity = nullptr;
            // The mesh test comes first, so a frame with a container becomes a mesh entity without
            // its name being tried against the pending bones.
            if (frame->pMeshContainer != nullptr) {
                frame->carriesMeshes = true;
                meshFrames_.push_back(frame);
                entity = geometry::CreateMesh(&parent);
            } else if (allocator_.ResolveBoneFrame(*frame)) {
                // The call that chose this branch has also entered the frame in the containers
                // that wait for it.
                entity = scene::CreateBone(&parent);
            } else {
                entity = scene::CreatePivot(&parent);
            }
            if (entity == nullptr) return false;
            scene::RenameEnt(*entity, frame->Name != nullptr ? frame->Name : "", false);
            frame->entity = entity;
            // The frame owns the record from here on, and it is freed with the frame when the load
            // ends.
            frame->animation = sampler_.Take(frame->Name);
            // This points into the frame itself, where the controller writes each pose, so
            // sampling sees new values without fetching the pointer again.
            float* matrix = &frame->TransformationMatrix.m[0][0];
            if (frame->animation != nullptr && !sampler_.BuildEntityTracks(*frame->animation, *entity, matrix))
                return false;
            // Sampling leaves the matrix at the last sampled pose, which the entity starts from.
            scene::SetEntTransformFromMatrix(*entity, AsMatrix(frame->TransformationMatrix), false);
            // Children go under the new entity, one level deeper, and are finished before the next
            // sibling starts.
            if (!BuildFrameTree(static_cast<XFrameRecord*>(frame->pFrameFirstChild), *entity, depth + 1)) return false;
        }
        return true;
    }

    // Every mesh container of the frame into the surfaces of its mesh entity, skins applied.
    bool BuildFrameMeshes(XFrameRecord& frame) {
        auto* mesh = geometry::AsMesh(frame.entity);
        if (mesh == nullptr) return false;
        bool skinned = false;
        // All containers in the chain add their surfaces to the same mesh entity.
        for (XMeshContainer* c = frame.pMeshContainer; c != nullptr; c = c->pNextMeshContainer) {
            auto& container = *static_cast<XMeshContainerRecord*>(c);
            // The `true` asks for the vertex maps that ApplyContainerSkin needs to get from the
            // skin's vertex numbers to surface vertices.
            if (!ConvertXMesh(*mesh, container.MeshData.pMesh, container.pMaterials, container.NumMaterials, true,
                              lists_))
                return false;
            // A skin is applied only if at least one bone found its frame and the conversion made
            // a surface.
            if (!container.boneFrames.empty() && !lists_.skinSurfaceMaps.empty()) {
                if (!ApplyContainerSkin(container, lists_.skinSurfaceMaps)) return false;
                skinned = true;
            }
            // The maps use this container's vertex numbers, so they must not reach the skin of the
            // next one.
            lists_.skinSurfaceMaps.clear();
        }
        if (mesh->meshData != nullptr) {
            // Runs once after the last container, over the surfaces of all of them, skinned or
            // not.
            for (std::uint32_t i = 0; i < mesh->meshData->surfaceCount; ++i) {
                geometry::SurfaceRecord* surface = geometry::MeshSurfaceAt(*mesh->meshData, i);
                if (surface == nullptr) continue;
                for (std::uint32_t v = 0; v < surface->vertexCount; ++v) geometry::ClampVertexWeights(*surface, v);
            }
        }
        // One skinned container is enough for the whole mesh to get the skinned box.
        if (skinned) SetSkinnedBoundingBox(*mesh);
        return true;
    }

    XLoaderAllocator allocator_;
    XFrame* frameRoot_ = nullptr;
    XAnimationController* controller_ = nullptr;
    XAnimationSampler sampler_;
    XConversionLists lists_;
    // Filled in tree order while the frames are visited, and worked through once the tree is
    // complete.
    std::vector<XFrameRecord*> meshFrames_;
};

// The root's own track, as long as the longest sampled one, so that the whole model plays as one.
void GiveRootTrack(scene::EntityRecord& root, const XAnimationSampler& sampler) {
    // A model without sampled frames gets no root track, and neither does a root that already has
    // one.
    if (sampler.FrameCount() <= 0 || scene::EntTrackLinkAt(root, 0) != nullptr) return;
    scene::AnimTrack* track = scene::CreateAnimTrack(static_cast<std::int32_t>(sampler.FrameCount()));
    // The model still counts as loaded without this track.
    if (track == nullptr) return;
    scene::AttachEntTrack(root, track, false);
    // The speed is the lowest among the animated entities, read after all of them were built.
    scene::UpdateEntAnimSpeed(root, sampler.Speed(), false);
    scene::UpdateEntAnimIgnore(root, true, false, false);
    scene::UpdateEntAnimAutoPause(root, true, false);
    scene::UpdateEntAnimPlayMode(root, 1, false);
}

}  // namespace

// The last loaded entity is set only on success; every earlier return leaves it as it was.
void LoadAnimXModel(const char* path, scene::EntityRecord* parent) {
    if (!render::facade::DeviceExists()) return;
    // The root starts without a parent and is moved under `parent` only after the load succeeded,
    // so a failed load does not touch the caller's tree.
    geometry::MeshEntity* root = geometry::CreateMesh(nullptr);
    if (root == nullptr) return;
    bool loaded = false;
    {
        // The inner scope ends the load, and with it the frames and the controller, before the
        // root is destroyed or published. GiveRootTrack sits inside it because it still reads the
        // sampler.
        AnimatedLoad load;
        try {
            loaded = load.Run(path, *root);
        } catch (const std::bad_alloc&) {
            loaded = false;
        }
        if (loaded) {
            scene::ReparentEnt(*root, parent, true);
            scene::ResetEntState(*root, true);
            GiveRootTrack(*root, load.Sampler());
        }
    }
    if (!loaded) {
        // Every entity made during the load was created below this root.
        geometry::DestroyMeshEnt(*root);
        return;
    }
    SetLastLoadedEntity(root);
}

}  // namespace orv::models::x
