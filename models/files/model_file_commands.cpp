// LoadEnt and LoadAnimEnt.
#include "base/handles.h"
#include "gen/commands/model_files.h"
#include "models/files/model_files.h"
#include "scene/entity_record.h"

namespace orv::cmd {

std::uintptr_t LoadEnt(const char* path, std::uintptr_t parent, std::int32_t flags) {
    return ToHandle(models::LoadEntFile(path, FromHandle<scene::EntityRecord>(parent), flags, false));
}

std::uintptr_t LoadAnimEnt(const char* path, std::uintptr_t parent, std::int32_t flags) {
    return ToHandle(models::LoadEntFile(path, FromHandle<scene::EntityRecord>(parent), flags, true));
}

}  // namespace orv::cmd
