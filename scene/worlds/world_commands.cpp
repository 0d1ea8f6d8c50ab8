// The world commands.
#include "gen/commands/scene.h"
#include "render/facade/windows/dx_window_record.h"
#include "scene/command_args.h"
#include "scene/graph/scene_graph.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

std::int32_t GetWorldCount() { return static_cast<std::int32_t>(WorldCount()); }

// A negative index is refused before the cast, which would turn -1 into 4294967295 and walk the
// whole list.
std::uintptr_t GetWorld(std::int32_t index) {
    return index < 0 ? 0 : ToHandle(GetWorldAt(static_cast<std::uint32_t>(index)));
}

std::uintptr_t GetCurrentWorld() { return ToHandle(CurrentWorld()); }

std::uintptr_t MakeWorld() {
    // As with CreateViewport, no world is made until a DX window exists.
    if (!render::facade::DxWindowsExist()) return 0;
    return ToHandle(InitWorld());
}

// The scene:: prefix is needed, since the plain name would find this command itself. The default
// world and companion worlds are left alone there.
void KillWorld(std::uintptr_t world) { scene::KillWorld(World(world)); }

void SetCurrentWorld(std::uintptr_t world) { scene::SetCurrentWorld(World(world)); }

// Counts top-level entities, not their children.
std::int32_t GetWorldEntCount(std::uintptr_t world) {
    return static_cast<std::int32_t>(World(world).root.topLevelCount);
}

std::uintptr_t GetWorldEnt(std::uintptr_t world, std::int32_t index) {
    return index < 0 ? 0 : ToHandle(GetWorldEntAt(World(world).root, static_cast<std::uint32_t>(index)));
}

// The value is the root's time scale, not an elapsed time.
float GetWorldTime(std::uintptr_t world) { return World(world).root.timeScale; }

void SetWorldTime(std::uintptr_t world, float time) { World(world).root.timeScale = time; }

}  // namespace orv::cmd
