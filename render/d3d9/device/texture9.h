#pragma once
// Textures of the Direct3D 9 back-end and the colour and depth views over their surfaces.
#include <cstdint>

#include "render/d3d9/device/objects9.h"

namespace orv::render::d3d9::Kx {

class Texture9;

// A view holds its native surface (one reference) and the texture it belongs to (not counted).
class RenderTargetView9 final : public Ax::RenderTargetView, public Object9 {
 public:
    RenderTargetView9(platform::d3d9::Surface9* surface, Texture9* texture);
    Ax::Texture* GetTexture() override;
    // Clearing goes through the legacy pipeline on this back-end.
    bool Clear(std::uint32_t colour) override;

    platform::d3d9::Surface9* Surface() const { return surface_; }
    // Takes over one reference to `surface` (or none) in place of the one it holds.
    void ReplaceSurface(platform::d3d9::Surface9* surface);

 private:
    platform::d3d9::Surface9* surface_;
    Texture9* texture_;
};

class DepthStencilView9 final : public Ax::DepthStencilView, public Object9 {
 public:
    DepthStencilView9(platform::d3d9::Surface9* surface, Texture9* texture);
    Ax::Texture* GetTexture() override;
    bool Clear(std::uint32_t flags, float depth, std::uint8_t stencil) override;

    platform::d3d9::Surface9* Surface() const { return surface_; }

 private:
    platform::d3d9::Surface9* surface_;
    Texture9* texture_;
};

// A texture keeps the description as requested and as created, its native texture (none for a
// plain depth surface or the back buffer) and the views over its level-0 surface, which it owns.
class Texture9 final : public Ax::Texture, public Object9 {
 public:
    // `native` is the texture as a base texture; one reference, which the texture releases.
    Texture9(platform::d3d9::BaseTexture9* native, const TextureDescription& requested);
    ~Texture9() override;

    std::int32_t Map(std::uint32_t flags, std::uint32_t subresource, void** data) override;
    void Unmap(std::uint32_t subresource) override;
    bool GetDesc(TextureDescription& out, std::int32_t selector) override;
    Ax::RenderTargetView* GetRenderTargetView() override;
    Ax::DepthStencilView* GetDepthStencilView() override;

    platform::d3d9::BaseTexture9* NativeTexture() const { return texture_; }
    // Both descriptions at once (a texture whose native side changes underneath it).
    void SetDescriptions(const TextureDescription& description) { requested_ = created_ = description; }
    TextureDescription& Created() { return created_; }
    // Takes over one reference to the surface each view is made over.
    RenderTargetView9* AttachRenderTargetView(platform::d3d9::Surface9* surface);
    DepthStencilView9* AttachDepthStencilView(platform::d3d9::Surface9* surface);

 private:
    platform::d3d9::BaseTexture9* texture_;
    TextureDescription requested_;
    TextureDescription created_;
    RenderTargetView9* renderTargetView_ = nullptr;
    DepthStencilView9* depthStencilView_ = nullptr;
};

}  // namespace orv::render::d3d9::Kx
