/*
 * Wraps native buffers and textures as engine resources that can be mapped, cleared and described,
 * and releases the native references when they are deleted. Both kinds are mapped through
 * MapResource on the immediate context, which all devices of the factory share. A texture starts
 * empty; Attach and SetDescriptions fill it, and its view objects are then made on first request.
 * Those objects only refer back to their texture and use its native views, so they must not be
 * used after it is deleted.
 */
#include "render/d3d11/resources11.h"

#include "render/d3d11/render_device11.h"
#include "render/d3d11/render_factory11.h"
#include "render/interfaces/map_flags.h"

namespace orv::render::d3d11 {

std::int32_t MapResource(native::DeviceContext11& context, native::Resource11& resource, std::uint32_t subresource,
                         std::uint32_t flags, bool dynamicBuffer, native::MappedSubresource11* mapped) {
    if (!IsMapRequestAllowed(flags)) return kMapFailed;
    std::uint32_t type = 0;
    // The order of the tests ranks the bits: discard wins over no-overwrite, and both win over
    // plain read and write. A request with none of the tested bits that gets this far becomes a
    // plain write.
    if ((flags & kMapWriteDiscard) != 0) {
        type = native::D3D11_MAP_WRITE_DISCARD;
    } else if ((flags & kMapWriteNoOverwrite) != 0) {
        type = native::D3D11_MAP_WRITE_NO_OVERWRITE;
    } else if ((flags & kMapRead) != 0 && (flags & kMapWrite) != 0) {
        type = native::D3D11_MAP_READ_WRITE;
    } else if ((flags & kMapRead) != 0) {
        type = native::D3D11_MAP_READ;
    } else {
        type = native::D3D11_MAP_WRITE;
    }
    // Direct3D 11 refuses a plain write map on a dynamic buffer. Discard makes it valid, but the
    // old contents are lost, so the caller must write again everything it still needs.
    if (dynamicBuffer && type == native::D3D11_MAP_WRITE) type = native::D3D11_MAP_WRITE_DISCARD;
    const std::uint32_t mapFlags = (flags & kMapDoNotWait) != 0 ? native::D3D11_MAP_FLAG_DO_NOT_WAIT : 0;
    const native::HRESULT result = context.Map(&resource, subresource, type, mapFlags, mapped);
    if (native::Succeeded(result)) return kMapped;
    // Still-drawing can come back only when the do-not-wait flag was given. It is kept apart from
    // failure so that the caller can try again later.
    return result == native::DXGI_ERROR_WAS_STILL_DRAWING ? kMapStillDrawing : kMapFailed;
}

HxBuffer11::HxBuffer11(HxRenderDevice11& device, native::Buffer11* buffer, const BufferDescription& description)
    : Ax::Fund<HxBuffer11>(device.buffers()), device_(device), buffer_(buffer), description_(description) {}

HxBuffer11::~HxBuffer11() {
    if (buffer_) buffer_->Release();
}

std::int32_t HxBuffer11::GetResourceType() {
    const bool index = (description_.bindFlags & kBindIndexBuffer) != 0;
    const bool vertex = (description_.bindFlags & kBindVertexBuffer) != 0;
    // A buffer with both bind bits, or with neither, is reported as a vertex buffer.
    return index && !vertex ? kResourceIndexBuffer : kResourceVertexBuffer;
}

bool HxBuffer11::GetDesc(BufferDescription& out, std::int32_t /*selector*/) {
    out = description_;  // the requested and created copies are equal
    return true;
}

std::int32_t HxBuffer11::Map(std::uint32_t flags, std::uint32_t byteOffset, std::uint32_t /*byteCount*/, void** data) {
    // Cleared first, so every failure leaves the caller with null instead of an old pointer. The
    // data argument itself may be null.
    if (data) *data = nullptr;
    native::MappedSubresource11 mapped;
    const std::int32_t answer =
        MapResource(*device_.Context(), *buffer_, 0, flags, description_.usage == kUsageDynamic, &mapped);
    // The whole buffer is mapped and the offset only moves the pointer: 256 gives pData + 256. A
    // discard therefore drops the bytes before the offset too, and the caller must keep the offset
    // inside the buffer.
    if (answer == kMapped && data) *data = static_cast<std::uint8_t*>(mapped.pData) + byteOffset;
    return answer;
}

void HxBuffer11::Unmap() { device_.Context()->Unmap(buffer_, 0); }

Ax::Texture* HxRenderTargetView11::GetTexture() { return &texture_; }

bool HxRenderTargetView11::Clear(std::uint32_t colour) {
    constexpr float kScale = 0.003921569f;  // 1 / 255
    // The colour is packed as alpha, red, green, blue from the top byte down, while Direct3D takes
    // red first. 0xFFFF8000 becomes red 1, green about 0.502, blue 0, alpha 1.
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) * kScale,
                           static_cast<float>((colour >> 8) & 0xFF) * kScale,
                           static_cast<float>(colour & 0xFF) * kScale, static_cast<float>(colour >> 24) * kScale};
    texture_.device().Context()->ClearRenderTargetView(texture_.TargetView(), rgba);
    return true;
}

