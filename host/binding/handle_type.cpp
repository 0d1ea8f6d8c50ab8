/*
 * Expands the handle-type list into report names, looked up by tag.
 */
#include "host/binding/handle_type.h"

namespace orv::host {

// `tag` is dropped here, so the list must run in tag order from 1, without gaps.
const char* const kHandleTypeNames[kHandleTypeCount] = {
#define HANDLE_TYPE(tag, id, name) name,
#include "host/binding/handle_types.def"
#undef HANDLE_TYPE
};

const char* HandleTypeName(HandleType type) {
    auto tag = static_cast<std::int32_t>(type);
    return tag >= 1 && tag <= kHandleTypeCount ? kHandleTypeNames[tag - 1] : nullptr;
}

}  // namespace orv::host
