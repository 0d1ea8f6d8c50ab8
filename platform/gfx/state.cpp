/*
 * Translates blending, depth, stencil, raster, viewport and scissor settings into OpenGL calls.
 * The public functions check their values and the context before the first call that changes
 * state, so a false return leaves everything as it was. Whatever would limit a clear (colour
 * masks, depth and stencil write masks, the scissor) is also recorded in gShadow.
 * internal::OpenWriteMasks lifts those limits in OpenGL alone, and internal::RestoreWriteMasks
 * then sets them again from the shadow.
 */
#include "platform/gfx/state.h"

#include "platform/gfx/context.h"
#include "platform/gfx/internal/gl_api.h"
#include "platform/gfx/internal/state_shadow.h"

namespace orv::platform::gfx {
namespace {

// What the Apply calls last set of the state that clears open; OpenGL's initial values first.
struct MaskShadow {
    // Eight entries are spelled out. Were kMaxColorTargets larger, the rest would start at 0, with
    // all writes off, unlike OpenGL's own initial state.
    std::uint8_t colorMasks[kMaxColorTargets] = {kWriteAll, kWriteAll, kWriteAll, kWriteAll,
                                                 kWriteAll, kWriteAll, kWriteAll, kWriteAll};
    bool depthWrite = true;
    GLuint stencilWrite = ~0u;
    bool scissorTest = false;
    // RestoreWriteMasks sends this default rectangle until SetScissorRect has succeeded once.
    Rect scissor;
};
MaskShadow gShadow;  // guarded by the context lock

// Marks an enum value that matched no case. Zero could not serve, because GL_ZERO is 0 and is a
// valid blend factor and stencil operation.
constexpr GLenum kNoEnum = 0xFFFFFFFFu;

// The same table serves the colour and the alpha factors. In an alpha slot OpenGL uses the alpha
// part of a colour factor, so kConstant as sourceAlpha reads constant[3].
GLenum FactorOf(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::kZero:
            return GL_ZERO;
        case BlendFactor::kOne:
            return GL_ONE;
        case BlendFactor::kSrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::kInvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::kSrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::kInvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::kDestAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::kInvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::kDestColor:
            return GL_DST_COLOR;
        case BlendFactor::kInvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::kSrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::kConstant:
            return GL_CONSTANT_COLOR;
        case BlendFactor::kInvConstant:
            return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return kNoEnum;
}

// Subtract is source minus destination, and reverse subtract is destination minus source. For
// GL_MIN and GL_MAX OpenGL ignores the blend factors.
GLenum OpOf(BlendOp op) {
    switch (op) {
        case BlendOp::kAdd:
            return GL_FUNC_ADD;
        case BlendOp::kSubtract:
            return GL_FUNC_SUBTRACT;
        case BlendOp::kReverseSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::kMin:
            return GL_MIN;
        case BlendOp::kMax:
            return GL_MAX;
    }
    return kNoEnum;
}

// Used for both depth and stencil. The new value stands on the left: with kLess a stencil
// reference of 1 passes against a stored 3, and a fragment passes when its depth is below the
// stored one.
GLenum CompareOf(CompareFunc func) {
    switch (func) {
        case CompareFunc::kNever:
            return GL_NEVER;
        case CompareFunc::kLess:
            return GL_LESS;
        case CompareFunc::kEqual:
            return GL_EQUAL;
        case CompareFunc::kLessEqual:
            return GL_LEQUAL;
        case CompareFunc::kGreater:
            return GL_GREATER;
        case CompareFunc::kNotEqual:
            return GL_NOTEQUAL;
        case CompareFunc::kGreaterEqual:
            return GL_GEQUAL;
        case CompareFunc::kAlways:
            return GL_ALWAYS;
    }
    return kNoEnum;
}

// The clamping and wrapping forms differ only at the ends: from 255 in an 8-bit stencil,
// kIncrementClamp stays at 255 and kIncrementWrap goes to 0.
GLenum StencilOpOf(StencilOp op) {
    switch (op) {
        case StencilOp::kKeep:
            return GL_KEEP;
        case StencilOp::kZero:
            return GL_ZERO;
        case StencilOp::kReplace:
            return GL_REPLACE;
        case StencilOp::kIncrementClamp:
            return GL_INCR;
        case StencilOp::kDecrementClamp:
            return GL_DECR;
        case StencilOp::kInvert:
            return GL_INVERT;
        case StencilOp::kIncrementWrap:
            return GL_INCR_WRAP;
        case StencilOp::kDecrementWrap:
            return GL_DECR_WRAP;
    }
    return kNoEnum;
}

// One stencil face in OpenGL's terms, translated in full before anything is sent, so that one
// unknown value can refuse the whole state.
struct FaceEnums {
    GLenum fail, depthFail, pass, func;
    bool valid() const { return fail != kNoEnum && depthFail != kNoEnum && pass != kNoEnum && func != kNoEnum; }
};

FaceEnums EnumsOf(const StencilFace& face) {
    return {StencilOpOf(face.fail), StencilOpOf(face.depthFail), StencilOpOf(face.pass), CompareOf(face.func)};
}

void SetEnabled(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// Unpacks the mask bits for one colour slot: 5 is 1 + 4, so red and blue are written and green and
// alpha are kept. Bits above kWriteAll have no effect.
void SetColorMask(int slot, std::uint8_t mask) {
    glColorMaski(static_cast<GLuint>(slot), (mask & kWriteRed) != 0, (mask & kWriteGreen) != 0,
                 (mask & kWriteBlue) != 0, (mask & kWriteAlpha) != 0);
}

}  // namespace

bool ApplyBlendState(const BlendState& state) {
    // Disabled targets are checked too, because their factors and operations are sent below
    // whether or not blending is on.
    for (const TargetBlend& t : state.targets) {
        if (FactorOf(t.source) == kNoEnum || FactorOf(t.dest) == kNoEnum || FactorOf(t.sourceAlpha) == kNoEnum ||
            FactorOf(t.destAlpha) == kNoEnum || OpOf(t.op) == kNoEnum || OpOf(t.opAlpha) == kNoEnum) {
            return false;
        }
    }
    CurrentContext context;
    if (!context.ok()) return false;
    for (int slot = 0; slot < kMaxColorTargets; ++slot) {
        const TargetBlend& t = state.targets[static_cast<std::size_t>(slot)];
        const auto index = static_cast<GLuint>(slot);
        if (t.enable) {
            glEnablei(GL_BLEND, index);
        } else {
            glDisablei(GL_BLEND, index);
        }
        glBlendFuncSeparatei(index, FactorOf(t.source), FactorOf(t.dest), FactorOf(t.sourceAlpha),
                             FactorOf(t.destAlpha));
        glBlendEquationSeparatei(index, OpOf(t.op), OpOf(t.opAlpha));
        // The write mask holds with blending off as well. Its shadow entry must change along with
        // it, or the next RestoreWriteMasks would bring back the old mask.
        SetColorMask(slot, t.writeMask);
        gShadow.colorMasks[slot] = t.writeMask;
    }
    glBlendColor(state.constant[0], state.constant[1], state.constant[2], state.constant[3]);
    return true;
}

bool ApplyDepthStencilState(const DepthStencilState& state, std::uint8_t stencilReference) {
    const GLenum depthFunc = CompareOf(state.depthFunc);
    const FaceEnums front = EnumsOf(state.front);
    const FaceEnums back = EnumsOf(state.back);
    if (depthFunc == kNoEnum || !front.valid() || !back.valid()) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    // With the depth test off OpenGL writes no depth either, whatever depthWrite says; to write
    // without comparing, keep the test on with kAlways.
    SetEnabled(GL_DEPTH_TEST, state.depthTest);
    glDepthFunc(depthFunc);
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    SetEnabled(GL_STENCIL_TEST, state.stencilTest);
    // The faces differ in comparison and operations but share the reference value and the read
    // mask.
    glStencilFuncSeparate(GL_FRONT, front.func, stencilReference, state.readMask);
    glStencilFuncSeparate(GL_BACK, back.func, stencilReference, state.readMask);
    glStencilOpSeparate(GL_FRONT, front.fail, front.depthFail, front.pass);
    glStencilOpSeparate(GL_BACK, back.fail, back.depthFail, back.pass);
    // Sets the write mask of both faces at once, which is why the shadow needs a single value for
    // it.
    glStencilMask(state.writeMask);
    gShadow.depthWrite = state.depthWrite;
    gShadow.stencilWrite = state.writeMask;
    return true;
}

bool ApplyRasterState(const RasterState& state) {
    // Stays kNoEnum when no case matches, so an unknown fill mode is refused below together with
    // an unknown cull mode.
    GLenum fill = kNoEnum;
    switch (state.fill) {
        case FillMode::kSolid:
            fill = GL_FILL;
            break;
        case FillMode::kWireframe:
            fill = GL_LINE;
            break;
        case FillMode::kPoint:
            fill = GL_POINT;
            break;
    }
    const bool knownCull =
        state.cull == CullMode::kNone || state.cull == CullMode::kFront || state.cull == CullMode::kBack;
    if (fill == kNoEnum || !knownCull) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    glPolygonMode(GL_FRONT_AND_BACK, fill);
    SetEnabled(GL_CULL_FACE, state.cull != CullMode::kNone);
    // For kNone this sets GL_BACK, which has no effect while culling is disabled.
    glCullFace(state.cull == CullMode::kFront ? GL_FRONT : GL_BACK);
    glFrontFace(state.frontCounterClockwise ? GL_CCW : GL_CW);
    // OpenGL has a separate offset switch for filled, line and point polygons, so all three follow
    // the bias and it works in each fill mode.
    const bool bias = state.depthBias != 0.0f || state.slopeDepthBias != 0.0f;
    SetEnabled(GL_POLYGON_OFFSET_FILL, bias);
    SetEnabled(GL_POLYGON_OFFSET_LINE, bias);
    SetEnabled(GL_POLYGON_OFFSET_POINT, bias);
    // The slope factor comes first and the constant units second, the reverse of their order in
    // RasterState.
    glPolygonOffset(state.slopeDepthBias, state.depthBias);
    SetEnabled(GL_SCISSOR_TEST, state.scissorTest);
    gShadow.scissorTest = state.scissorTest;
    return true;
}

bool SetViewport(const Viewport& viewport) {
    // OpenGL would reject a negative size with an error and keep the old viewport; testing here
    // lets the caller know. A size of zero is allowed.
    if (viewport.width < 0 || viewport.height < 0) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDepthRangef(viewport.minDepth, viewport.maxDepth);
    return true;
}

bool SetScissorRect(const Rect& rect) {
    if (rect.width < 0 || rect.height < 0) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    glScissor(rect.x, rect.y, rect.width, rect.height);
    // Recorded even while the scissor test is off, since a clear limited to a rectangle overwrites
    // OpenGL's scissor box.
    gShadow.scissor = rect;
    return true;
}

namespace internal {

// Opens no CurrentContext, so the caller must already hold the context. gShadow is left alone on
// purpose: it is what RestoreWriteMasks reads. Without a rectangle the scissor test goes off and
// the whole target is open; a rectangle of zero width or height lets nothing through.
void OpenWriteMasks(const std::optional<Rect>& rect) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(~0u);
    SetEnabled(GL_SCISSOR_TEST, rect.has_value());
    if (rect) glScissor(rect->x, rect->y, rect->width, rect->height);
}

// Also needs the context held by the caller. The colour masks go back slot by slot because they
// may differ, while glColorMask had set them all alike. The scissor box is sent even if it was not
// replaced, which changes nothing then.
void RestoreWriteMasks() {
    for (int slot = 0; slot < kMaxColorTargets; ++slot) SetColorMask(slot, gShadow.colorMasks[slot]);
    glDepthMask(gShadow.depthWrite ? GL_TRUE : GL_FALSE);
    glStencilMask(gShadow.stencilWrite);
    SetEnabled(GL_SCISSOR_TEST, gShadow.scissorTest);
    glScissor(gShadow.scissor.x, gShadow.scissor.y, gShadow.scissor.width, gShadow.scissor.height);
}

}  // namespace internal
}  // namespace orv::platform::gfx
