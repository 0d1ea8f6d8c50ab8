/*
 * Rewrites the two vertex blending fields of a caps record in place, the matrix count first,
 * because a count below 4 also clears the index limit tested afterwards.
 */
#include "render/d3d9/device/caps_adjustment.h"

namespace orv::render::d3d9 {

void AdjustDeviceCaps(DeviceCapsRecord& caps, bool systemHasLocaleInfoEx) {
    if (caps.maxVertexBlendMatrices >= 4) {
        caps.maxVertexBlendMatrices = 3;
    } else {
        caps.maxVertexBlendMatrices = 0;
        caps.maxVertexBlendMatrixIndex = 0;
    }
    if (caps.maxVertexBlendMatrixIndex != 0) {
        const std::uint32_t limit = (caps.maxVertexBlendMatrixIndex - 1) / 2;
        // A limit of 7 gives 3 and survives on older systems; 6 gives 2 and becomes 0.
        caps.maxVertexBlendMatrixIndex = (limit < 3 || systemHasLocaleInfoEx) ? 0 : limit;
    }
}

}  // namespace orv::render::d3d9
