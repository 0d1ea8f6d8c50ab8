#pragma once
// The facade's vertex and index buffers: surfaces keep their GPU geometry in them. Each holds the
// description its renderer buffer is made from, the renderer buffer once made, and a staging block
// that a lock fills when it cannot map the renderer buffer (consumed by the next unlock).
#include <cstdint>
#include <cstdlib>

#include "render/facade/device/facade_objects.h"
#include "render/interfaces/resources.h"

namespace orv::render::facade {

inline constexpr std::uint32_t kVertexStride = 112;
inline constexpr std::uint32_t kIndexSize = 2;
inline constexpr std::uint32_t kIndexBytesPerTriangle = 6;

class IMosk3DBufferBase : public IMoskCOM {
 public:
    // Deletes the renderer buffer (when one was made) and frees the staging block.
    ~IMosk3DBufferBase() override;

    std::uint32_t byteSize = 0;
    BufferDescription description{};
    Ax::Buffer* buffer = nullptr;
    void* staging = nullptr;  // a malloc'ed block of byteSize bytes, or null

 protected:
    // bindFlags: kBindVertexBuffer or kBindIndexBuffer; capacity: vertices, or triangles.
    IMosk3DBufferBase(std::uint32_t bindFlags, std::uint32_t elementCount, std::uint32_t elementSize,
                      std::uint32_t bytes, bool dynamic);
};

// capacity vertices of 112 bytes.
class IMosk3DVertexBuffer9 : public IMosk3DBufferBase {
 public:
    IMosk3DVertexBuffer9(std::uint32_t capacity, bool dynamic)
        : IMosk3DBufferBase(kBindVertexBuffer, capacity, kVertexStride, capacity * kVertexStride, dynamic) {}
};

// capacity triangles of three 16-bit indices.
class IMosk3DIndexBuffer9 : public IMosk3DBufferBase {
 public:
    IMosk3DIndexBuffer9(std::uint32_t capacity, bool dynamic)
        : IMosk3DBufferBase(kBindIndexBuffer, capacity * 3, kIndexSize, capacity * kIndexBytesPerTriangle, dynamic) {}
};

// Lock flags a surface passes to LockSurfaceBuffer, and the usage bit of a dynamic buffer.
inline constexpr std::uint32_t kSurfaceUsageDynamic = 0x200;
inline constexpr std::uint32_t kSurfaceUsageDynamicWriteOnly = 0x208;

// New facade buffers of `bytes` bytes (16-bit indices; 112-byte vertices) with count 1. On the
// Direct3D 9 back-end the renderer buffer is made at once (D3DERR_OUTOFVIDEOMEMORY when that
// fails); on Direct3D 11 at the first unlock. usage: kSurfaceUsageDynamic set makes it dynamic.
ResultCode CreateSurfaceIndexBuffer(IMosk3DDevice9* device, std::uint32_t bytes, std::uint32_t usage,
                                    IMosk3DIndexBuffer9** out);
ResultCode CreateSurfaceVertexBuffer(IMosk3DDevice9* device, std::uint32_t bytes, std::uint32_t usage,
                                     IMosk3DVertexBuffer9** out);
// Maps the renderer buffer (with discard, or always on a native Direct3D 9 device) or hands out
// the staging block that the next unlock turns into a new renderer buffer. lockFlags: kLock...
ResultCode LockSurfaceBuffer(IMosk3DDevice9* device, IMosk3DBufferBase* buffer, std::uint32_t offset,
                             std::uint32_t size, void** out, std::uint32_t lockFlags);
ResultCode UnlockSurfaceBuffer(IMosk3DDevice9* device, IMosk3DBufferBase* buffer);

}  // namespace orv::render::facade
