#pragma once
// Vertex declarations: one element per vertex input (stream, byte offset, type, usage and its
// index), ended by D3DDECL_END.
#include <cstdint>

namespace orv::platform::d3d9 {

struct VertexElement9 {
    std::uint16_t Stream;  // 0xFF ends the declaration
    std::uint16_t Offset;
    std::uint8_t Type;
    std::uint8_t Method;
    std::uint8_t Usage;
    std::uint8_t UsageIndex;
};
static_assert(sizeof(VertexElement9) == 8);

// Element types.
inline constexpr std::uint8_t D3DDECLTYPE_FLOAT1 = 0;
inline constexpr std::uint8_t D3DDECLTYPE_FLOAT2 = 1;
inline constexpr std::uint8_t D3DDECLTYPE_FLOAT3 = 2;
inline constexpr std::uint8_t D3DDECLTYPE_FLOAT4 = 3;
inline constexpr std::uint8_t D3DDECLTYPE_D3DCOLOR = 4;  // a 0xAARRGGBB word: bytes B, G, R, A
inline constexpr std::uint8_t D3DDECLTYPE_UBYTE4 = 5;
inline constexpr std::uint8_t D3DDECLTYPE_UNUSED = 17;

inline constexpr std::uint8_t D3DDECLMETHOD_DEFAULT = 0;

// Element usages.
inline constexpr std::uint8_t D3DDECLUSAGE_POSITION = 0;
inline constexpr std::uint8_t D3DDECLUSAGE_BLENDWEIGHT = 1;
inline constexpr std::uint8_t D3DDECLUSAGE_BLENDINDICES = 2;
inline constexpr std::uint8_t D3DDECLUSAGE_NORMAL = 3;
inline constexpr std::uint8_t D3DDECLUSAGE_TEXCOORD = 5;
inline constexpr std::uint8_t D3DDECLUSAGE_TANGENT = 6;
inline constexpr std::uint8_t D3DDECLUSAGE_BINORMAL = 7;
inline constexpr std::uint8_t D3DDECLUSAGE_COLOR = 10;

inline constexpr VertexElement9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

// The flexible vertex format bits a vertex buffer records (draws read the declaration).
inline constexpr std::uint32_t D3DFVF_XYZB4 = 0x00C;
inline constexpr std::uint32_t D3DFVF_NORMAL = 0x010;
inline constexpr std::uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr std::uint32_t D3DFVF_SPECULAR = 0x080;
inline constexpr std::uint32_t D3DFVF_TEX8 = 0x800;
inline constexpr std::uint32_t D3DFVF_LASTBETA_UBYTE4 = 0x1000;

}  // namespace orv::platform::d3d9
