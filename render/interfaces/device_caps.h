/*
 * Fixes the binary layout through which device limits and feature bits pass from the back-ends to
 * their readers. Every field is four bytes wide, so no padding arises and a field's offset is four
 * times its position. The two shader blocks sit inside the main record by value, which keeps it
 * one flat run of bytes that can be copied whole. The assertions at the end stop the build when an
 * edit changes the size or moves a checked field.
 */
#pragma once
// The device capabilities record, laid out exactly as Direct3D 9's capabilities record (304 bytes),
// which both back-ends fill and the render-state cache copies byte for byte.
#include <cstddef>
#include <cstdint>

namespace orv::render {

// The vertex and pixel shader 2.0 capability blocks inside the record.
struct VertexShader2Caps {
    std::uint32_t caps;
    std::int32_t dynamicFlowControlDepth;
    std::int32_t numTemps;
    std::int32_t staticFlowControlDepth;
};

// One field longer than the vertex block, 20 bytes against 16, so the two cannot stand in for each
// other.
struct PixelShader2Caps {
    std::uint32_t caps;
    std::int32_t dynamicFlowControlDepth;
    std::int32_t numTemps;
    std::int32_t staticFlowControlDepth;
    std::int32_t numInstructionSlots;
};

// The fields have no default values: a local record declared without braces holds indeterminate
// data until it is filled.
struct DeviceCapsRecord {
    std::int32_t deviceType;
    std::uint32_t adapterOrdinal;
    std::uint32_t caps;
    std::uint32_t caps2;
    std::uint32_t caps3;
    std::uint32_t presentationIntervals;
    std::uint32_t cursorCaps;
    std::uint32_t devCaps;
    std::uint32_t primitiveMiscCaps;
    std::uint32_t rasterCaps;
    std::uint32_t zCmpCaps;
    std::uint32_t srcBlendCaps;
    std::uint32_t destBlendCaps;
    std::uint32_t alphaCmpCaps;
    std::uint32_t shadeCaps;
    std::uint32_t textureCaps;
    std::uint32_t textureFilterCaps;
    std::uint32_t cubeTextureFilterCaps;
    std::uint32_t volumeTextureFilterCaps;
    std::uint32_t textureAddressCaps;
    std::uint32_t volumeTextureAddressCaps;
    std::uint32_t lineCaps;
    std::uint32_t maxTextureWidth;
    std::uint32_t maxTextureHeight;
    std::uint32_t maxVolumeExtent;
    std::uint32_t maxTextureRepeat;
    std::uint32_t maxTextureAspectRatio;
    std::uint32_t maxAnisotropy;
    float maxVertexW;
    float guardBandLeft;
    float guardBandTop;
    float guardBandRight;
    float guardBandBottom;
    float extentsAdjust;
    std::uint32_t stencilCaps;
    std::uint32_t fvfCaps;
    std::uint32_t textureOpCaps;
    std::uint32_t maxTextureBlendStages;
    std::uint32_t maxSimultaneousTextures;
    std::uint32_t vertexProcessingCaps;
    std::uint32_t maxActiveLights;
    std::uint32_t maxUserClipPlanes;
    std::uint32_t maxVertexBlendMatrices;
    std::uint32_t maxVertexBlendMatrixIndex;
    float maxPointSize;
    std::uint32_t maxPrimitiveCount;
    std::uint32_t maxVertexIndex;
    std::uint32_t maxStreams;
    std::uint32_t maxStreamStride;
    // Follows Direct3D 9's version encoding, with the major number in bits 8 to 15 and the minor
    // in the low byte: vertex shader 3.0 is 0xFFFE0300, while pixel shader versions start with
    // 0xFFFF.
    std::uint32_t vertexShaderVersion;
    std::uint32_t maxVertexShaderConst;
    std::uint32_t pixelShaderVersion;
    float pixelShader1xMaxValue;
    std::uint32_t devCaps2;
    float maxNpatchTessellationLevel;
    // Holds its place at offset 220; removing it would shift every later field by four bytes.
    std::uint32_t reserved5;
    std::uint32_t masterAdapterOrdinal;
    std::uint32_t adapterOrdinalInGroup;
    std::uint32_t numberOfAdaptersInGroup;
    std::uint32_t declTypes;
    std::uint32_t numSimultaneousRTs;
    std::uint32_t stretchRectFilterCaps;
    VertexShader2Caps vs20Caps;
    PixelShader2Caps ps20Caps;
    std::uint32_t vertexTextureFilterCaps;
    std::uint32_t maxVShaderInstructionsExecuted;
    std::uint32_t maxPShaderInstructionsExecuted;
    std::uint32_t maxVertexShader30InstructionSlots;
    std::uint32_t maxPixelShader30InstructionSlots;
};

static_assert(sizeof(DeviceCapsRecord) == 304);
// The size alone would not reveal two fields swapped or one moved, so offsets along the record are
// checked too. Here eight fields of four bytes come first, giving 32.
static_assert(offsetof(DeviceCapsRecord, primitiveMiscCaps) == 32);
static_assert(offsetof(DeviceCapsRecord, maxVertexW) == 112);
static_assert(offsetof(DeviceCapsRecord, maxVertexBlendMatrices) == 168);
static_assert(offsetof(DeviceCapsRecord, maxVertexBlendMatrixIndex) == 172);
static_assert(offsetof(DeviceCapsRecord, vs20Caps) == 248);
// The vertex block starts at 248 and takes 16 bytes, giving 264; the pixel block's 20 bytes and
// five last fields then end at 304.
static_assert(offsetof(DeviceCapsRecord, ps20Caps) == 264);

// The primitive capability bit that says colour writes can be switched off.
inline constexpr std::uint32_t kPrimitiveColorWriteEnable = 0x80;

}  // namespace orv::render
