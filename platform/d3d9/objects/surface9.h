#pragma once
// Surfaces: one level of a texture, a swap chain's back buffer, or a depth-stencil surface of its
// own. A surface that is part of a texture or swap chain passes its references to that container
// (holding the surface holds the container).
#include <memory>

#include "platform/d3d9/objects/unknown9.h"
#include "platform/d3d9/types/device_records.h"
#include "platform/d3d9/types/result_codes.h"
#include "platform/gfx/textures.h"

namespace orv::platform::d3d9 {

class Surface9 final : public Resource9 {
 public:
    // Part of `container`: draws into `level` of `texture`, which the container owns.
    Surface9(Device9* device, Unknown9* container, const gfx::Texture* texture, int level, const SurfaceDesc9& desc);
    // A depth-stencil surface of its own, owning its texture.
    Surface9(Device9* device, std::unique_ptr<gfx::Texture> texture, const SurfaceDesc9& desc);

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(SurfaceDesc9* desc) const;

    // For the device.
    const SurfaceDesc9& desc() const { return desc_; }
    const gfx::Texture* texture() const { return texture_; }
    int level() const { return level_; }
    // References held through this surface (not its container's own).
    std::uint32_t outsideReferences() const { return outside_.load(); }

 private:
    ~Surface9() override = default;
    void Orphan() override;

    Unknown9* container_ = nullptr;
    std::unique_ptr<gfx::Texture> owned_;
    const gfx::Texture* texture_ = nullptr;
    int level_ = 0;
    SurfaceDesc9 desc_;
    std::atomic<std::uint32_t> outside_{0};
    friend class Device9;
    friend class Texture9;
    friend class SwapChain9;
};

}  // namespace orv::platform::d3d9
