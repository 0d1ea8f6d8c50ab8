// The commands on entity names, kinds, draw order, the frustum-test switch and whether the entity
// was drawn in the last render.
#include "base/engine_memory.h"
#include "gen/commands/scene.h"
#include "scene/command_args.h"
#include "scene/entities/entity_names.h"
#include "scene/scene_state.h"
#include "scene/worlds/world_record.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

void SetEntOrder(std::uintptr_t entity, std::int32_t order) { Ent(entity).order = order; }
std::int32_t GetEntOrder(std::uintptr_t entity) { return Ent(entity).order; }

std::int32_t IsEntRendered(std::uintptr_t entity) {
    // The stamp must equal the current render frame number, so an entity stamped in an earlier
    // render answers no once that number has moved on.
    return Answer(Ent(entity).drawnStamp == Scene().renderFrameNumber);
}

void SetEntName(std::uintptr_t entity, const char* name, std::int32_t recursive) {
    RenameEnt(Ent(entity), name, Truth(recursive));
}

void SetEntFrustumTest(std::uintptr_t entity, std::int32_t on, std::int32_t recursive) {
    ApplyEntFrustumTest(Ent(entity), Truth(on), Truth(recursive));
}
// The flag records that the test is off, so the answer is inverted: a clear bit reports the test
// as on.
std::int32_t GetEntFrustumTest(std::uintptr_t entity) { return Answer((Ent(entity).flags & kEntFrustumTestOff) == 0); }

std::uintptr_t FindEnt(std::uintptr_t start, const char* name, std::int32_t recursive, std::int32_t caseSensitive,
                       std::uintptr_t world) {
    // Any nonzero caseSensitive counts as set, since it is compared with 0 here while recursive
    // goes through Truth.
    return ToHandle(
        FindEntByName(EntOrNull(start), name, Truth(recursive), caseSensitive != 0, FromHandle<WorldRecord>(world)));
}

std::int32_t GetEntKind(std::uintptr_t entity) { return Ent(entity).kind; }
void GetEntKindStr(char** result, std::uintptr_t entity) { *result = EntKindText(Ent(entity)); }
// The caller gets a copy made in engine memory, not the record's own pointer. An entity with no
// name yields null rather than an empty string.
void GetEntName(char** result, std::uintptr_t entity) {
    const char* name = Ent(entity).name;
    *result = name != nullptr ? CopyTextToEngineMemory(name) : nullptr;
}

}  // namespace orv::cmd
