/*
 * Defines the capabilities record as a flat run of four-byte fields with two nested shader records
 * near its end, and the bit values for two of its fields. Since callers depend on byte offsets,
 * the order and width of the fields are the contract, and the assertions below the record stop the
 * build when the size or a checked offset moves.
 */
#pragma once
// The device capabilities record (304 bytes, the platform's layout: callers copy it whole and read
// fields by offset).
#include <cstddef>
#include <cstdint>

#include "platform/d3d9/types/present_parameters.h"

namespace orv::platform::d3d9 {

// Takes 16 bytes inside Caps9, at offset 248, so a field added here would shift everything after
// it.
struct VertexShaderCaps2_9 {
    std::uint32_t Caps;
    std::int32_t DynamicFlowControlDepth;
    std::int32_t NumTemps;
    std::int32_t StaticFlowControlDepth;
};

// One field longer than the vertex record, 20 bytes in all, so the two can't stand in for each
// other.
struct PixelShaderCaps2_9 {
    std::uint32_t Caps;
    std::int32_t DynamicFlowControlDepth;
    std::int32_t NumTemps;
    std::int32_t StaticFlowControlDepth;
    std::int32_t NumInstructionSlots;
};

struct Caps9 {
    D3DDEVTYPE DeviceType;
    std::uint32_t AdapterOrdinal;
    std::uint32_t Caps;
    std::uint32_t Caps2;
    std::uint32_t Caps3;
    std::uint32_t PresentationIntervals;
    std::uint32_t CursorCaps;
    std::uint32_t DevCaps;
    std::uint32_t PrimitiveMiscCaps;
    std::uint32_t RasterCaps;
    std::uint32_t ZCmpCaps;
    std::uint32_t SrcBlendCaps;
    std::uint32_t DestBlendCaps;
    std::uint32_t AlphaCmpCaps;
    std::uint32_t ShadeCaps;
    std::uint32_t TextureCaps;
    std::uint32_t TextureFilterCaps;
    std::uint32_t CubeTextureFilterCaps;
    std::uint32_t VolumeTextureFilterCaps;
    std::uint32_t TextureAddressCaps;
    std::uint32_t VolumeTextureAddressCaps;
    std::uint32_t LineCaps;
    std::uint32_t MaxTextureWidth;
    std::uint32_t MaxTextureHeight;
    std::uint32_t MaxVolumeExtent;
    std::uint32_t MaxTextureRepeat;
    std::uint32_t MaxTextureAspectRatio;
    std::uint32_t MaxAnisotropy;
    // Six floats start here, at offset 112, in the middle of integer fields. Code that reads by
    // offset must take them as floats, because the size alone does not tell them apart.
    float MaxVertexW;
    float GuardBandLeft;
    float GuardBandTop;
    float GuardBandRight;
    float GuardBandBottom;
    float ExtentsAdjust;
    std::uint32_t StencilCaps;
    std::uint32_t FVFCaps;
    std::uint32_t TextureOpCaps;
    std::uint32_t MaxTextureBlendStages;
    std::uint32_t MaxSimultaneousTextures;
    std::uint32_t VertexProcessingCaps;
    std::uint32_t MaxActiveLights;
    std::uint32_t MaxUserClipPlanes;
    std::uint32_t MaxVertexBlendMatrices;
    std::uint32_t MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    std::uint32_t MaxPrimitiveCount;
    std::uint32_t MaxVertexIndex;
    std::uint32_t MaxStreams;
    std::uint32_t MaxStreamStride;
    std::uint32_t VertexShaderVersion;
    std::uint32_t MaxVertexShaderConst;
    std::uint32_t PixelShaderVersion;
    float PixelShader1xMaxValue;
    std::uint32_t DevCaps2;
    float MaxNpatchTessellationLevel;
    // Keeps its four bytes so that MasterAdapterOrdinal stays at offset 224.
    std::uint32_t Reserved5;
    std::uint32_t MasterAdapterOrdinal;
    std::uint32_t AdapterOrdinalInGroup;
    std::uint32_t NumberOfAdaptersInGroup;
    std::uint32_t DeclTypes;
    std::uint32_t NumSimultaneousRTs;
    std::uint32_t StretchRectFilterCaps;
    VertexShaderCaps2_9 VS20Caps;
    PixelShaderCaps2_9 PS20Caps;
    std::uint32_t VertexTextureFilterCaps;
    std::uint32_t MaxVShaderInstructionsExecuted;
    std::uint32_t MaxPShaderInstructionsExecuted;
    std::uint32_t MaxVertexShader30InstructionSlots;
    std::uint32_t MaxPixelShader30InstructionSlots;
};
// 76 values of four bytes: 62 before the nested records, 4 and 5 inside them, and 5 after. The
// total alone would miss two swapped fields of equal size, which is why single offsets are checked
// too.
static_assert(sizeof(Caps9) == 304);
// Eight four-byte fields come before it, 8 x 4 = 32.
static_assert(offsetof(Caps9, PrimitiveMiscCaps) == 32);
static_assert(offsetof(Caps9, MaxVertexBlendMatrices) == 168);
static_assert(offsetof(Caps9, MaxVertexBlendMatrixIndex) == 172);
static_assert(offsetof(Caps9, NumSimultaneousRTs) == 240);

// PrimitiveMiscCaps bits.
inline constexpr std::uint32_t D3DPMISCCAPS_MASKZ = 0x2;
// Each cull mode has its own bit, so support for all three reads as 0x70 once combined with OR.
inline constexpr std::uint32_t D3DPMISCCAPS_CULLNONE = 0x10;
inline constexpr std::uint32_t D3DPMISCCAPS_CULLCW = 0x20;
inline constexpr std::uint32_t D3DPMISCCAPS_CULLCCW = 0x40;
inline constexpr std::uint32_t D3DPMISCCAPS_COLORWRITEENABLE = 0x80;
inline constexpr std::uint32_t D3DPMISCCAPS_BLENDOP = 0x800;
inline constexpr std::uint32_t D3DPMISCCAPS_SEPARATEALPHABLEND = 0x20000;

// StencilCaps bits.
inline constexpr std::uint32_t D3DSTENCILCAPS_ALL = 0x1FF;  // every operation and two-sided stencil

}  // namespace orv::platform::d3d9
