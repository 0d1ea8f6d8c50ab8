#pragma once
// The records and numbers that cross the render interfaces: resource kinds, buffer and texture
// descriptions, display modes, device parameters, viewports and draw records.
#include <cstdint>
#include <vector>

#include "platform/win/win_types.h"

namespace orv::render {

// What GetResourceType answers, and the kind of a texture description.
enum ResourceKind : std::int32_t {
    kResourceNone = -1,
    kResourceVertexBuffer = 0,
    kResourceIndexBuffer = 1,
    kResourceTexture1D = 2,
    kResourceTexture2D = 3,
    kResourceVolumeTexture = 4,
    kResourceCubeTexture = 5,
    kResourceRenderTarget = 6,
    kResourceDepthStencil = 7,
    kResourceEffect = 8,
};

// Bind flags, usages and CPU access of buffer and texture descriptions.
inline constexpr std::uint32_t kBindVertexBuffer = 1;
inline constexpr std::uint32_t kBindIndexBuffer = 2;
inline constexpr std::uint32_t kUsageDefault = 0;
inline constexpr std::uint32_t kUsageDynamic = 2;
inline constexpr std::uint32_t kCpuAccessWrite = 0x10000;

// The copy selector of GetDesc: the description as requested, or as the resource was created.
inline constexpr std::int32_t kDescriptionRequested = 0;
inline constexpr std::int32_t kDescriptionCreated = 1;

struct BufferDescription {
    std::uint32_t bindFlags = 0;
    std::uint32_t elementCount = 0;
    std::uint32_t elementSize = 0;  // bytes; the buffer holds elementCount x elementSize bytes
    std::uint32_t usage = kUsageDefault;
    std::uint32_t cpuAccess = 0;
    const void* initialData = nullptr;  // initial contents, or null
};

struct TextureDescription {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;  // above 1: a volume texture
    std::uint32_t arraySize = 0;
    std::int32_t format = 0;                 // an engine format
    std::uint32_t mipLevels = 0;             // 0: the full chain
    std::int32_t kind = kResourceTexture2D;  // kResourceTexture1D to kResourceDepthStencil
    std::uint32_t usage = kUsageDefault;
    std::uint32_t multisampleCount = 0;  // 0 and 1 both mean none
    std::uint32_t multisampleQuality = 0;
    std::uint32_t cpuAccess = 0;
    std::uint32_t initialRowPitch = 0;
    std::uint32_t initialSlicePitch = 0;
    const void* initialData = nullptr;
    std::uint8_t plainSurface = 0;  // a plain render-target or depth surface instead of a texture
};

struct DisplayModeEntry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;  // Hz
    std::int32_t format = 0;        // an engine format
};

inline constexpr std::uint32_t kDeviceFullscreen = 0x1;
inline constexpr std::uint32_t kDeviceWaitForVSync = 0x2;

// The argument of RenderDevice::Create. The back buffer takes its size, refresh rate and format from
// the mode used; a back-end may write the format it chose back into that mode.
struct DeviceParameters {
    platform::win::HWND window = nullptr;
    std::vector<DisplayModeEntry> modes;  // acceptable modes, in order of preference
    std::uint32_t multisampleCount = 0;
    std::uint32_t multisampleQuality = 0;
    std::uint32_t flags = 0;  // kDeviceFullscreen, kDeviceWaitForVSync
};

struct DeviceViewport {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

struct DrawIndexedRecord {
    std::uint32_t indexCount = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::int32_t baseVertex = 0;
};

struct DrawInstancedRecord {
    std::uint32_t verticesPerInstance = 0;
    std::uint32_t instanceCount = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t firstInstance = 0;
};

struct DrawIndexedInstancedRecord {
    std::uint32_t indicesPerInstance = 0;
    std::uint32_t instanceCount = 0;
    std::uint32_t firstIndex = 0;
    std::int32_t baseVertex = 0;
    std::uint32_t firstInstance = 0;
};

// A triangle list drawn from caller memory.
struct DrawFromMemoryRecord {
    std::int32_t firstVertex = 0;  // the lowest vertex index on Direct3D 9, the base vertex on Direct3D 11
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t vertexStride = 0;
    std::uint32_t indexSize = 0;  // bytes per index
    const void* vertices = nullptr;
    const void* indices = nullptr;
};

// A Direct3D result code (0 success).
using ResultCode = std::int32_t;

// A state object made by a device's Create...State: the native state's address on back-ends that
// have state objects; kNoState for none or a failure.
using StateId = std::intptr_t;
inline constexpr StateId kNoState = -1;

// An input layout: the native layout's address; kNoInputLayout where there is none.
using InputLayoutId = std::intptr_t;
inline constexpr InputLayoutId kNoInputLayout = -1;

// Eviction priorities, lowest to highest.
inline constexpr std::uint32_t kEvictionMinimum = 0x28000000;
inline constexpr std::uint32_t kEvictionLow = 0x50000000;
inline constexpr std::uint32_t kEvictionNormal = 0x78000000;
inline constexpr std::uint32_t kEvictionHigh = 0xA0000000;
inline constexpr std::uint32_t kEvictionMaximum = 0xC8000000;

// Clear flags of the legacy pipeline and the depth-stencil view.
inline constexpr std::uint32_t kClearTarget = 1;
inline constexpr std::uint32_t kClearDepth = 2;
inline constexpr std::uint32_t kClearStencil = 4;

// Query kinds and the answers of Query::GetData.
inline constexpr std::int32_t kQueryEvent = 3;      // a GPU progress marker
inline constexpr std::int32_t kQueryOcclusion = 4;  // a visible sample count (32 bits)
inline constexpr std::int32_t kQueryDataReady = 1;
inline constexpr std::int32_t kQueryDataPending = 0;
inline constexpr std::int32_t kQueryDataFailed = -1;

}  // namespace orv::render
