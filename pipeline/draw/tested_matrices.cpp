#include "pipeline/draw/tested_matrices.h"

#include "geometry/meshes/mesh_entity.h"
#include "scene/entities/entity_record.h"
#include "scene/tweening/render_matrix.h"
#include "scene/tweening/render_space.h"

namespace orv::pipeline {
namespace {

// The queueing being filled and drawn, while `g_open`; 0 marks a mesh with no note.
std::uint32_t g_queueing = 1;
bool g_open = false;

// Without a body nothing but the main thread's own steps changes what the matrix is built from.
bool WithoutBody(const scene::EntityRecord& entity) {
    return entity.body.motionState == nullptr && entity.physicsBuffer.valid[0].load(std::memory_order_acquire) == 0 &&
           entity.physicsBuffer.valid[1].load(std::memory_order_acquire) == 0;
}

}  // namespace

void BeginTestedMatrices() {
    if (++g_queueing == 0) g_queueing = 1;
    g_open = true;
}

void EndTestedMatrices() {
    if (++g_queueing == 0) g_queueing = 1;
    g_open = false;
}

const render::Matrix4x4& RefreshTestedRenderMatrix(scene::EntityRecord& entity) {
    const scene::RenderSpace& space = scene::RenderSpaceState();
    // A matrix of an earlier step is built afresh; one of this step is at most carried over.
    const bool built = entity.renderStepStamp != space.step;
    const render::Matrix4x4& matrix = scene::ComputeEntRenderMatrix(entity);
    // A child's build takes its parent's matrix as it stands, which may have been carried over.
    geometry::MeshEntity* mesh = g_open && built && entity.Parent() == nullptr ? geometry::AsMesh(&entity) : nullptr;
    if (mesh != nullptr && WithoutBody(entity)) {
        mesh->testedMatrix.queueing = g_queueing;
        mesh->testedMatrix.space = space.index;
        mesh->testedMatrix.changes = scene::EntCullChanges();
    }
    return matrix;
}

bool TestedRenderMatrixHolds(scene::EntityRecord& entity) {
    if (!g_open) return false;
    const geometry::MeshEntity* mesh = geometry::AsMesh(&entity);
    if (mesh == nullptr || mesh->testedMatrix.queueing != g_queueing) return false;
    const scene::RenderSpace& space = scene::RenderSpaceState();
    return mesh->testedMatrix.space == space.index && entity.renderSpaceIndex == space.index &&
           entity.renderStepStamp == space.step && mesh->testedMatrix.changes == scene::EntCullChanges() &&
           WithoutBody(entity);
}

}  // namespace orv::pipeline
