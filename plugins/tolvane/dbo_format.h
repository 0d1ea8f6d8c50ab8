/*
 * Supplies the numbers that identify and size the parts of a DBO block; there is no logic here.
 * Codes are grouped by the record they occur in, but a group need not be one run: mesh codes
 * resume at 154 after the texture codes, and animation codes at 400. Where only the first and last
 * code of a run are named, the ones between have to be computed.
 */
#pragma once
// The DBO block's constants: the magic, the version written, and the chunk codes of each list.
#include <cstdint>

namespace orv::tolvane::dbo {

inline constexpr char kMagic[] = "MAGICDBO";
// Leaves out the terminating zero, which sizeof(kMagic) would count as a ninth byte.
inline constexpr std::uint32_t kMagicLength = 8;
inline constexpr std::uint32_t kVersion = 1062;
inline constexpr std::uint32_t kHeaderBytes = 8;  // a chunk header: code and size

// The fixed underlying type lets a Code hold unnamed values such as 118.
enum Code : std::uint32_t {
    kEnd = 0,
    kRootFrame = 1,
    kAnimationSetChunk = 2,
    kCustomData = 406,
    // Frame.
    kFrameName = 101,
    kFrameMatrix = 102,
    kFrameMesh = 103,
    kFrameChild = 104,
    kFrameSibling = 105,
    kFrameVector1 = 106,
    kFrameVector3 = 107,
    kFrameVector2 = 108,
    // Mesh.
    kMeshFvf = 111,
    kMeshVertexSize = 112,
    kMeshVertexCount = 113,
    kMeshIndexCount = 114,
    kMeshVertexData = 115,
    kMeshIndexData = 116,
    kMeshDrawValue1 = 117,  // to 119
    kMeshDrawValue3 = 119,
    kMeshDeclaration = 120,
    kMeshBoneCount = 121,
    kMeshBones = 122,
    kMeshFlagB = 123,
    kMeshMultiMaterialCount = 124,
    kMeshFlagA = 125,
    kMeshMaterial = 126,
    kMeshTextureCount = 127,
    kMeshTextures = 128,
    kMeshSwitch1 = 129,  // to 134
    kMeshSwitch6 = 134,
    kMeshFlagC = 135,
    kMeshValue1 = 136,
    kMeshFlagE = 137,
    kMeshSubFrames = 138,
    kMeshMultiMaterials = 139,
    kMeshFlagD = 140,
    kMeshText = 154,
    kMeshValue2 = 155,
    kMeshFlagF = 156,
    kMeshValue3 = 157,
    kMeshValue4 = 158,
    kMeshFlagG = 159,
    kMeshFlagH = 160,
    kMeshValue5 = 166,
    // Texture record.
    kTextureName = 141,
    // Setting n has code 141 + n, so setting 12 is 153.
    kTextureSetting1 = 142,  // to 153
    kTextureSetting12 = 153,
    // Multi-material record.
    kMultiMaterialName = 161,
    kMultiMaterialMaterial = 162,
    kMultiMaterialValue1 = 163,  // to 165
    kMultiMaterialValue3 = 165,
    // Bone record.
    kBoneName = 301,
    kBoneInfluenceCount = 302,
    kBoneVertexIndices = 303,
    kBoneWeights = 304,
    kBoneOffsetMatrix = 305,
    // Animation set.
    kSetName = 201,
    kSetValue = 202,
    kSetFirstAnimation = 203,
    // Animation.
    kAnimationName = 211,
    // Count n has code 210 + 2n and its list the code after it: the third pair is 216 and 217.
    kAnimationKeyCount1 = 212,  // counts 212, 214, 216, 218; lists 213, 215, 217, 219
    kAnimationKeyList4 = 219,
    kAnimationNext = 220,
    kAnimationExtraFlag = 400,
    kAnimationExtraValues = 401,
    kAnimationExtraCount = 402,
    kAnimationMatrixRows = 403,
    kAnimationMatricesPerRow = 404,
    kAnimationMatrixTable = 405,
};

inline constexpr std::uint32_t kDeclarationBytes = 520;
inline constexpr std::uint32_t kMaterialBytes = 68;
inline constexpr std::uint32_t kMatrixBytes = 64;
inline constexpr std::uint32_t kVectorBytes = 12;

}  // namespace orv::tolvane::dbo
