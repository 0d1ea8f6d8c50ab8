/*
 * Ties textures, their views and the native surfaces together by ownership. A texture owns its
 * views, each view holds one surface reference through Object9, and a view points back to its
 * texture without owning it. Pixel access is not offered here: Map reports failure.
 */
#include "render/d3d9/device/texture9.h"

#include "render/interfaces/map_flags.h"

namespace orv::render::d3d9::Kx {

RenderTargetView9::RenderTargetView9(platform::d3d9::Surface9* surface, Texture9* texture)
    : Object9(surface), surface_(surface), texture_(texture) {}

Ax::Texture* RenderTargetView9::GetTexture() { return texture_; }

bool RenderTargetView9::Clear(std::uint32_t) { return false; }

// Both pointers must change together: the base owns the reference, and surface_ is the typed copy
// that Surface() returns.
void RenderTargetView9::ReplaceSurface(platform::d3d9::Surface9* surface) {
    ReplaceNative(surface);
    surface_ = surface;
}

DepthStencilView9::DepthStencilView9(platform::d3d9::Surface9* surface, Texture9* texture)
    : Object9(surface), surface_(surface), texture_(texture) {}

Ax::Texture* DepthStencilView9::GetTexture() { return texture_; }

bool DepthStencilView9::Clear(std::uint32_t, float, std::uint8_t) { return false; }

Texture9::Texture9(platform::d3d9::BaseTexture9* native, const TextureDescription& requested)
    : Object9(native), texture_(native), requested_(requested), created_(requested) {}

// The views go first; the base destructor then releases the native texture.
Texture9::~Texture9() {
    delete renderTargetView_;
    delete depthStencilView_;
}

std::int32_t Texture9::Map(std::uint32_t, std::uint32_t, void**) { return kMapFailed; }

void Texture9::Unmap(std::uint32_t) {}

// Any selector other than kDescriptionCreated gives the requested description.
bool Texture9::GetDesc(TextureDescription& out, std::int32_t selector) {
    out = selector == kDescriptionCreated ? created_ : requested_;
    return true;
}

Ax::RenderTargetView* Texture9::GetRenderTargetView() { return renderTargetView_; }

Ax::DepthStencilView* Texture9::GetDepthStencilView() { return depthStencilView_; }

RenderTargetView9* Texture9::AttachRenderTargetView(platform::d3d9::Surface9* surface) {
    // Attaching again deletes the earlier view, so pointers obtained from GetRenderTargetView
    // before are no longer valid.
    delete renderTargetView_;
    renderTargetView_ = new RenderTargetView9(surface, this);
    return renderTargetView_;
}

DepthStencilView9* Texture9::AttachDepthStencilView(platform::d3d9::Surface9* surface) {
    delete depthStencilView_;
    depthStencilView_ = new DepthStencilView9(surface, this);
    return depthStencilView_;
}

}  // namespace orv::render::d3d9::Kx
