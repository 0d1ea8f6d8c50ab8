/*
 * Deletes drawing objects and moves clip regions between region handles and device contexts.
 * Region records live in the shared state under its mutex, while canvas objects and clips are
 * reached through the canvas functions.
 */
#include "platform/win/painting/gdi_objects.h"

#include <mutex>

#include "platform/gdi/internal/canvas_state.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/region_internal.h"
#include "platform/win/system/last_error.h"

namespace orv::platform::win {

BOOL DeleteObject(HGDIOBJ object) {
    internal::State& state = internal::TheState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        const auto region = static_cast<HRGN>(object);
        // A handle found among the regions is settled here and is not tried as a canvas object,
        // even when deletion is refused.
        if (state.regions.count(region) != 0) {
            if (internal::FindProgramRegion(state, region) == nullptr) return 0;
            state.regions.erase(region);
            return 1;
        }
    }
    if (internal::DeleteCanvasObject(object)) return 1;
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

int SelectClipRgn(HDC dc, HRGN region) {
    std::optional<internal::RectList> clip;
    if (region != nullptr) {
        internal::State& state = internal::TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        internal::Region* record = internal::FindProgramRegion(state, region);
        if (record == nullptr) return ERROR;
        // Copies the rectangles, so changing or deleting the region later leaves the clip as it
        // is. An unset optional means no clip, unlike an empty list, which is a clip with no area.
        clip = record->rects;
    }
    if (!internal::SetDcClip(dc, clip)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    return !clip ? SIMPLEREGION : internal::RegionKind(*clip);
}

int GetClipRgn(HDC dc, HRGN region) {
    std::optional<internal::RectList> clip;
    if (!internal::GetDcClip(dc, &clip)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    // Without a clip, `region` is neither looked up nor changed.
    if (!clip) return 0;
    internal::State& state = internal::TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    internal::Region* record = internal::FindProgramRegion(state, region);
    if (record == nullptr) return -1;
    record->rects = *clip;
    return 1;
}

}  // namespace orv::platform::win
