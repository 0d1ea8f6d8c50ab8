#include "platform/d3d9/objects/surface9.h"

namespace orv::platform::d3d9 {

Surface9::Surface9(Device9* device, Unknown9* container, const gfx::Texture* texture, int level,
                   const SurfaceDesc9& desc)
    : Resource9(device, ObjectKind::kPartOfAnother, desc.Pool),
      container_(container),
      texture_(texture),
      level_(level),
      desc_(desc) {}

Surface9::Surface9(Device9* device, std::unique_ptr<gfx::Texture> texture, const SurfaceDesc9& desc)
    : Resource9(device, ObjectKind::kDepthStencilSurface, desc.Pool),
      owned_(std::move(texture)),
      texture_(owned_.get()),
      desc_(desc) {}

std::uint32_t Surface9::AddRef() {
    if (container_ == nullptr) return Unknown9::AddRef();
    ++outside_;
    return container_->AddRef();
}

std::uint32_t Surface9::Release() {
    if (container_ == nullptr) return Unknown9::Release();
    std::uint32_t now = outside_.load();
    // More releases than references taken through the surface are the caller's fault: ignored, so
    // that they cannot free the container under its own references.
    do {
        if (now == 0) return 0;
    } while (!outside_.compare_exchange_weak(now, now - 1));
    return container_->Release();
}

HRESULT Surface9::GetDesc(SurfaceDesc9* desc) const {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

void Surface9::Orphan() {
    owned_.reset();
    texture_ = nullptr;
}

}  // namespace orv::platform::d3d9
