#pragma once
// The resources of the Direct3D 11 back-end: buffers, textures (one-, two- and three-dimensional,
// cube, render-target and depth-stencil kinds) and the colour and depth views of target textures.
// Each is listed on its device's owner list until deleted, and holds one reference on each native
// object it wraps.
#include <cstdint>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"
#include "render/interfaces/fund.h"
#include "render/interfaces/resources.h"

namespace orv::render::d3d11 {

namespace native = platform::d3d11;
class HxRenderDevice11;
class HxTexture11;

// The back-end's map: the request's bits as a Direct3D 11 map (a dynamic buffer's plain write
// becomes write-discard), and the answer kMapped, kMapFailed or kMapStillDrawing.
std::int32_t MapResource(native::DeviceContext11& context, native::Resource11& resource, std::uint32_t subresource,
                         std::uint32_t flags, bool dynamicBuffer, native::MappedSubresource11* mapped);

class HxBuffer11 final : public Ax::Buffer, public Ax::Fund<HxBuffer11> {
 public:
    // Takes over one reference on `buffer`.
    HxBuffer11(HxRenderDevice11& device, native::Buffer11* buffer, const BufferDescription& description);
    ~HxBuffer11() override;
    std::int32_t GetResourceType() override;
    std::uint32_t GetEvictionPriority() override { return buffer_->GetEvictionPriority(); }
    void SetEvictionPriority(std::uint32_t priority) override { buffer_->SetEvictionPriority(priority); }
    bool PreLoad() override { return true; }
    bool GetDesc(BufferDescription& out, std::int32_t selector) override;
    std::int32_t Map(std::uint32_t flags, std::uint32_t byteOffset, std::uint32_t byteCount, void** data) override;
    void Unmap() override;
    native::Buffer11* Native() const { return buffer_; }
    const BufferDescription& description() const { return description_; }

 private:
    HxRenderDevice11& device_;
    native::Buffer11* buffer_;
    BufferDescription description_;
};

class HxRenderTargetView11 final : public Ax::RenderTargetView {
 public:
    explicit HxRenderTargetView11(HxTexture11& texture) : texture_(texture) {}
    Ax::Texture* GetTexture() override;
    bool Clear(std::uint32_t colour) override;

 private:
    HxTexture11& texture_;
};

class HxDepthStencilView11 final : public Ax::DepthStencilView {
 public:
    explicit HxDepthStencilView11(HxTexture11& texture) : texture_(texture) {}
    Ax::Texture* GetTexture() override;
    bool Clear(std::uint32_t flags, float depth, std::uint8_t stencil) override;

 private:
    HxTexture11& texture_;
};

class HxTexture11 final : public Ax::Texture, public Ax::Fund<HxTexture11> {
 public:
    // An empty texture on the device's list; Attach gives it its native objects.
    explicit HxTexture11(HxRenderDevice11& device);
    ~HxTexture11() override;
    // Takes over one reference on each (any may be null).
    void Attach(native::Texture11* texture, native::ShaderResourceView11* shaderView,
                native::RenderTargetView11* targetView, native::DepthStencilView11* depthView);
    void SetDescriptions(const TextureDescription& requested, const TextureDescription& created) {
        requested_ = requested;
        created_ = created;
    }
    std::int32_t GetResourceType() override { return requested_.kind; }
    std::uint32_t GetEvictionPriority() override { return texture_ ? texture_->GetEvictionPriority() : 0; }
    void SetEvictionPriority(std::uint32_t priority) override {
        if (texture_) texture_->SetEvictionPriority(priority);
    }
    bool PreLoad() override { return true; }
    std::int32_t Map(std::uint32_t flags, std::uint32_t subresource, void** data) override;
    void Unmap(std::uint32_t subresource) override;
    bool GetDesc(TextureDescription& out, std::int32_t selector) override;
    Ax::RenderTargetView* GetRenderTargetView() override;
    Ax::DepthStencilView* GetDepthStencilView() override;

    HxRenderDevice11& device() const { return device_; }
    native::Texture11* Native() const { return texture_; }
    native::ShaderResourceView11* ShaderView() const { return shaderView_; }
    native::RenderTargetView11* TargetView() const { return targetView_; }
    native::DepthStencilView11* DepthView() const { return depthView_; }

 private:
    HxRenderDevice11& device_;
    native::Texture11* texture_ = nullptr;
    native::ShaderResourceView11* shaderView_ = nullptr;
    native::RenderTargetView11* targetView_ = nullptr;
    native::DepthStencilView11* depthView_ = nullptr;
    TextureDescription requested_;
    TextureDescription created_;
    Ax::RenderTargetView* renderTargetObject_ = nullptr;
    Ax::DepthStencilView* depthStencilObject_ = nullptr;
};

}  // namespace orv::render::d3d11
