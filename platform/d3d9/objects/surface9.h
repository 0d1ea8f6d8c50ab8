#pragma once
// Surfaces: one level of a texture, a swap chain's back buffer, or a depth-stencil surface of its
// own. A surface that is part of a texture or swap chain passes its references to that container
// (holding the surface holds the container).
//
// GetDesc, LockRect and UnlockRect are virtual, so that code which does not link the device (a
// plug-in handed a surface) reaches them through the object, as it would a COM interface.
#include <memory>
#include <vector>

#include "platform/d3d9/objects/unknown9.h"
#include "platform/d3d9/types/device_records.h"
#include "platform/d3d9/types/result_codes.h"
#include "platform/gfx/textures.h"

namespace orv::platform::d3d9 {

class Surface9 : public Resource9 {
 public:
    // Part of `container`: draws into `level` of `texture`, which the container owns.
    Surface9(Device9* device, Unknown9* container, gfx::Texture* texture, int level, const SurfaceDesc9& desc);
    // A depth-stencil surface of its own, owning its texture.
    Surface9(Device9* device, std::unique_ptr<gfx::Texture> texture, const SurfaceDesc9& desc);

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_SURFACE; }
    virtual HRESULT GetDesc(SurfaceDesc9* desc) const;
    // Gives the pixels of `rect` (null: the whole surface) in the format's memory layout, rows from
    // the top, until UnlockRect; UnlockRect writes them back unless the lock was D3DLOCK_READONLY.
    // Surfaces of the formats A8R8G8B8 and X8R8G8B8 (bytes B, G, R, A or X) that are not
    // depth-stencil surfaces lock; D3DERR_INVALIDCALL for other surfaces, a null result, a
    // rectangle that is empty or reaches outside the surface, a surface already locked or one whose
    // device is gone.
    virtual HRESULT LockRect(LockedRect9* locked, const Rect9* rect, std::uint32_t flags);
    // D3DERR_INVALIDCALL when the surface is not locked.
    virtual HRESULT UnlockRect();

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
    gfx::Texture* texture_ = nullptr;
    int level_ = 0;
    SurfaceDesc9 desc_;
    // The locked region and its pixels, while locked.
    bool locked_ = false;
    bool lockedReadOnly_ = false;
    gfx::TextureRegion lockedRegion_;
    std::vector<std::uint8_t> lockedPixels_;
    std::atomic<std::uint32_t> outside_{0};
    friend class Device9;
    friend class Texture9;
    friend class SwapChain9;
};

}  // namespace orv::platform::d3d9
