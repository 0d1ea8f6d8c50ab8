#pragma once
// Internal to platform/gfx; the context must be current.
namespace orv::platform::gfx::internal {

// Called by the destructors of programs, vertex layouts, framebuffers and buffers: when the object
// is bound for drawing it is unbound, so that no draw uses it after it is gone (a buffer's uniform
// buffer bindings are only forgotten: deleting the buffer ends them).
void ForgetBound(const void* object);

}  // namespace orv::platform::gfx::internal
