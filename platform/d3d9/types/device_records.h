#pragma once
// The small records and values of the Direct3D 9-shaped device's calls: surface and volume
// descriptions, the viewport, clear flags, primitive types, back-buffer types and queries.
#include <cstdint>

#include "platform/d3d9/types/formats.h"

namespace orv::platform::d3d9 {

// What GetDesc and GetLevelDesc answer.
struct SurfaceDesc9 {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    std::uint32_t Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    std::uint32_t MultiSampleQuality;
    std::uint32_t Width;
    std::uint32_t Height;
};
static_assert(sizeof(SurfaceDesc9) == 32);

// A rectangle of Clear and LockRect: left, top, right, bottom in pixels, rows from the top (right
// and bottom outside).
struct Rect9 {
    std::int32_t x1;
    std::int32_t y1;
    std::int32_t x2;
    std::int32_t y2;
};

// What LockRect gives: the locked pixels, rows Pitch bytes apart.
struct LockedRect9 {
    std::int32_t Pitch;
    void* pBits;
};

struct VolumeDesc9 {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    std::uint32_t Usage;
    D3DPOOL Pool;
    std::uint32_t Width;
    std::uint32_t Height;
    std::uint32_t Depth;
};
static_assert(sizeof(VolumeDesc9) == 28);

// 24 bytes: a rectangle of the render target in pixels (rows from the top) and its depth range.
struct Viewport9 {
    std::uint32_t X;
    std::uint32_t Y;
    std::uint32_t Width;
    std::uint32_t Height;
    float MinZ;
    float MaxZ;
};
static_assert(sizeof(Viewport9) == 24);

// Clear flags.
inline constexpr std::uint32_t D3DCLEAR_TARGET = 1;
inline constexpr std::uint32_t D3DCLEAR_ZBUFFER = 2;
inline constexpr std::uint32_t D3DCLEAR_STENCIL = 4;

using D3DPRIMITIVETYPE = std::uint32_t;
inline constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLELIST = 4;

inline constexpr std::uint32_t D3DBACKBUFFER_TYPE_MONO = 0;

using D3DQUERYTYPE = std::uint32_t;
inline constexpr D3DQUERYTYPE D3DQUERYTYPE_EVENT = 8;
inline constexpr D3DQUERYTYPE D3DQUERYTYPE_OCCLUSION = 9;
inline constexpr std::uint32_t D3DISSUE_END = 1;
inline constexpr std::uint32_t D3DISSUE_BEGIN = 2;
inline constexpr std::uint32_t D3DGETDATA_FLUSH = 1;

}  // namespace orv::platform::d3d9
