// The scene optimisation command.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/grid.h"
#include "geometry/grid/optimize_mesh.h"

namespace orv::cmd {

void OptimizeMeshForScene(std::uintptr_t entity, std::int32_t divisions, std::uintptr_t camera,
                          std::int32_t recursive) {
    // The entity is dereferenced at once, so its handle must name an entity; the camera stays a
    // pointer because null selects the default viewport's camera.
    geometry::OptimizeMeshTree(*FromHandle<scene::EntityRecord>(entity), divisions,
                               FromHandle<scene::CameraRecord>(camera), recursive);
}

}  // namespace orv::cmd
