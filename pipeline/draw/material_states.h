#pragma once
// The fixed-function states of a surface's brush: blending and alpha test, the texture stages and
// samplers of its layers (a render texture a layer uses joins the on-demand queue; one that is the
// colour target being drawn into is bound as none), colour writes, culling, fill and shade modes,
// fog (the camera's, with the brush's overrides), depth, material colour sources, specular, local
// viewer, lighting and the material. Every state goes into the render-state cache as a pending
// value; the material is sent at once when it differs from the cache's.
#include "geometry/meshes/surface_record.h"
#include "render/core/render_state_cache.h"
#include "scene/view/camera_record.h"

namespace orv::pipeline {

// Writes the states of the surface's brush into the cache for the camera (null: no camera) and the
// projection; returns whether the states use alpha blending.
bool ApplyMaterialStates(render::core::RenderStateCache& cache, const geometry::SurfaceRecord& surface,
                         const scene::CameraRecord* camera, const render::Matrix4x4& projection);

}  // namespace orv::pipeline