Ax::Texture* HxDepthStencilView11::GetTexture() { return &texture_; }

bool HxDepthStencilView11::Clear(std::uint32_t flags, float depth, std::uint8_t stencil) {
    if ((flags & (kClearDepth | kClearStencil)) == 0) return false;
    // Direct3D 11 uses 1 for depth and 2 for stencil, so the halving is right only while
    // kClearDepth is 2 and kClearStencil is 4.
    texture_.device().Context()->ClearDepthStencilView(texture_.DepthView(), flags / 2, depth, stencil);
    return true;
}

HxTexture11::HxTexture11(HxRenderDevice11& device) : Ax::Fund<HxTexture11>(device.textures()), device_(device) {}

HxTexture11::~HxTexture11() {
    // Any device of the factory may have bound this texture (a second window's back buffer is bound
    // through the first device to draw that window).
    for (HxRenderDevice11* device = device_.Factory()->devices().First(); device != nullptr;
         device = device->NextInFund())
        device->ForgetTargetsOf(*this);
    if (targetView_) targetView_->Release();
    if (depthView_) depthView_->Release();
    // The texture owns its view objects, so pointers handed out by the two view getters end here.
    delete renderTargetObject_;
    delete depthStencilObject_;
    if (shaderView_) shaderView_->Release();
    if (texture_) texture_->Release();
}

void HxTexture11::Attach(native::Texture11* texture, native::ShaderResourceView11* shaderView,
                         native::RenderTargetView11* targetView, native::DepthStencilView11* depthView) {
    // Earlier pointers are overwritten without a Release, so this is for a texture that is still
    // empty.
    texture_ = texture;
    shaderView_ = shaderView;
    targetView_ = targetView;
    depthView_ = depthView;
}

std::int32_t HxTexture11::Map(std::uint32_t flags, std::uint32_t subresource, void** data) {
    if (data) *data = nullptr;
    if (texture_ == nullptr) return kMapFailed;
    native::MappedSubresource11 mapped;
    // The false argument leaves a plain write as it is; a caller writing to a dynamic texture must
    // ask for discard itself.
    const std::int32_t answer = MapResource(*device_.Context(), *texture_, subresource, flags, false, &mapped);
    if (answer == kMapped && data) *data = mapped.pData;
    return answer;
}

void HxTexture11::Unmap(std::uint32_t subresource) {
    if (texture_) device_.Context()->Unmap(texture_, subresource);
}

bool HxTexture11::GetDesc(TextureDescription& out, std::int32_t selector) {
    // Any selector other than kDescriptionCreated gets the description as requested.
    out = selector == kDescriptionCreated ? created_ : requested_;
    return true;
}

Ax::RenderTargetView* HxTexture11::GetRenderTargetView() {
    // The requested kind decides, not the native view, so SetDescriptions must have run before
    // this can return a view.
    if (requested_.kind != kResourceRenderTarget) return nullptr;
    // Made once and kept, so each call returns the same pointer and callers can compare views by
    // address.
    if (renderTargetObject_ == nullptr) renderTargetObject_ = new HxRenderTargetView11(*this);
    return renderTargetObject_;
}

Ax::DepthStencilView* HxTexture11::GetDepthStencilView() {
    if (requested_.kind != kResourceDepthStencil) return nullptr;
    if (depthStencilObject_ == nullptr) depthStencilObject_ = new HxDepthStencilView11(*this);
    return depthStencilObject_;
}

}  // namespace orv::render::d3d11
