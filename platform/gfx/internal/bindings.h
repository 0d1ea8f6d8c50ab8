#pragma once
// Internal to platform/gfx; the context must be current.
namespace orv::platform::gfx::internal {

// Called by the destructors of programs, vertex layouts and framebuffers: when the object is bound
// for drawing it is unbound, so that no draw uses it after it is gone.
void ForgetBound(const void* object);

}  // namespace orv::platform::gfx::internal
