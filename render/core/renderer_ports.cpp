#include "render/core/renderer_ports.h"

#include "render/math/matrix_ops.h"

namespace orv::render::core {

namespace {
RendererPorts g_ports;
}  // namespace

Matrix4x4 IdentityRenderMatrix() {
    Matrix4x4 matrix{};
    Mat4Identity(matrix);
    return matrix;
}

const RendererPorts& GetRendererPorts() { return g_ports; }
void SetRendererPorts(const RendererPorts& ports) { g_ports = ports; }

}  // namespace orv::render::core
