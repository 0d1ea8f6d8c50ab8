/*
 * Creates the vertex and index buffers behind surfaces and moves their data to the GPU through
 * lock and unlock. A lock either maps the renderer buffer directly or hands out a block of
 * ordinary memory, and the unlock tells the two apart by whether that block exists. In the second
 * case the unlock builds a new renderer buffer from the block and the stored description. Each
 * lock therefore needs its unlock before the data can be drawn.
 */
#include "render/facade/device/facade_buffers.h"

#include <new>

#include "platform/d3d9/types/result_codes.h"
#include "render/interfaces/map_flags.h"
#include "render/interfaces/render_device.h"

namespace orv::render::facade {
namespace {

namespace d9 = platform::d3d9;

bool HasNativeDevice(const IMosk3DDevice9* device) {
    return device != nullptr && device->facade != nullptr && device->facade->nativeMarker != nullptr;
}

// On a native Direct3D 9 device the renderer buffer exists from creation.
template <class Buffer>
ResultCode CreateSurfaceBuffer(IMosk3DDevice9* device, std::uint32_t capacity, std::uint32_t usage, Buffer** out) {
    *out = nullptr;
    if (device == nullptr || device->device == nullptr) return d9::D3DERR_INVALIDCALL;
    auto* made = new (std::nothrow) Buffer(capacity, (usage & kSurfaceUsageDynamic) != 0);
    if (made == nullptr) return d9::D3DERR_OUTOFVIDEOMEMORY;
    if (HasNativeDevice(device)) {
        made->buffer = device->device->CreateBuffer(made->description);
        if (made->buffer == nullptr) {
            // Drops the only reference, which destroys the half-made object; *out stays null.
            made->Release();
            return d9::D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    *out = made;
    return d9::D3D_OK;
}

}  // namespace

IMosk3DBufferBase::IMosk3DBufferBase(std::uint32_t bindFlags, std::uint32_t elementCount, std::uint32_t elementSize,
                                     std::uint32_t bytes, bool dynamic)
    : byteSize(bytes) {
    description.bindFlags = bindFlags;
    description.elementCount = elementCount;
    description.elementSize = elementSize;
    description.usage = dynamic ? kUsageDynamic : kUsageDefault;
    description.cpuAccess = dynamic ? kCpuAccessWrite : 0;
}

IMosk3DBufferBase::~IMosk3DBufferBase() {
    delete buffer;  // through its Ax::Object destructor
    std::free(staging);
}

// Capacity is in whole triangles: 600 bytes give 100 triangles, or 300 indices. Bytes beyond a
// multiple of 6 are dropped.
ResultCode CreateSurfaceIndexBuffer(IMosk3DDevice9* device, std::uint32_t bytes, std::uint32_t usage,
                                    IMosk3DIndexBuffer9** out) {
    return CreateSurfaceBuffer(device, bytes / kIndexBytesPerTriangle, usage, out);
}

// 1120 bytes give 10 vertices; bytes beyond a multiple of 112 are dropped.
ResultCode CreateSurfaceVertexBuffer(IMosk3DDevice9* device, std::uint32_t bytes, std::uint32_t usage,
                                     IMosk3DVertexBuffer9** out) {
    return CreateSurfaceBuffer(device, bytes / kVertexStride, usage, out);
}

ResultCode LockSurfaceBuffer(IMosk3DDevice9* device, IMosk3DBufferBase* buffer, std::uint32_t offset,
                             std::uint32_t size, void** out, std::uint32_t lockFlags) {
    *out = nullptr;
    const bool discard = (lockFlags & kLockDiscard) != 0;
    // Without discard, a non-native device takes the staging path even when a renderer buffer
    // exists.
    if (buffer->buffer != nullptr && (discard || HasNativeDevice(device))) {
        std::uint32_t flags = discard ? (kMapWrite | kMapWriteDiscard) : kMapWrite;
        if (lockFlags & kLockNoOverwrite) flags |= kMapWriteNoOverwrite;
        // Reading replaces writing; the two are not combined.
        if (lockFlags & kLockReadOnly) flags = (flags & ~kMapWrite) | kMapRead;
        return buffer->buffer->Map(flags, offset, size, out) == kMapped ? d9::D3D_OK : d9::D3DERR_INVALIDCALL;
    }
    if (buffer->staging == nullptr) {
        // The block starts zeroed, and the old renderer buffer's contents are not copied in. It
        // covers the whole buffer whatever offset and size say, so the caller has to write
        // everything it wants to keep.
        buffer->staging = std::calloc(1, buffer->byteSize);
        if (buffer->staging == nullptr) return d9::D3DERR_INVALIDCALL;
    }
    *out = static_cast<std::uint8_t*>(buffer->staging) + offset;
    return d9::D3D_OK;
}

ResultCode UnlockSurfaceBuffer(IMosk3DDevice9* device, IMosk3DBufferBase* buffer) {
    // No block means that the last lock mapped the renderer buffer, or that nothing was locked.
    if (buffer->staging == nullptr) {
        if (buffer->buffer != nullptr) buffer->buffer->Unmap();
        return d9::D3D_OK;
    }
    delete buffer->buffer;
    buffer->buffer = nullptr;
    buffer->description.initialData = buffer->staging;
    if (device != nullptr && device->device != nullptr)
        buffer->buffer = device->device->CreateBuffer(buffer->description);
    // The description outlives the block, so it must not keep pointing at it.
    buffer->description.initialData = nullptr;
    // The block is kept on failure, so the data is not lost and the next unlock tries again.
    if (buffer->buffer == nullptr) return d9::D3DERR_INVALIDCALL;
    std::free(buffer->staging);
    buffer->staging = nullptr;
    return d9::D3D_OK;
}

}  // namespace orv::render::facade
