#pragma once
// The state descriptions that devices turn into state objects and the legacy pipeline takes, and the
// light record of the legacy pipeline. Every value uses Direct3D 11's numbering (Direct3D 9's for
// the light) and is passed through unchanged.
#include <cstdint>

namespace orv::render {

struct BlendTargetDescription {
    std::uint8_t blendEnable = 0;
    std::int32_t sourceBlend = 0;
    std::int32_t destinationBlend = 0;
    std::int32_t blendOperation = 0;
    std::int32_t sourceAlphaBlend = 0;
    std::int32_t destinationAlphaBlend = 0;
    std::int32_t alphaBlendOperation = 0;
    std::uint8_t writeMask = 0;
};

struct BlendDescription {
    std::uint8_t alphaToCoverage = 0;
    std::uint8_t independentBlend = 0;
    BlendTargetDescription targets[8];
};

struct StencilFaceDescription {
    std::int32_t failOperation = 0;
    std::int32_t depthFailOperation = 0;
    std::int32_t passOperation = 0;
    std::int32_t comparison = 0;
};

struct DepthStencilDescription {
    std::uint8_t depthEnable = 0;
    std::int32_t depthWriteMask = 0;
    std::int32_t depthComparison = 0;
    std::uint8_t stencilEnable = 0;
    std::uint8_t stencilReadMask = 0;
    std::uint8_t stencilWriteMask = 0;
    StencilFaceDescription frontFace;
    StencilFaceDescription backFace;
};

inline constexpr std::uint32_t kRasterDepthClip = 0x1;
inline constexpr std::uint32_t kRasterScissorTest = 0x2;
inline constexpr std::uint32_t kRasterMultisample = 0x4;
inline constexpr std::uint32_t kRasterAntialiasedLines = 0x8;

// Front faces are always clockwise.
struct RasterizerDescription {
    std::int32_t fillMode = 0;
    std::int32_t cullMode = 0;
    std::int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    std::uint32_t flags = 0;  // kRaster...
};

// Filters: 0 point, 1 linear, 2 anisotropic, 3 the one-bit text filter. The minimum and maximum LOD
// are always the lowest and highest finite floats.
struct SamplerDescription {
    std::int32_t minFilter = 0;
    std::int32_t magFilter = 0;
    std::int32_t mipFilter = 0;
    std::int32_t addressU = 0;
    std::int32_t addressV = 0;
    std::int32_t addressW = 0;
    float mipLodBias = 0.0f;
    std::uint32_t maxAnisotropy = 0;
    std::int32_t comparison = 0;
    float borderColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // red, green, blue, alpha
};

// A light, laid out as Direct3D 9's light record (type first). Type 0 means "switched off".
struct LightRecord {
    std::int32_t type = 0;  // 1 point, 2 spot, 3 directional
    float diffuse[4] = {};  // red, green, blue, alpha
    float specular[4] = {};
    float ambient[4] = {};
    float position[3] = {};
    float direction[3] = {};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;  // inner cone angle, radians
    float phi = 0.0f;    // outer cone angle, radians
};
static_assert(sizeof(LightRecord) == 104);

}  // namespace orv::render
