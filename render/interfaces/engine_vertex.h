#pragma once
// The one vertex layout that every vertex buffer holds, its 13 input elements as both graphics APIs
// describe them, and the lookup from a shader input's semantic name to the element it reads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orv::render {

// 112 bytes, packed without gaps. The last eight texture-coordinate pairs share their bytes with the
// tangent (pairs 5 and the first half of 6) and the binormal (the second half of 6 and pair 7), so
// the sixteen floats from byte 48 are one array with accessors for each reading.
struct EngineVertex {
    float position[3];
    float blendWeights[3];
    std::uint8_t boneIndices[4];
    float normal[3];
    std::uint32_t diffuse;   // 0xAARRGGBB
    std::uint32_t specular;  // 0xAARRGGBB
    float texCoords[16];     // eight (u, v) pairs

    float* TexCoord(int pair) { return texCoords + 2 * pair; }
    const float* TexCoord(int pair) const { return texCoords + 2 * pair; }
    float* Tangent() { return texCoords + 10; }
    const float* Tangent() const { return texCoords + 10; }
    float* Binormal() { return texCoords + 13; }
    const float* Binormal() const { return texCoords + 13; }
};

inline constexpr std::uint32_t kEngineVertexSize = 112;
inline constexpr std::uint32_t kTangentOffset = 88;
inline constexpr std::uint32_t kBinormalOffset = 100;

static_assert(sizeof(EngineVertex) == kEngineVertexSize);
static_assert(offsetof(EngineVertex, position) == 0);
static_assert(offsetof(EngineVertex, blendWeights) == 12);
static_assert(offsetof(EngineVertex, boneIndices) == 24);
static_assert(offsetof(EngineVertex, normal) == 28);
static_assert(offsetof(EngineVertex, diffuse) == 40);
static_assert(offsetof(EngineVertex, specular) == 44);
static_assert(offsetof(EngineVertex, texCoords) == 48);
static_assert(offsetof(EngineVertex, texCoords) + 10 * sizeof(float) == kTangentOffset);
static_assert(offsetof(EngineVertex, texCoords) + 13 * sizeof(float) == kBinormalOffset);

// The Direct3D 9 flexible vertex format of the same layout: position with four blend values, the
// last of them four bytes, normal, diffuse, specular and eight texture-coordinate sets.
inline constexpr std::uint32_t kFvfXyzB4 = 0x00C;
inline constexpr std::uint32_t kFvfLastBetaUByte4 = 0x1000;
inline constexpr std::uint32_t kFvfNormal = 0x010;
inline constexpr std::uint32_t kFvfDiffuse = 0x040;
inline constexpr std::uint32_t kFvfSpecular = 0x080;
inline constexpr std::uint32_t kFvfTex8 = 0x800;
inline constexpr std::uint32_t kEngineVertexFvf =
    kFvfXyzB4 | kFvfLastBetaUByte4 | kFvfNormal | kFvfDiffuse | kFvfSpecular | kFvfTex8;
static_assert(kEngineVertexFvf == 0x18DC);

// What a vertex element holds. A shader input is matched to an element by class and by its semantic
// index within the class.
enum class SemanticClass : std::uint8_t {
    kNone,  // a name that no element answers
    kPosition,
    kBlendWeights,
    kBoneIndices,
    kNormal,
    kDiffuse,
    kSpecular,
    kTexCoord,
    kTangent,
    kBinormal,
};

// Direct3D 9 declaration types and usages, and DXGI formats, that the elements use (the platforms'
// own numbers).
inline constexpr std::uint8_t kDeclFloat2 = 1;
inline constexpr std::uint8_t kDeclFloat3 = 2;
inline constexpr std::uint8_t kDeclColor = 4;
inline constexpr std::uint8_t kDeclUByte4 = 5;
inline constexpr std::uint8_t kDeclUsagePosition = 0;
inline constexpr std::uint8_t kDeclUsageBlendWeight = 1;
inline constexpr std::uint8_t kDeclUsageBlendIndices = 2;
inline constexpr std::uint8_t kDeclUsageNormal = 3;
inline constexpr std::uint8_t kDeclUsageTexCoord = 5;
inline constexpr std::uint8_t kDeclUsageTangent = 6;
inline constexpr std::uint8_t kDeclUsageBinormal = 7;
inline constexpr std::uint8_t kDeclUsageColor = 10;
inline constexpr std::int32_t kDxgiR32G32B32Float = 6;
inline constexpr std::int32_t kDxgiR32G32Float = 16;
inline constexpr std::int32_t kDxgiR8G8B8A8UInt = 30;
inline constexpr std::int32_t kDxgiB8G8R8A8UNorm = 87;

struct VertexElement {
    SemanticClass semanticClass;
    std::uint8_t semanticIndex;  // within the class: texture coordinates 0 to 4, every other class 0
    std::uint16_t offset;        // byte offset in EngineVertex
    std::int32_t dxgiFormat;
    std::uint8_t d3d9Type;
    std::uint8_t d3d9Usage;
    std::uint8_t d3d9UsageIndex;  // COLOR 0 is the diffuse colour, COLOR 1 the specular one
};

// The 13 elements in declaration order, all in stream 0.
inline constexpr std::array<VertexElement, 13> kEngineVertexElements{{
    {SemanticClass::kPosition, 0, 0, kDxgiR32G32B32Float, kDeclFloat3, kDeclUsagePosition, 0},
    {SemanticClass::kBlendWeights, 0, 12, kDxgiR32G32B32Float, kDeclFloat3, kDeclUsageBlendWeight, 0},
    {SemanticClass::kBoneIndices, 0, 24, kDxgiR8G8B8A8UInt, kDeclUByte4, kDeclUsageBlendIndices, 0},
    {SemanticClass::kNormal, 0, 28, kDxgiR32G32B32Float, kDeclFloat3, kDeclUsageNormal, 0},
    {SemanticClass::kDiffuse, 0, 40, kDxgiB8G8R8A8UNorm, kDeclColor, kDeclUsageColor, 0},
    {SemanticClass::kSpecular, 0, 44, kDxgiB8G8R8A8UNorm, kDeclColor, kDeclUsageColor, 1},
    {SemanticClass::kTexCoord, 0, 48, kDxgiR32G32Float, kDeclFloat2, kDeclUsageTexCoord, 0},
    {SemanticClass::kTexCoord, 1, 56, kDxgiR32G32Float, kDeclFloat2, kDeclUsageTexCoord, 1},
    {SemanticClass::kTexCoord, 2, 64, kDxgiR32G32Float, kDeclFloat2, kDeclUsageTexCoord, 2},
    {SemanticClass::kTexCoord, 3, 72, kDxgiR32G32Float, kDeclFloat2, kDeclUsageTexCoord, 3},
    {SemanticClass::kTexCoord, 4, 80, kDxgiR32G32Float, kDeclFloat2, kDeclUsageTexCoord, 4},
    {SemanticClass::kTangent, 0, kTangentOffset, kDxgiR32G32B32Float, kDeclFloat3, kDeclUsageTangent, 0},
    {SemanticClass::kBinormal, 0, kBinormalOffset, kDxgiR32G32B32Float, kDeclFloat3, kDeclUsageBinormal, 0},
}};

// The class of a shader input's semantic name, compared without regard to case.
SemanticClass SemanticClassOfName(std::string_view name);

// The element of a class and semantic index, or null when EngineVertex has none.
const VertexElement* FindVertexElement(SemanticClass semanticClass, std::uint32_t semanticIndex);

}  // namespace orv::render
