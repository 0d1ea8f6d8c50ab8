// The cube: six planes of one unit lifted to y = 0.5 and turned into place. As one surface, faces 2
// to 6 are merged into the first and destroyed; a face the merge refuses (the combined triangles
// would pass 65,534, from 73 segments on) stays a surface of its own, so that no face is lost.
#include <array>

#include "geometry/editing/surface_editing.h"
#include "geometry/primitives/primitive_builders.h"
#include "geometry/primitives/primitive_surface.h"

namespace orv::geometry {
namespace {

// Pitch, yaw and roll of faces 1 to 6: top, bottom, then the four sides.
constexpr std::array<std::array<float, 3>, 6> kFaceTurns{{
    {0.0f, 0.0f, 0.0f},
    {180.0f, 0.0f, 0.0f},
    {-90.0f, 0.0f, 0.0f},
    {-90.0f, 90.0f, 0.0f},
    {-90.0f, 180.0f, 0.0f},
    {-90.0f, 270.0f, 0.0f},
}};

}  // namespace

SurfaceRecord* BuildCubeGeometry(MeshEntity* entity, std::int32_t segments, bool singleSurface) {
    if (entity == nullptr) return nullptr;
    std::array<SurfaceRecord*, 6> built{};
    const float lift[3] = {0.0f, 0.5f, 0.0f};
    for (std::size_t face = 0; face < kFaceTurns.size(); ++face) {
        SurfaceRecord* surface = BuildPlaneGeometry(entity, 1.0f, 1.0f, segments);
        bool ok = surface != nullptr;
        if (ok) {
            built[face] = surface;
            TranslateSurface(*surface, lift);
            if (face != 0) RotateSurfaceVertices(*surface, kFaceTurns[face].data());
            if (face != 0 && singleSurface) {
                SurfaceRecord& first = *built[0];
                const std::uint32_t before = first.vertexCount;
                ok = MergeSurfaceGeometry(first, surface);
                if (ok && first.vertexCount != before) {
                    DeleteSurfaceRecord(surface);
                    built[face] = nullptr;
                }
            }
        }
        if (!ok) {
            for (SurfaceRecord* made : built) DeleteSurfaceRecord(made);
            return nullptr;
        }
    }
    return built[0];
}

}  // namespace orv::geometry
