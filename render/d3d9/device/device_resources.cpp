// The device's resources: buffers, textures and their views, depth surfaces, the texture support
// check, and effects.
#include <cstdint>
#include <cstring>

#include "render/d3d9/device/effect9.h"
#include "render/d3d9/device/render_device9.h"
#include "render/d3d9/device/texture9.h"
#include "render/d3d9/native/native_state.h"
#include "render/interfaces/engine_format.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::render::d3d9::Kx {
namespace {

namespace d9 = platform::d3d9;

// The native usage of a texture description: dynamic for usage 2, plus render target or depth
// stencil for those kinds.
std::uint32_t TextureUsageOf(const TextureDescription& description) {
    std::uint32_t usage = description.usage == kUsageDynamic ? d9::D3DUSAGE_DYNAMIC : 0;
    if (description.kind == kResourceRenderTarget) usage |= d9::D3DUSAGE_RENDERTARGET;
    if (description.kind == kResourceDepthStencil) usage |= d9::D3DUSAGE_DEPTHSTENCIL;
    return usage;
}

// Writes a new buffer's initial contents through one whole-buffer lock; the native buffer starts
// empty otherwise. False (and the buffer released) when the lock is refused.
template <class NativeBuffer>
bool FillInitialData(NativeBuffer*& native, const void* data, std::uint32_t length) {
    // No data counts as success: the caller keeps the buffer with its contents unset.
    if (data == nullptr) return true;
    void* memory = nullptr;
    if (d9::Failed(native->Lock(0, length, &memory, 0)) || memory == nullptr) {
        // The buffer is given up here and the caller's pointer cleared, so the caller can return
        // null without any cleanup of its own.
        native->Release();
        native = nullptr;
        return false;
    }
    std::memcpy(memory, data, length);
    native->Unlock();
    return true;
}

// Counts 0 and 1 both mean no multisampling. From 2 on the count itself is the native type, since
// Direct3D 9 numbers its sample types by their sample count; a 1 passed through would select the
// non-maskable type instead.
d9::D3DMULTISAMPLE_TYPE MultisampleOf(const TextureDescription& description) {
    return description.multisampleCount < 2 ? d9::D3DMULTISAMPLE_NONE : description.multisampleCount;
}

}  // namespace

// Makes an index or a vertex buffer in the default pool and wraps it. The index flag is tested
// first, so a description with both flags gives an index buffer, and one with neither gives null.
Ax::Buffer* RenderDevice9::CreateBuffer(const BufferDescription& description) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return nullptr;
    // The product is taken in 64 bits so that an oversized request is refused instead of wrapping:
    // 65536 elements of 65536 bytes make 2^32, which would be 0 in 32 bits.
    const std::uint64_t bytes = std::uint64_t{description.elementCount} * description.elementSize;
    if (bytes == 0 || bytes > UINT32_MAX) return nullptr;
    const std::uint32_t length = static_cast<std::uint32_t>(bytes);
    // A dynamic buffer is also write-only, so its contents must not be read back through a lock.
    const std::uint32_t usage =
        description.usage == kUsageDynamic ? (d9::D3DUSAGE_DYNAMIC | d9::D3DUSAGE_WRITEONLY) : 0;
    if (description.bindFlags & kBindIndexBuffer) {
        d9::IndexBuffer9* native = nullptr;
        // The order of the two tests matters: the fill runs only after a successful creation, when
        // there is a native buffer to lock.
        if (d9::Failed(
                device->CreateIndexBuffer(length, usage, d9::D3DFMT_INDEX16, d9::D3DPOOL_DEFAULT, &native, nullptr)) ||
            !FillInitialData(native, description.initialData, length)) {
            return nullptr;
        }
        return new IndexBuffer9(native, description);
    }
    if (description.bindFlags & kBindVertexBuffer) {
        d9::VertexBuffer9* native = nullptr;
        // The vertex format is the engine's fixed one whatever element size the description gives;
        // the size affects only the length in bytes.
        if (d9::Failed(
                device->CreateVertexBuffer(length, usage, kEngineVertexFvf, d9::D3DPOOL_DEFAULT, &native, nullptr)) ||
            !FillInitialData(native, description.initialData, length)) {
            return nullptr;
        }
        return new VertexBuffer9(native, description);
    }
    return nullptr;
}

