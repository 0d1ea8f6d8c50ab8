/*
 * Two stateless lookups for the elements of a vertex declaration: one turns usage and usage index
 * into an attribute location, the other turns the element type into a layout format and a byte
 * size. Both answer empty for what has no mapping, so a caller has to test each result before
 * using it.
 */
#include "platform/d3d9/mapping/vertex_inputs.h"

namespace orv::platform::d3d9 {

std::optional<int> AttributeLocationOf(std::uint8_t usage, std::uint8_t usageIndex) {
    switch (usage) {
        case D3DDECLUSAGE_POSITION:
            return usageIndex == 0 ? std::optional<int>(0) : std::nullopt;
        case D3DDECLUSAGE_BLENDWEIGHT:
            return usageIndex == 0 ? std::optional<int>(1) : std::nullopt;
        case D3DDECLUSAGE_BLENDINDICES:
            return usageIndex == 0 ? std::optional<int>(2) : std::nullopt;
        case D3DDECLUSAGE_NORMAL:
            return usageIndex == 0 ? std::optional<int>(3) : std::nullopt;
        case D3DDECLUSAGE_COLOR:
            // Index 2 would compute location 6, which belongs to TEXCOORD0; the bound keeps the
            // ranges apart.
            return usageIndex <= 1 ? std::optional<int>(4 + usageIndex) : std::nullopt;
        case D3DDECLUSAGE_TEXCOORD:
            // TEXCOORD4 gives 10, the last free location before TANGENT at 11.
            return usageIndex <= 4 ? std::optional<int>(6 + usageIndex) : std::nullopt;
        case D3DDECLUSAGE_TANGENT:
            return usageIndex == 0 ? std::optional<int>(11) : std::nullopt;
        case D3DDECLUSAGE_BINORMAL:
            return usageIndex == 0 ? std::optional<int>(12) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// bytes must not be null. It is written only when a format is returned; for an unsupported type
// the caller's value stays as it was.
std::optional<gfx::AttributeFormat> AttributeFormatOf(const VertexElement9& element, std::uint32_t* bytes) {
    switch (element.Type) {
        case D3DDECLTYPE_FLOAT1:
            *bytes = 4;
            return gfx::AttributeFormat::kFloat1;
        case D3DDECLTYPE_FLOAT2:
            *bytes = 8;
            return gfx::AttributeFormat::kFloat2;
        case D3DDECLTYPE_FLOAT3:
            *bytes = 12;
            return gfx::AttributeFormat::kFloat3;
        case D3DDECLTYPE_FLOAT4:
            *bytes = 16;
            return gfx::AttributeFormat::kFloat4;
        case D3DDECLTYPE_D3DCOLOR:
            *bytes = 4;
            // A D3DCOLOR word is 0xAARRGGBB, which little-endian memory holds as blue, green, red,
            // alpha.
            return gfx::AttributeFormat::kBgra8Norm;
        case D3DDECLTYPE_UBYTE4:
            *bytes = 4;
            // The same four bytes get a different format by usage, so the element's Usage must be
            // filled in as well as its Type.
            return element.Usage == D3DDECLUSAGE_BLENDINDICES ? gfx::AttributeFormat::kUByte4Int
                                                              : gfx::AttributeFormat::kUByte4;
        default:
            return std::nullopt;
    }
}

}  // namespace orv::platform::d3d9
