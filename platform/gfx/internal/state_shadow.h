#pragma once
// The write masks and scissor that the last Apply calls of state.h set, so that a clear can open
// them and put them back. Internal to platform/gfx; the context must be current.
#include <optional>

#include "platform/gfx/targets.h"

namespace orv::platform::gfx::internal {

// Opens every colour, depth and stencil write mask and limits drawing to `rect` (or nothing).
void OpenWriteMasks(const std::optional<Rect>& rect);
// Puts back what the Apply calls of state.h last set.
void RestoreWriteMasks();

}  // namespace orv::platform::gfx::internal
