#pragma once
// OpenGL's error flags around calls that allocate or validate. Internal to platform/gfx; the
// context must be current.
namespace orv::platform::gfx::internal {

// Clears every pending error flag, so that the next check sees only what follows.
void ClearGlErrors();
// True when OpenGL raised an error since the last check (all pending flags are cleared).
bool GlFailed();

}  // namespace orv::platform::gfx::internal
