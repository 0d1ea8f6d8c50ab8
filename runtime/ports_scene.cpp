// The ports of the scene: what the entities ask of cameras, lights, bones, meshes and playback;
// what tracks and playback ask of playback and meshes; what lights, the view queries and bones ask
// of surfaces and meshes; what cameras and viewports ask of render textures; and the physics wiring:
// rigid bodies and their thread, the physics part of an entity copy, and what mesh shapes,
// constraints, character sweeps, rays and contacts ask of the bodies and the executor.
#include <functional>

#include "geometry/copies/entity_copy.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/shadow_caster.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/textures/render_textures.h"
#include "host/app/loop/physics_glue.h"
#include "physics/characters/sweep_pass.h"
#include "physics/contacts/contact_hook.h"
#include "physics/core/executor_ports.h"
#include "physics/engine/physics_scene_ports.h"
#include "physics/engine/physics_thread.h"
#include "physics/joints/entity_constraints.h"
#include "physics/joints/ports/constraint_ports.h"
#include "physics/meshes/mesh_collision_data.h"
#include "physics/properties/entity_physics_copy.h"
#include "physics/rays/ray_queries.h"
#include "runtime/port_wiring.h"
#include "scene/bones/bone_kinds.h"
#include "scene/bones/bone_ports.h"
#include "scene/bounds/bounds_ports.h"
#include "scene/playback/anim_playback.h"
#include "scene/playback/playback_ports.h"
#include "scene/scene_ports.h"
#include "scene/sound3d/sound3d_ports.h"
#include "scene/sound3d/sound_entity.h"
#include "scene/tracks/track_ports.h"
#include "scene/tweening/render_matrix.h"
#include "scene/view/light_record.h"
#include "scene/view/view_kinds.h"
#include "scene/view/view_ports.h"
#include "scene/view/view_queries.h"
#include "services/sound/objects/sound_ports.h"

