/*
 * Deletes a region by erasing it from the shared table under the state's lock; a handle that
 * FindProgramRegion does not find returns 0 and erases nothing.
 */
#include "platform/win/gdi_objects.h"

#include <mutex>

#include "platform/win/internal/region_table.h"

namespace orv::platform::win {

BOOL DeleteObject(HGDIOBJ object) {
    internal::State& state = internal::TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto region = static_cast<HRGN>(object);
    if (internal::FindProgramRegion(state, region) == nullptr) return 0;
    state.regions.erase(region);
    return 1;
}

}  // namespace orv::platform::win
