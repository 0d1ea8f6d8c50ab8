#pragma once
// How the entity and world commands read their arguments: handles the validating entry accepted,
// truth values on their low byte, vectors from three floats or an address.
#include <cstdint>

#include "base/handles.h"
#include "render/math/program_memory.h"
#include "scene/entities/entity_record.h"
#include "scene/worlds/world_record.h"

namespace orv::scene::args {

inline EntityRecord& Ent(std::uintptr_t handle) { return *FromHandle<EntityRecord>(handle); }
inline EntityRecord* EntOrNull(std::uintptr_t handle) { return FromHandle<EntityRecord>(handle); }
inline WorldRecord& World(std::uintptr_t handle) { return *FromHandle<WorldRecord>(handle); }

// Truth values are tested on their low byte.
inline bool Truth(std::int32_t value) { return (value & 0xFF) != 0; }
inline std::int32_t Answer(bool value) { return value ? 1 : 0; }

inline Vector3 Vec(const float* at) { return render::ReadProgramValue<Vector3>(at); }
inline EulerAngles Angles(const float* at) { return render::ReadProgramValue<EulerAngles>(at); }

inline void Write3(float* x, float* y, float* z, Vector3 v) { render::FloatRefs{x, y, z}.Write(v); }
inline void Write3(float* x, float* y, float* z, EulerAngles a) { render::FloatRefs{x, y, z}.Write(a); }

}  // namespace orv::scene::args
