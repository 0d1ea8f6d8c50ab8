#pragma once
// The engine's side of the frame benchmarks: the squares most of them draw, a window frame as the
// rendering main-loop step draws it (through the render frame step), and the wait for the GPU. The
// engine is started by bench/support/engine_start.h.

#include <cstdint>
#include <vector>

#include "render/interfaces/engine_vertex.h"
#include "render/math/matrix_ops.h"

namespace orv::platform::d3d9 {
class Query9;
}
namespace orv::geometry {
struct MeshEntity;
struct ShaderHandle;
struct SurfaceRecord;
}  // namespace orv::geometry

namespace orv::bench {

// A square `side` wide facing the camera (normal -z), clockwise as seen from it, white, with
// texture coordinates from (0, 0) at its top left.
std::vector<render::EngineVertex> SquareVertices(float side);
inline constexpr std::uint16_t kSquareIndices[6] = {0, 1, 2, 0, 2, 3};

// Where square i of a 40 x 25 grid stands: 1 apart, centred on the axis of a camera at the origin.
void SquareGridAt(int i, float& x, float& y);
// The world matrix of square i of the grid at `depth` in front of the camera.
render::Matrix4x4 SquareGridWorld(int i, float depth);

// A mesh entity of one surface holding the square, drawn through `shader` when one is given; the
// surface in *made when asked.
geometry::MeshEntity* MakeSquareMesh(float side, geometry::ShaderHandle* shader = nullptr,
                                     geometry::SurfaceRecord** made = nullptr);

// An event query on the engine's Direct3D 9 device, for the end of a frame.
class DeviceFence {
 public:
    DeviceFence();
    ~DeviceFence();
    DeviceFence(const DeviceFence&) = delete;
    DeviceFence& operator=(const DeviceFence&) = delete;

    bool ok() const { return query_ != nullptr; }
    // Issues the query and polls it, flushing, until the GPU has done what came before it. The
    // caller holds the context.
    void Wait();

 private:
    platform::d3d9::Query9* query_ = nullptr;
};

// One rendering main-loop step's part of a frame: the render space stepped and begun, the render
// frame step (the tick and the tween fraction on the engine clock, the device check, the window
// walk of every DX window), the history freed; then the GPU waited for. SettleScene comes first.
void DrawWindowFrame(DeviceFence& fence);

// What the main-loop step does before it draws: the surfaces' and meshes' boxes brought up to date
// and the entities' deferred updates. And the tick in which the entities were placed is over, so
// that each frame draws them where they stand, not on their way from where they were made; the
// frames after it draw at the tween fraction the frame step takes from the clock, with frame drop
// off so that every step draws.
void SettleScene();

}  // namespace orv::bench