// Takes one of two paths: a plain depth surface without a native texture, or a native texture
// whose top level also becomes a target or depth view when the kind asks for it. Both live in the
// default pool, which Direct3D 9 requires to be released before a device reset.
Ax::Texture* RenderDevice9::CreateTexture(const TextureDescription& description) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return nullptr;
    const std::uint32_t usage = TextureUsageOf(description);
    const d9::D3DFORMAT format = EngineFormatToD3D9(description.format);
    if (description.plainSurface) {
        // Only a depth surface can be plain; a plain render target is not offered.
        if (description.kind != kResourceDepthStencil) return nullptr;
        d9::Surface9* surface = nullptr;
        // The 1 is the discard flag: the depth contents need not survive once another depth
        // surface is bound.
        if (d9::Failed(device->CreateDepthStencilSurface(description.width, description.height, format,
                                                         MultisampleOf(description), description.multisampleQuality, 1,
                                                         &surface, nullptr))) {
            return nullptr;
        }
        // There is no native texture behind this object; the surface is reachable through its
        // depth view alone.
        auto* texture = new Texture9(nullptr, description);
        texture->AttachDepthStencilView(surface);
        return texture;
    }
    d9::Texture9* native = nullptr;
    // The multisample fields play no part on this path, as Direct3D 9 textures cannot be
    // multisampled. A level count of 0 asks for the full mip chain.
    if (d9::Failed(device->CreateTexture(description.width, description.height, description.mipLevels, usage, format,
                                         d9::D3DPOOL_DEFAULT, &native, nullptr))) {
        return nullptr;
    }
    auto* texture = new Texture9(native, description);
    if (description.kind == kResourceRenderTarget || description.kind == kResourceDepthStencil) {
        d9::Surface9* surface = nullptr;
        // GetSurfaceLevel adds a reference to the surface; it is passed on to the view below and
        // not released here.
        if (d9::Failed(native->GetSurfaceLevel(0, &surface))) {
            delete texture;
            return nullptr;
        }
        if (description.kind == kResourceRenderTarget) {
            texture->AttachRenderTargetView(surface);
        } else {
            texture->AttachDepthStencilView(surface);
        }
    }
    // The created description carries the format the native texture has.
    d9::SurfaceDesc9 level{};
    // If the query fails, the requested format stays in the created description.
    if (d9::Succeeded(native->GetLevelDesc(0, &level))) texture->Created().format = D3D9ToEngineFormat(level.Format);
    return texture;
}

// Asks D3DX what the device would make of the request and writes the answer back into the
// description. The query works on local copies, so a refused request leaves the description as it
// was. On success the caller may find another size, level count or format than it asked for.
bool RenderDevice9::CheckTextureSupport(TextureDescription& description) {
    NativeState& native = Native();
    if (native.device == nullptr || native.d3dx.checkTextureRequirements == nullptr) return false;
    std::uint32_t width = description.width;
    std::uint32_t height = description.height;
    std::uint32_t levels = description.mipLevels;
    d9::D3DFORMAT format = EngineFormatToD3D9(description.format);
    if (d9::Failed(native.d3dx.checkTextureRequirements(native.device, &width, &height, &levels,
                                                        TextureUsageOf(description), &format, d9::D3DPOOL_DEFAULT))) {
        return false;
    }
    description.width = width;
    description.height = height;
    description.mipLevels = levels;
    description.format = D3D9ToEngineFormat(format);
    return true;
}

// The second argument is ignored. No macros, include handler or parameter pool are passed, and no
// error buffer either, so a compile error shows only as a null result.
Ax::Effect* RenderDevice9::CreateEffectFromFile(const char* path, bool) {
    NativeState& native = Native();
    if (native.device == nullptr || native.d3dx.createEffectFromFile == nullptr) return nullptr;
    XEffect* effect = nullptr;
    // A success code with no effect object is treated as a failure too.
    if (native.d3dx.createEffectFromFile(native.device, path, nullptr, nullptr, 0, nullptr, &effect, nullptr) < 0 ||
        effect == nullptr) {
        return nullptr;
    }
    return new Effect9(effect);
}

}  // namespace orv::render::d3d9::Kx
