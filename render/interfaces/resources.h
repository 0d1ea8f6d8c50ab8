#pragma once
// The resource interfaces: the common object base, buffers, textures, and the colour and depth views
// of render-target and depth textures. A resource is owned by whoever created it; deleting it
// releases the native object it wraps. No operation throws.
#include <cstdint>

#include "render/interfaces/descriptions.h"

namespace orv::render::Ax {

class Texture;

// The virtual base of every resource.
class Object {
 public:
    virtual ~Object();
    virtual std::int32_t GetResourceType() = 0;  // a ResourceKind, kResourceNone for anything else
    // One of the five kEviction... priorities.
    virtual std::uint32_t GetEvictionPriority() = 0;
    virtual void SetEvictionPriority(std::uint32_t priority) = 0;
    virtual bool PreLoad() = 0;
};

class Buffer : public virtual Object {
 public:
    // Copies the description the buffer was created with; true.
    virtual bool GetDesc(BufferDescription& out, std::int32_t selector) = 0;
    // Maps byteCount bytes from byteOffset (MapFlags bits); *data then already includes the offset.
    // kMapped, kMapFailed (also for a refused request) or kMapStillDrawing.
    virtual std::int32_t Map(std::uint32_t flags, std::uint32_t byteOffset, std::uint32_t byteCount, void** data) = 0;
    virtual void Unmap() = 0;
};

class RenderTargetView {
 public:
    virtual ~RenderTargetView();
    virtual Texture* GetTexture() = 0;  // the texture it views (not counted)
    // Clears to an 0xAARRGGBB colour, each channel divided by 255.
    virtual bool Clear(std::uint32_t colour) = 0;
};

class DepthStencilView {
 public:
    virtual ~DepthStencilView();
    virtual Texture* GetTexture() = 0;
    // flags: kClearDepth, kClearStencil; false when neither is set.
    virtual bool Clear(std::uint32_t flags, float depth, std::uint8_t stencil) = 0;
};

class Texture : public virtual Object {
 public:
    // Maps one subresource (MapFlags bits): kMapped, kMapFailed or kMapStillDrawing.
    virtual std::int32_t Map(std::uint32_t flags, std::uint32_t subresource, void** data) = 0;
    virtual void Unmap(std::uint32_t subresource) = 0;
    // Copies the description as requested (kDescriptionRequested) or as created (kDescriptionCreated).
    virtual bool GetDesc(TextureDescription& out, std::int32_t selector) = 0;
    // The view of a render-target (depth) texture, created on first request and owned by the
    // texture; null for every other kind.
    virtual RenderTargetView* GetRenderTargetView() = 0;
    virtual DepthStencilView* GetDepthStencilView() = 0;
};

}  // namespace orv::render::Ax
