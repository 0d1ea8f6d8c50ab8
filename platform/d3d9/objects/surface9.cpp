/*
 * Implements surfaces in two forms, told apart by container_: a view of one level of a texture
 * held elsewhere, and a depth-stencil surface that owns its texture. A view passes its reference
 * counting on to the container and tracks its own share in outside_, while the other form counts
 * for itself. LockRect reads pixels into a private copy and UnlockRect writes that copy back, so
 * edits reach the texture only at unlock.
 */
#include "platform/d3d9/objects/surface9.h"

namespace orv::platform::d3d9 {

Surface9::Surface9(Device9* device, Unknown9* container, gfx::Texture* texture, int level, const SurfaceDesc9& desc)
    : Resource9(device, ObjectKind::kPartOfAnother, desc.Pool),
      container_(container),
      texture_(texture),
      level_(level),
      desc_(desc) {}

// Members are initialised in the order the class declares them, so owned_ must be declared ahead
// of texture_ for owned_.get() to see the moved texture.
Surface9::Surface9(Device9* device, std::unique_ptr<gfx::Texture> texture, const SurfaceDesc9& desc)
    : Resource9(device, ObjectKind::kDepthStencilSurface, desc.Pool),
      owned_(std::move(texture)),
      texture_(owned_.get()),
      desc_(desc) {}

std::uint32_t Surface9::AddRef() {
    if (container_ == nullptr) return Unknown9::AddRef();
    // outside_ counts only references taken through this surface; the value returned is the
    // container's count.
    ++outside_;
    return container_->AddRef();
}

std::uint32_t Surface9::Release() {
    if (container_ == nullptr) return Unknown9::Release();
    std::uint32_t now = outside_.load();
    // More releases than references taken through the surface are the caller's fault: ignored, so
    // that they cannot free the container under its own references.
    do {
        // A failed exchange reloads now, so zero is tested again on each pass. If two threads
        // release the last reference, one moves 1 to 0 and the other returns here without touching
        // the container.
        if (now == 0) return 0;
    } while (!outside_.compare_exchange_weak(now, now - 1));
    return container_->Release();
}

HRESULT Surface9::GetDesc(SurfaceDesc9* desc) const {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

HRESULT Surface9::LockRect(LockedRect9* locked, const Rect9* rect, std::uint32_t flags) {
    if (locked == nullptr || locked_ || texture_ == nullptr || device() == nullptr) return D3DERR_INVALIDCALL;
    // Both accepted formats take four bytes per pixel, which the pitch below depends on.
    if (desc_.Format != D3DFMT_A8R8G8B8 && desc_.Format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
    if (kind() == ObjectKind::kDepthStencilSurface || (desc_.Usage & D3DUSAGE_DEPTHSTENCIL) != 0)
        return D3DERR_INVALIDCALL;
    const auto width = static_cast<std::int64_t>(desc_.Width);
    const auto height = static_cast<std::int64_t>(desc_.Height);
    Rect9 area = {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    if (rect != nullptr) area = *rect;
    // x2 and y2 are exclusive: on a 64x64 surface {0, 0, 64, 64} passes, while {10, 10, 10, 20} is
    // empty and refused.
    if (area.x1 < 0 || area.y1 < 0 || area.x1 >= area.x2 || area.y1 >= area.y2 || area.x2 > width || area.y2 > height)
        return D3DERR_INVALIDCALL;
    gfx::TextureRegion region;
    region.level = level_;
    region.x = area.x1;
    region.y = area.y1;
    region.width = area.x2 - area.x1;
    region.height = area.y2 - area.y1;
    // locked_ is set only after this read succeeds, so a failure leaves the surface unlocked.
    if (!texture_->Read(region, &lockedPixels_)) return D3DERR_INVALIDCALL;
    locked_ = true;
    lockedReadOnly_ = (flags & D3DLOCK_READONLY) != 0;
    lockedRegion_ = region;
    // The copy holds just the locked rectangle, so the pitch follows its width: 16 pixels give 64
    // bytes, however wide the surface is.
    locked->Pitch = region.width * 4;
    locked->pBits = lockedPixels_.data();
    return D3D_OK;
}

HRESULT Surface9::UnlockRect() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    bool written = true;
    // If the texture went away during the lock, the edits are dropped and the call still returns
    // D3D_OK.
    if (!lockedReadOnly_ && texture_ != nullptr) written = texture_->Write(lockedRegion_, lockedPixels_.data());
    lockedPixels_.clear();
    // clear() alone keeps the capacity; this asks for the memory back. The pBits pointer from
    // LockRect must not be used any more.
    lockedPixels_.shrink_to_fit();
    return written ? D3D_OK : D3DERR_INVALIDCALL;
}

void Surface9::Orphan() {
    owned_.reset();
    texture_ = nullptr;
}

}  // namespace orv::platform::d3d9
