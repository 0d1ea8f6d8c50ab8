#pragma once
// What the Direct3D 9 back-end reports of the device's vertex blending: the renderer blends at most
// 3 matrices, and indexed blending is offered only where the driver's palette is large enough and
// the system is older than Windows Vista.
#include "render/interfaces/device_caps.h"

namespace orv::render::d3d9 {

// Adjusts the device's own answer in place: a blend matrix count of at least 4 becomes 3, anything
// less 0 (and then no index limit either); a non-zero index limit n becomes (n - 1) / 2, or 0 when
// that is below 3 or when `systemHasLocaleInfoEx` (the system is Vista or later).
void AdjustDeviceCaps(DeviceCapsRecord& caps, bool systemHasLocaleInfoEx);

}  // namespace orv::render::d3d9
