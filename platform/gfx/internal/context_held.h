#pragma once
// Internal to platform/gfx.
namespace orv::platform::gfx::internal {

// Whether the calling thread holds the context current, whether or not a test fault is set. Objects
// are released through it (inside a CurrentContext), so that a fault set during their life does not
// leak them.
bool ContextHeld();

}  // namespace orv::platform::gfx::internal
