#pragma once
// The type tags of the engine's records, and the names that error reports give them.
#include <cstdint>

namespace orv::host {

// The type tag of every engine record. A handle is the record's address; a check for type t asks
// whether a live record of type t starts at that address (see live_records.h).
enum class HandleType : std::int32_t {
    None = 0,  // the tag of a released record
#define HANDLE_TYPE(tag, id, name) id = tag,
#include "host/binding/handle_types.def"
#undef HANDLE_TYPE
};

inline constexpr int kHandleTypeCount = 70;

// The names that error reports print between "Invalid " and " handle in function ", indexed by tag
// minus one.
extern const char* const kHandleTypeNames[kHandleTypeCount];

// The name of a tag, or null for a value outside 1 to 70.
const char* HandleTypeName(HandleType type);

}  // namespace orv::host
