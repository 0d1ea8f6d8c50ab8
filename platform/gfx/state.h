#pragma once
// Fixed-function state of drawing: blending with colour write masks, depth and two-sided stencil
// tests, rasterisation (fill, culling, depth bias, scissor test), the viewport and the scissor
// rectangle. Each Apply sets the whole state of its group on the context; the state stays until the
// next Apply of that group. Framebuffer::Clear ignores all of them.
#include <array>
#include <cstdint>

#include "platform/gfx/targets.h"

namespace orv::platform::gfx {

enum class BlendFactor {
    kZero,
    kOne,
    kSrcColor,
    kInvSrcColor,
    kSrcAlpha,
    kInvSrcAlpha,
    kDestAlpha,
    kInvDestAlpha,
    kDestColor,
    kInvDestColor,
    kSrcAlphaSaturate,
    kConstant,     // BlendState::constant
    kInvConstant,  // 1 - BlendState::constant
};

enum class BlendOp { kAdd, kSubtract, kReverseSubtract, kMin, kMax };

// Write-mask bits.
inline constexpr std::uint8_t kWriteRed = 1;
inline constexpr std::uint8_t kWriteGreen = 2;
inline constexpr std::uint8_t kWriteBlue = 4;
inline constexpr std::uint8_t kWriteAlpha = 8;
inline constexpr std::uint8_t kWriteAll = 15;

struct TargetBlend {
    bool enable = false;
    BlendFactor source = BlendFactor::kOne;
    BlendFactor dest = BlendFactor::kZero;
    BlendOp op = BlendOp::kAdd;
    BlendFactor sourceAlpha = BlendFactor::kOne;
    BlendFactor destAlpha = BlendFactor::kZero;
    BlendOp opAlpha = BlendOp::kAdd;
    std::uint8_t writeMask = kWriteAll;
};

struct BlendState {
    std::array<TargetBlend, kMaxColorTargets> targets{};  // one per colour slot
    float constant[4] = {0.0f, 0.0f, 0.0f, 0.0f};         // red, green, blue, alpha
};

enum class CompareFunc { kNever, kLess, kEqual, kLessEqual, kGreater, kNotEqual, kGreaterEqual, kAlways };

enum class StencilOp {
    kKeep,
    kZero,
    kReplace,         // the reference value
    kIncrementClamp,  // up to 255
    kDecrementClamp,  // down to 0
    kInvert,
    kIncrementWrap,
    kDecrementWrap,
};

struct StencilFace {
    StencilOp fail = StencilOp::kKeep;        // the stencil test fails
    StencilOp depthFail = StencilOp::kKeep;   // the stencil test passes, the depth test fails
    StencilOp pass = StencilOp::kKeep;        // both pass
    CompareFunc func = CompareFunc::kAlways;  // reference & readMask against stored & readMask
};

struct DepthStencilState {
    bool depthTest = true;
    bool depthWrite = true;
    CompareFunc depthFunc = CompareFunc::kLess;
    bool stencilTest = false;
    std::uint8_t readMask = 0xFF;
    std::uint8_t writeMask = 0xFF;
    StencilFace front;  // for front-facing triangles, and for points and lines
    StencilFace back;   // for back-facing triangles
};

enum class FillMode { kSolid, kWireframe, kPoint };
enum class CullMode { kNone, kFront, kBack };

struct RasterState {
    FillMode fill = FillMode::kSolid;
    CullMode cull = CullMode::kBack;
    bool frontCounterClockwise = false;  // front faces wind counter-clockwise on the target (else clockwise)
    float depthBias = 0.0f;              // in units of the smallest depth difference the depth target resolves
    float slopeDepthBias = 0.0f;         // times the triangle's depth slope
    bool scissorTest = false;            // draws only inside the scissor rectangle
};

struct Viewport {
    int x = 0;
    int y = 0;  // rows from the top
    int width = 0;
    int height = 0;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

// Each sets its group on the context; false (nothing changed) when the context is not open or a
// value is out of its range. The scissor rectangle starts empty: set one before turning the
// scissor test on.
bool ApplyBlendState(const BlendState& state);
bool ApplyDepthStencilState(const DepthStencilState& state, std::uint8_t stencilReference);
bool ApplyRasterState(const RasterState& state);
bool SetViewport(const Viewport& viewport);
bool SetScissorRect(const Rect& rect);

}  // namespace orv::platform::gfx
