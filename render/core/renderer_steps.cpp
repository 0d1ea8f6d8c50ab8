/*
 * Holds the pointer through which the core reaches its renderer steps; a built-in fallback object
 * keeps it from ever being null.
 */
#include "render/core/renderer_steps.h"

#include "render/math/matrix_ops.h"

namespace orv::render::core {

namespace {
RendererSteps g_fallbacks;
RendererSteps* g_installed = &g_fallbacks;

Matrix4x4 Identity() {
    Matrix4x4 matrix{};
    Mat4Identity(matrix);
    return matrix;
}
}  // namespace

Matrix4x4 RendererSteps::LightRenderMatrix(const CacheLight&) { return Identity(); }
Matrix4x4 RendererSteps::EntityRenderMatrix(void*) { return Identity(); }
Matrix4x4 RendererSteps::CurrentProjection() { return Identity(); }

RendererSteps& Renderer() { return *g_installed; }
// Only the pointer is kept, so install null before destroying the steps object.
void SetRendererSteps(RendererSteps* steps) { g_installed = steps != nullptr ? steps : &g_fallbacks; }

}  // namespace orv::render::core