namespace orv::runtime {

void FillScenePorts() {
    scene::ScenePorts entities;
    entities.createDefaultLight = &scene::CreateDefaultLightEntity;
    entities.setLightWorld = &scene::SetDefaultLightWorld;
    entities.entityRegrouped = &geometry::RegroupShadowCasters;
    // Cameras and lights, bones and listeners, 3D sounds and meshes destroy their own kinds.
    entities.destroyKindEntity = [](scene::EntityRecord& entity) {
        return scene::DestroyViewKindEntity(entity) || scene::DestroyBoneKindEntity(entity) ||
               scene::DestroySoundKindEntity(entity) || geometry::DestroyMeshKindEntity(entity);
    };
    entities.releaseEntTracks = &scene::ReleaseEntTracks;
    entities.releaseEntTweenSteps = &scene::ReleaseEntTweenSteps;
    // Rigid bodies: the physics locks, bodies, pushes, shared objects, worlds and thread.
    physics::FillPhysicsScenePorts(entities);
    entities.startPhysicsThread = [] { return physics::StartPhysicsThread(&host::PhysicsThreadMain); };
    // The physics part of an entity copy.
    physics::FillPhysicsCopyPort(entities);
    // Mesh shapes, constraints and character sweeps join the body code; mesh shapes, rays, the
    // constraint passes, the contact hook and the sweep pass join the executor.
    physics::MeshShapePorts meshShapes;
    physics::FillMeshShapeBodyPorts(meshShapes);
    physics::SetMeshShapePorts(meshShapes);
    physics::ConstraintPorts constraints;
    physics::FillConstraintPorts(constraints);
    physics::SetConstraintPorts(constraints);
    physics::CharacterPorts characters;
    physics::FillCharacterPorts(characters);
    physics::SetCharacterPorts(characters);
    physics::ExecutorPorts executor;
    physics::FillMeshShapeExecutorPorts(executor);
    physics::FillRayExecutorPorts(executor);
    physics::FillConstraintExecutorPorts(executor);
    physics::FillContactExecutorPorts(executor);
    physics::FillCharacterExecutorPorts(executor);
    physics::SetExecutorPorts(executor);
    scene::SetScenePorts(entities);

    scene::TrackPorts tracks;
    tracks.detachEntityLink = &scene::DetachTrackEntityLink;
    scene::SetTrackPorts(tracks);

    // Playback passes its operations on a mesh to every instance of the mesh's geometry.
    scene::PlaybackPorts playback;
    playback.firstInstance = [](scene::EntityRecord& mesh) -> scene::EntityRecord* {
        const geometry::MeshEntity* entity = geometry::AsMesh(&mesh);
        const auto* first =
            entity != nullptr && entity->meshData != nullptr ? entity->meshData->instances.first : nullptr;
        return first != nullptr ? first->owner : &mesh;
    };
    playback.forEachOtherInstance = [](scene::EntityRecord& first,
                                       const std::function<void(scene::EntityRecord&)>& visit) {
        geometry::MeshEntity* entity = geometry::AsMesh(&first);
        if (entity == nullptr) return;
        geometry::ForEachMeshInstance(*entity, [&](geometry::MeshEntity& instance) {
            if (&instance != &first) visit(instance);
        });
    };
    scene::SetPlaybackPorts(playback);

    // A light that goes takes itself out of every surface that links it.
    scene::LightPorts lights;
    lights.unlinkSurfaceLight = [](geometry::SurfaceRecord& surface, scene::LightRecord& light) {
        geometry::UnlinkSurfaceLight(surface, &light);
    };
    scene::SetLightPorts(lights);

    // The view query's mesh boxes: the pending surface and mesh bounds flushed, and a mesh's own box
    // brought up to date from its surfaces.
    scene::ViewQueryPorts viewQueries;
    viewQueries.flushPendingUpdates = [] {
        geometry::DrainChangedSurfaces();
        geometry::DrainDirtyMeshBounds();
    };
    viewQueries.meshBox = [](scene::EntityRecord& entity, scene::ViewBox& out) {
        geometry::MeshEntity* mesh = geometry::AsMesh(&entity);
        if (mesh == nullptr || mesh->meshData == nullptr || mesh->meshData->surfaceCount == 0) return false;
        geometry::RefreshMeshBounding(*mesh->meshData);
        const geometry::MeshBox& box = mesh->meshData->box;
        if (!box.valid) return false;
        out = {{box.low[0], box.low[1], box.low[2]}, {box.high[0], box.high[1], box.high[2]}};
        return true;
    };
    scene::SetViewQueryPorts(viewQueries);

    // Render textures keep the lists that bind cameras and viewports to them.
    scene::RenderTexturePorts renderTextures;
    renderTextures.unbindCameraTextures = &geometry::UnbindCameraRenderTextures;
    renderTextures.leaveRenderTexture = &geometry::ViewportLeavesRenderTexture;
    scene::SetRenderTexturePorts(renderTextures);

    // The deferred updates' own boxes: a mesh's is its mesh data's box, a 3D sound's its range box;
    // their flush is the main-loop step's two bounds passes.
    scene::BoundsPorts bounds;
    bounds.ownBox = [](const scene::EntityRecord& entity, int set, scene::BoundingBoxRecord& out) {
        if (set == scene::kSetSound) return scene::SoundEntOwnRangeBox(entity, out);
        if (set != scene::kSetMesh || entity.kind != scene::kKindMesh) return false;
        const geometry::MeshBox* box = static_cast<const geometry::MeshEntity&>(entity).box;
        if (box == nullptr || !box->valid) return false;
        out.valid = 1;
        out.cornersValid = 0;
        out.low = {box->low[0], box->low[1], box->low[2]};
        out.high = {box->high[0], box->high[1], box->high[2]};
        return true;
    };
    bounds.flushGeometryBounds = [] {
        geometry::DrainChangedSurfaces();
        geometry::DrainDirtyMeshBounds();
    };
    scene::SetBoundsPorts(bounds);

    // A surface's bone slots sit in their bones' lists: a destroyed bone unbinds them, a moved one
    // marks the surfaces skinned on the processor.
    scene::BonePorts bones;
    bones.unbindSurfaceSlot = &geometry::UnbindBoneLink;
    bones.markSurfaceForReskin = &geometry::MarkSurfaceForReskin;
    scene::SetBonePorts(bones);

    // EmitSound3D copies through the entity copy; a 3D sound's object destroyed through the sound
    // commands destroys the entity that owns it.
    scene::Sound3DPorts sounds3d;
    sounds3d.cloneEnt = &geometry::CloneEnt;
    scene::SetSound3DPorts(sounds3d);
    services::sound::SoundPorts soundObjects;
    soundObjects.destroyOwnerEntity = &scene::DestroySoundOwnerEntity;
    services::sound::SetSoundPorts(soundObjects);
}

}  // namespace orv::runtime
