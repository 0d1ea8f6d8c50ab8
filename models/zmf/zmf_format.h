#pragma once
// The native model format (.zmf): chunk ids and sections, the minimum size of every payload and
// record, the offsets of the fields the loader reads, and little-endian field readers. Every value
// is read field by field from the file's bytes, never by laying a structure over them.
#include <cstdint>
#include <cstring>

namespace orv::models::zmf {

// Chunk ids are 164000 + the section number.
inline constexpr std::uint32_t kChunkBase = 164000;
inline constexpr std::uint32_t kChunkHeaderBytes = 8;  // id, payload length
// Ids from here on are unknown chunks, skipped by their length between sections.
inline constexpr std::uint32_t kFirstUnknownChunk = kChunkBase + 15;

enum Section : std::uint32_t {
    kSectionHeader = 0,
    kSectionDirectory = 1,
    kSectionRecordSizes = 2,
    kSectionStrings = 3,
    kSectionTextures = 4,
    kSectionBrushes = 5,
    kSectionMeshes = 6,
    kSectionTracks = 7,
    kSectionEntities = 8,
    kSectionRoots = 9,
    kSectionRootEntries = 12,  // only inside a root record
    kSectionSprites = 13,
    kSectionShaders = 14,
    kSectionCount = 15,
};

// Minimum payload sizes of the header-area chunks.
inline constexpr std::uint32_t kHeaderMin = 12;
inline constexpr std::uint32_t kDirectoryMin = 28;
inline constexpr std::uint32_t kRecordSizesMin = 40;
inline constexpr std::uint32_t kSimpleTableMin = 12;
inline constexpr std::uint32_t kStringTableMin = 16;
inline constexpr std::uint32_t kMeshTableMin = 32;
inline constexpr std::uint32_t kTrackTableMin = 24;
inline constexpr std::uint32_t kEntityTableMin = 20;
inline constexpr std::uint32_t kRootTableMin = 16;
inline constexpr std::uint32_t kRootHeaderMin = 4;
inline constexpr std::uint32_t kRootEntriesMin = 16;

// Header fields.
inline constexpr std::uint32_t kVersionLimit = 10000;  // a version must be below this
inline constexpr std::uint32_t kWordSize = 4;

// Directory: the end of data must lie below 2^31.
inline constexpr std::uint64_t kEndOfDataLimit = std::uint64_t{1} << 31;

// Record-size table entries used by the reader, and the smallest value each entry may hold.
inline constexpr int kRecordSizeEntries = 10;
inline constexpr int kTrackLinkSizeEntry = 4;
inline constexpr int kMeshReferenceSizeEntry = 5;
inline constexpr int kSpriteReferenceSizeEntry = 9;

// Minimum record sizes.
inline constexpr std::uint32_t kReferenceBytes = 12;
inline constexpr std::uint32_t kRootEntryMin = 16;
inline constexpr std::uint32_t kStringHeadBytes = 4;
inline constexpr std::uint32_t kStringMin = 5;  // size field of a string with at least its zero byte
inline constexpr std::uint32_t kTextureMin = 68;
inline constexpr std::uint32_t kShaderMin = 16;
inline constexpr std::uint32_t kBrushMin = 220;
inline constexpr std::uint32_t kSpriteMin = 28;
inline constexpr std::uint32_t kMeshHeaderMin = 40;
inline constexpr std::uint32_t kSurfaceMin = 104;
inline constexpr std::uint32_t kBoneRecordBytes = 80;
inline constexpr std::uint32_t kTrackHeadMin = 8;
inline constexpr std::uint32_t kKeyMin = 40;
inline constexpr std::uint32_t kEntityFixedMin = 136;
inline constexpr std::uint32_t kLightBlockBytes = 112;
inline constexpr std::uint32_t kCameraBlockBytes = 48;
inline constexpr std::uint32_t kTriangleBytes = 6;

// Entity kinds as the file numbers them (the engine's own numbers).
enum FileEntityKind : std::uint32_t {
    kFilePivot = 1,
    kFileMesh = 2,
    kFileBone = 3,
    kFileCamera = 4,
    kFileLight = 5,
    kFileSound = 6,
    kFileListener = 7,
};

// Entity flags.
inline constexpr std::uint32_t kEntityUsesTimeOff = 0x1;
inline constexpr std::uint32_t kEntityUsesCustomTime = 0x2;
inline constexpr std::uint32_t kEntityFrustumTestOff = 0x4;
inline constexpr std::uint32_t kEntityCustomChildrenBox = 0x8;
inline constexpr std::uint32_t kEntityHidden = 0x10;
inline constexpr std::uint32_t kEntitySprite = 0x20;

// Entity record fields (fixed part).
namespace entity {
inline constexpr std::uint32_t kKind = 0;
inline constexpr std::uint32_t kFlags = 4;
inline constexpr std::uint32_t kName = 8;
inline constexpr std::uint32_t kPosition = 20;
inline constexpr std::uint32_t kRotation = 32;
inline constexpr std::uint32_t kScale = 44;
inline constexpr std::uint32_t kOrbitAxis = 56;
inline constexpr std::uint32_t kOrbitCentre = 68;
inline constexpr std::uint32_t kOrder = 80;
inline constexpr std::uint32_t kZGroup = 84;
inline constexpr std::uint32_t kCustomTime = 88;
inline constexpr std::uint32_t kChildrenLow = 92;
inline constexpr std::uint32_t kChildrenHigh = 104;
inline constexpr std::uint32_t kAnimFlags = 116;
inline constexpr std::uint32_t kTrackLinkCount = 120;
inline constexpr std::uint32_t kAnimSpeed = 124;
inline constexpr std::uint32_t kTweenFrames = 128;
inline constexpr std::uint32_t kPlayMode = 132;
}  // namespace entity

// Animation flags of an entity.
inline constexpr std::uint32_t kAnimAutoPause = 0x1;
inline constexpr std::uint32_t kAnimIgnore = 0x2;

// Light block.
inline constexpr std::uint32_t kLightLocalOnly = 0x1;
inline constexpr std::uint32_t kLightFlag2 = 0x2;
inline constexpr std::uint32_t kLightFlag4 = 0x4;
inline constexpr std::uint32_t kLightPropertiesOffset = 4;
inline constexpr std::uint32_t kLightPropertyBytes = 104;
inline constexpr std::uint32_t kLightRangeOffset = 108;

// Camera block.
namespace camera {
inline constexpr std::uint32_t kFirstListCount = 0;
inline constexpr std::uint32_t kSecondListCount = 4;
inline constexpr std::uint32_t kProjectionMode = 8;
inline constexpr std::uint32_t kRangeNear = 12;
inline constexpr std::uint32_t kRangeFar = 16;
inline constexpr std::uint32_t kZoom = 20;
inline constexpr std::uint32_t kAspectRange = 24;
inline constexpr std::uint32_t kFogMode = 28;
inline constexpr std::uint32_t kFogColour = 32;
inline constexpr std::uint32_t kFogDensity = 36;
inline constexpr std::uint32_t kFogNear = 40;
inline constexpr std::uint32_t kFogFar = 44;
}  // namespace camera

// Texture record fields.
namespace texture {
inline constexpr std::uint32_t kName = 0;
inline constexpr std::uint32_t kMaskColour = 12;
inline constexpr std::uint32_t kBlend = 16;
inline constexpr std::uint32_t kLoadFlags = 20;
inline constexpr std::uint32_t kFlags = 24;
inline constexpr std::uint32_t kCoordinateSet = 28;
inline constexpr std::uint32_t kPositionU = 32;
inline constexpr std::uint32_t kPositionV = 36;
inline constexpr std::uint32_t kRotation = 52;
inline constexpr std::uint32_t kScaleU = 56;
inline constexpr std::uint32_t kScaleV = 60;
// Words the format carries beside the mapping (one after position V, two before the rotation, one
// after scale V). The engine's texture record has no such words: they are written 0 and not read.
inline constexpr std::uint32_t kCarriedAfterPositionV = 40;
inline constexpr std::uint32_t kCarriedBeforeRotation = 44;
inline constexpr std::uint32_t kCarriedAfterScaleV = 64;
inline constexpr std::uint32_t kMappingSet = 0x1;
inline constexpr std::uint32_t kFlag2 = 0x2;
}  // namespace texture

// Shader record fields.
inline constexpr std::uint32_t kShaderName = 0;
inline constexpr std::uint32_t kShaderLoadFlags = 12;
// Load flags: the effect's matrix setters swapped (effect flag 0x8), no tangents (effect flag 0x4).
inline constexpr std::uint32_t kShaderSwappedSetters = 0x1;
inline constexpr std::uint32_t kShaderNoTangents = 0x2;

// Brush record fields.
namespace brush {
inline constexpr std::uint32_t kLayers = 0;  // 8 references
inline constexpr std::uint32_t kColours = 96;
inline constexpr std::uint32_t kColourBytes = 68;  // four colours and the specular power
inline constexpr std::uint32_t kFlags = 164;
inline constexpr std::uint32_t kBlend = 168;
inline constexpr std::uint32_t kShader = 208;
inline constexpr std::uint32_t kIgnoredFlag = 0x400;
}  // namespace brush

// Sprite record fields.
namespace sprite {
inline constexpr std::uint32_t kBrush = 0;
inline constexpr std::uint32_t kViewMode = 12;
inline constexpr std::uint32_t kScaleX = 16;
inline constexpr std::uint32_t kScaleY = 20;
inline constexpr std::uint32_t kRotation = 24;
}  // namespace sprite

// Mesh header fields.
namespace mesh {
inline constexpr std::uint32_t kFlags = 0;
inline constexpr std::uint32_t kSurfaceCount = 4;
inline constexpr std::uint32_t kVertexBlockBytes = 8;
inline constexpr std::uint32_t kIndexBlockBytes = 12;
inline constexpr std::uint32_t kBoxLow = 16;
inline constexpr std::uint32_t kBoxHigh = 28;
inline constexpr std::uint32_t kCustomBox = 0x1;
}  // namespace mesh

// Surface record fields.
namespace surface {
inline constexpr std::uint32_t kFlags = 0;
inline constexpr std::uint32_t kBrush = 4;
inline constexpr std::uint32_t kVertexFormat = 16;
inline constexpr std::uint32_t kSetCount = 20;    // one byte
inline constexpr std::uint32_t kComponents = 21;  // one byte
inline constexpr std::uint32_t kStride = 24;
inline constexpr std::uint32_t kVertexCount = 28;
inline constexpr std::uint32_t kAlphaVertexCount = 32;
inline constexpr std::uint32_t kTriangleCount = 36;
inline constexpr std::uint32_t kBoxLow = 40;
inline constexpr std::uint32_t kBoxHigh = 52;
inline constexpr std::uint32_t kLowHolders = 64;
inline constexpr std::uint32_t kHighHolders = 76;
inline constexpr std::uint32_t kBoneCount = 88;  // one byte
inline constexpr std::uint32_t kBoneMaskWord = 92;
inline constexpr std::uint32_t kVertexBytes = 96;
inline constexpr std::uint32_t kIndexBytes = 100;
// Surface flags.
inline constexpr std::uint32_t kDynamicVerts = 0x1;
inline constexpr std::uint32_t kDynamicTris = 0x2;
inline constexpr std::uint32_t kLocked = 0x4;
inline constexpr std::uint32_t kSoftwareBones = 0x8;
inline constexpr std::uint32_t kTangentsSplit = 0x10;
// Vertex format bits.
inline constexpr std::uint32_t kFormatBlend = 0x1;
inline constexpr std::uint32_t kFormatNormal = 0x2;
inline constexpr std::uint32_t kFormatDiffuse = 0x4;
inline constexpr std::uint32_t kFormatSpecular = 0x8;
inline constexpr std::uint32_t kFormatAll = 0xF;
inline constexpr std::uint32_t kMaxSets = 8;
inline constexpr std::uint32_t kMaxComponents = 4;
inline constexpr std::uint32_t kMaxBoneSlot = 110;
}  // namespace surface

// Bone record fields.
inline constexpr std::uint32_t kBoneSlot = 0;  // one byte
inline constexpr std::uint32_t kBoneEntity = 4;
inline constexpr std::uint32_t kBoneOffsetMatrix = 16;

// Little-endian fields at a byte offset.
inline std::uint32_t U32(const std::uint8_t* bytes, std::uint32_t offset) {
    const std::uint8_t* p = bytes + offset;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::int32_t I32(const std::uint8_t* bytes, std::uint32_t offset) {
    return static_cast<std::int32_t>(U32(bytes, offset));
}
inline float F32(const std::uint8_t* bytes, std::uint32_t offset) {
    const std::uint32_t bits = U32(bytes, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline std::uint16_t U16(const std::uint8_t* bytes, std::uint32_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// A record reference: position (4 + the record's offset in its table; 0 = no record), the length
// as written, and the record's index in its table.
struct ZmfReference {
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    std::uint32_t index = 0;

    bool IsSet() const { return position != 0 || length != 0 || index != 0; }
};

inline ZmfReference ReadReference(const std::uint8_t* bytes, std::uint32_t offset) {
    return {U32(bytes, offset), U32(bytes, offset + 4), U32(bytes, offset + 8)};
}

}  // namespace orv::models::zmf
