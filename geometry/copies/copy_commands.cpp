// The entity copy commands: the master copy flags, CopyEnt and CopyMesh. Entity handles have been
// checked by the validating entries.
#include "gen/commands/entity_copies.h"
#include "geometry/copies/entity_copy.h"
#include "scene/command_args.h"
#include "scene/scene_state.h"

namespace orv::cmd {

using scene::args::Ent;
using scene::args::Truth;

void SetMasterEntCopyFlags(std::int32_t flags) { scene::Scene().masterCopyFlags = static_cast<std::uint32_t>(flags); }
std::int32_t GetMasterEntCopyFlags() { return static_cast<std::int32_t>(scene::Scene().masterCopyFlags); }

std::uintptr_t CopyEnt(std::uintptr_t entity, std::int32_t recursive) {
    return ToHandle(geometry::CloneEnt(Ent(entity), Truth(recursive)));
}
std::uintptr_t CopyMesh(std::uintptr_t entity, std::int32_t recursive) {
    return ToHandle(geometry::CloneEntWithMap(Ent(entity), Truth(recursive)));
}

}  // namespace orv::cmd
