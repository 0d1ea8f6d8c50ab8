// The device's bindings: vertex and index buffers, viewport, colour and depth targets, the back
// buffer's view, and presentation.
#include "render/d3d9/device/render_device9.h"
#include "render/d3d9/device/texture9.h"
#include "render/d3d9/native/native_state.h"
#include "render/interfaces/engine_format.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::render::d3d9::Kx {
namespace {

namespace d9 = platform::d3d9;

// Null and a view of another class both give a null surface, so callers that must tell the two
// apart have to test the view themselves.
d9::Surface9* SurfaceOf(Ax::RenderTargetView* view) {
    auto* own = dynamic_cast<RenderTargetView9*>(view);
    return own ? own->Surface() : nullptr;
}

}  // namespace

// The four nulls present the whole back buffer to the swap chain's own window. The native result
// goes back unchanged, so the caller can recognise a lost device.
ResultCode RenderDevice9::Present() {
    if (swapChain_ == nullptr) return d9::D3DERR_INVALIDCALL;
    return swapChain_->Present(nullptr, nullptr, nullptr, nullptr, 0);
}

ResultCode RenderDevice9::SetIndexBuffer(std::uint32_t, Ax::Buffer* buffer) {
    // The byte offset has no native counterpart: indices are always read from the buffer's start.
    d9::Device9* device = Native().device;
    if (device == nullptr) return d9::D3DERR_INVALIDCALL;
    auto* indices = dynamic_cast<IndexBuffer9*>(buffer);
    // A null buffer is a valid request to unbind, but a non-null one that is not an index buffer
    // of this back-end is refused; without this test it would silently unbind the current one.
    if (buffer != nullptr && indices == nullptr) return d9::D3DERR_INVALIDCALL;
    return device->SetIndices(indices ? indices->Native() : nullptr);
}

ResultCode RenderDevice9::SetVertexBuffer(std::uint32_t stream, Ax::Buffer* buffer) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return d9::D3DERR_INVALIDCALL;
    auto* vertices = dynamic_cast<VertexBuffer9*>(buffer);
    // The same rule as for index buffers: null unbinds the stream, a foreign buffer is an error.
    if (buffer != nullptr && vertices == nullptr) return d9::D3DERR_INVALIDCALL;
    // The stride is always the engine vertex size and the offset 0, so the buffer must hold engine
    // vertices from its first byte.
    return device->SetStreamSource(stream, vertices ? vertices->Native() : nullptr, 0, kEngineVertexSize);
}

ResultCode RenderDevice9::SetVertexBuffers(std::uint32_t, std::uint32_t, Ax::Buffer* const*) { return d9::D3D_OK; }

// Nothing to store: Direct3D 9 takes the primitive type as an argument of each draw call.
void RenderDevice9::SetPrimitiveTopology(std::int32_t) {}

ResultCode RenderDevice9::SetViewport(const DeviceViewport& viewport) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return d9::D3DERR_INVALIDCALL;
    const d9::Viewport9 native{static_cast<std::uint32_t>(viewport.x),
                               static_cast<std::uint32_t>(viewport.y),
                               static_cast<std::uint32_t>(viewport.width),
                               static_cast<std::uint32_t>(viewport.height),
                               viewport.minDepth,
                               viewport.maxDepth};
    return device->SetViewport(&native);
}

// Binds the first view alone and ignores the rest. A count of 0 or a null array passes a null view
// on to target 0.
bool RenderDevice9::SetRenderTargets(std::uint32_t count, Ax::RenderTargetView* const* views) {
    return SetRenderTarget(0, (count > 0 && views) ? views[0] : nullptr);
}

bool RenderDevice9::SetRenderTarget(std::uint32_t index, Ax::RenderTargetView* view) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return false;
    if (d9::Failed(device->SetRenderTarget(index, SurfaceOf(view)))) return false;
    // Only target 0 sets the viewport; further targets, and a cleared one, leave it alone.
    if (index != 0 || view == nullptr) return true;
    // The viewport follows the new target: its whole texture, depth 0 to 1.
    TextureDescription description;
    Ax::Texture* texture = view->GetTexture();
    // Without a description the viewport is left as it is, and the call still succeeds because the
    // target is already bound.
    if (texture == nullptr || !texture->GetDesc(description, kDescriptionCreated)) return true;
    const d9::Viewport9 viewport{0, 0, description.width, description.height, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    return true;
}

// Null unbinds the depth surface. Unlike the buffer setters, a view of another class is not
// refused but treated like null.
bool RenderDevice9::SetDepthStencilView(Ax::DepthStencilView* view) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return false;
    auto* own = dynamic_cast<DepthStencilView9*>(view);
    return d9::Succeeded(device->SetDepthStencilSurface(own ? own->Surface() : nullptr));
}

// Fetches the current back buffer on each call and shows it through one lasting texture and view.
// The count argument is not written, and the returned array is a member of the device, so the
// caller must not free it.
Ax::RenderTargetView* const* RenderDevice9::GetRenderTargets(std::uint32_t*) {
    if (swapChain_ == nullptr) return nullptr;
    d9::Surface9* surface = nullptr;
    // GetBackBuffer adds a reference, which is handed to the view below and not released here.
    if (d9::Failed(swapChain_->GetBackBuffer(0, d9::D3DBACKBUFFER_TYPE_MONO, &surface))) return nullptr;
    if (backBuffer_ == nullptr) {
        TextureDescription description;
        description.kind = kResourceRenderTarget;
        backBuffer_ = new Texture9(nullptr, description);
        backBufferViews_[0] = backBuffer_->AttachRenderTargetView(surface);
    } else {
        // Only the surface is exchanged, so view pointers given out by earlier calls stay usable
        // after the back buffer changes.
        static_cast<RenderTargetView9*>(backBufferViews_[0])->ReplaceSurface(surface);
    }
    // The texture's description follows the surface.
    d9::SurfaceDesc9 native{};
    surface->GetDesc(&native);
    TextureDescription description;
    // The existing description is read first so that the fields not overwritten below, such as the
    // render target kind, are kept.
    backBuffer_->GetDesc(description, kDescriptionCreated);
    description.width = native.Width;
    description.height = native.Height;
    description.multisampleCount = native.MultiSampleType;
    description.multisampleQuality = native.MultiSampleQuality;
    description.format = D3D9ToEngineFormat(native.Format);
    description.plainSurface = 1;
    backBuffer_->SetDescriptions(description);
    return backBufferViews_;
}

// SetDepthStencilView binds the surface without remembering the view, so there is none to return.
Ax::DepthStencilView* RenderDevice9::GetDepthStencilView() { return nullptr; }

// Direct3D 9 refuses to reset a swap chain while back buffer references are held. The texture and
// view stay, and the next GetRenderTargets puts a fresh surface into them.
void RenderDevice9::DropBackBufferSurface() {
    if (backBuffer_) static_cast<RenderTargetView9*>(backBufferViews_[0])->ReplaceSurface(nullptr);
}

}  // namespace orv::render::d3d9::Kx
