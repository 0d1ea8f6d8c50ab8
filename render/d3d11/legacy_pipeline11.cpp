// The fixed-function extension over the emulation effect.
#include "render/d3d11/legacy_pipeline11.h"

#include <cmath>
#include <cstring>

#include "render/d3d11/render_device11.h"
#include "render/d3d11/resources11.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::render::d3d11 {

// Entry v names the variable whose handle Initialize stores in variables_[v], so the order has to
// be that of EmulationVariable: entry 13, "gLamp", is kLamp. A name dropped from the list would
// leave a null pointer at the end of the array instead of stopping the build.
const std::array<const char*, kEmulationVariableCount> kEmulationVariableNames = {
    "giDiffuseMaterialSource",
    "giSpecularMaterialSource",
    "giAmbientMaterialSource",
    "giEmissiveMaterialSource",
    "gvMaterialDiffuse",
    "gvMaterialSpecular",
    "gvMaterialAmbient",
    "gvMaterialEmissive",
    "gfMaterialShininess",
    "gbLighting",
    "gbLocalViewerEnable",
    "gbSpecularEnable",
    "gvAmbient",
    "gLamp",
    "gfLampRange",
    "gfLampConstantAttenuation",
    "gfLampLinearAttenuation",
    "gfLampQuadraticAttenuation",
    "gfLampSpotTheta",
    "gfLampSpotPhi",
    "gfLampSpotFallOff",
    "gbAlphaTestEnable",
    "gbFogEnable",
    "gbRangeFogEnable",
    "gfAlphaRef",
    "giAlphaFunc",
    "giFogType",
    "gvFogColor",
    "gfFogRangeNear",
    "gfFogRangeFar",
    "gfFogDensity",
    "giTextureType",
    "giTextureGenType",
    "gbTextureUsesCoord",
    "giTextureCoordIndex",
    "giTextureAlphaOp",
    "giTextureColorOp",
    "giTextureAlphaArgA",
    "giTextureAlphaArgB",
    "giTextureAlphaArgC",
    "giTextureColorArgA",
    "giTextureColorArgB",
    "giTextureColorArgC",
    "gvTextureConstant",
    "giLastColor",
    "giLastAlpha",
    "gmTextureTransform",
    "giVertexBlend",
    "gbNormalizeNormals",
    "gfTweenFactor",
    "gmWorldViewProj",
    "gmWorldView",
    "gmWorldViewIT",
    "gfTessFactor",
    "gmBonePalette",
    "gtexTexture",
    "gtexSampler",
};

namespace {

// Scales a colour byte to 0..1 (1 / 255): 255 gives 1 and 128 gives about 0.502.
constexpr float kByte = 0.003921569f;
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The two topologies are the Direct3D 11 numbers; patch lists start at 33 for one control point,
// so three control points are 35.
constexpr std::int32_t kTopologyTriangleList = 4;
constexpr std::int32_t kTopologyThreePointPatchList = 35;
// 4 bytes of type, two vectors of 12 and three colours of 16 make 76, or 19 floats. SetLight uses
// this both as the element's size and as the stride between lights.
constexpr std::uint32_t kPackedLampSize = 76;  // iType, vPos, vDir, vAmbient, vDiffuse, vSpecular
constexpr ResultCode kInvalidCall = static_cast<ResultCode>(0x80070057);  // E_INVALIDARG

// The texture-stage state types the pipeline takes.
enum StageStateType : std::uint32_t {
    // These are not the D3DTSS numbers: the colour operation is 1 and the constant 32 in Direct3D
    // 9, but 0 and 17 here. Callers have to translate before they call SetTextureStageState.
    kColourOp = 0,
    kColourArg1 = 1,
    kColourArg2 = 2,
    kAlphaOp = 3,
    kAlphaArg1 = 4,
    kAlphaArg2 = 5,
    kTexCoordIndex = 10,
    kTransformFlags = 13,
    kColourArg0 = 14,
    kAlphaArg0 = 15,
    kConstant = 17,
};

}  // namespace

// Stores its arguments and does no effect or device work, so a null effect is accepted here and
// reported by Initialize.
HxLegacyPipeline11::HxLegacyPipeline11(HxRenderDevice11& device, HxEffect11* effect)
    : device_(device), effect_(effect) {
    // The array has no initializer in the class, and the release checks compare against kNoState,
    // so each entry needs that value before the first SetSamplerStates or the destructor reads it.
    samplers_.fill(kNoState);
}

// Gives back the layout reference and each state id still held. The ids go back through device_,
// so the device has to outlive the pipeline.
HxLegacyPipeline11::~HxLegacyPipeline11() {
    if (layout_) layout_->Release();
    if (blend_ != kNoState) device_.ReleaseBlendState(blend_);
    if (depthStencil_ != kNoState) device_.ReleaseDepthStencilState(depthStencil_);
    if (rasterizer_ != kNoState) device_.ReleaseRasterizerState(rasterizer_);
    for (StateId id : samplers_) {
        if (id != kNoState) device_.ReleaseSamplerState(id);
    }
    // Ends the ownership taken in the constructor; deleting a null effect does nothing.
    delete effect_;
}

// Like the three helpers after it, writes one entry of a variable, starting at `element`: the
// stage for texture-stage arrays, the light for lamp arrays, the bone for the palette, and 0 for
// plain variables.
bool HxLegacyPipeline11::SetInt(EmulationVariable v, std::int32_t value, std::uint32_t element) {
    return effect_->SetInt(variables_[v], &value, element, 1);
}

bool HxLegacyPipeline11::SetFloat(EmulationVariable v, float value, std::uint32_t element) {
    return effect_->SetFloat(variables_[v], &value, element, 1);
}

// The effect takes an array of pointers to vectors, so the address of the single pointer is passed
// with a count of 1. SetMatrix does the same.
bool HxLegacyPipeline11::SetVector(EmulationVariable v, const float* values, std::uint32_t element) {
    return effect_->SetVector(variables_[v], &values, element, 1);
}

bool HxLegacyPipeline11::SetMatrix(EmulationVariable v, const float* matrix, std::uint32_t element, bool transpose) {
    return effect_->SetMatrix(variables_[v], &matrix, element, 1, transpose);
}

// The steps build on each other: passes give the shader code for the layout, and the handles have
// to be in place before the defaults are written through them. The results of the default writes
// are not checked, so false means a missing effect, technique, pass, layout or variable.
bool HxLegacyPipeline11::Initialize() {
    if (effect_ == nullptr) return false;
    // Index 0 is the tessellated technique and index 1 the plain one; SetTweenFactor picks between
    // their first passes by the same indices.
    for (int t = 0; t < 2; ++t) {
        if (!effect_->GetTechnique(static_cast<std::uint32_t>(t), &techniques_[t]) ||
            !effect_->GetPass(techniques_[t], 0, &passes_[t])) {
            return false;
        }
    }
    // Starting on the plain pass agrees with a tween factor of 1, so a first SetTweenFactor(1.0f)
    // finds nothing to switch.
    pass_ = passes_[1];
    // The input layout of the 13 engine-vertex elements against technique 0's vertex stage.
    platform::effects::Effect11* framework = effect_->Framework();
    // Direct3D 11 checks an input layout against a vertex shader's input signature, hence the
    // bytecode. CommitState binds this one layout for both passes, so the vertex inputs of the
    // other pass have to fit it as well.
    const std::vector<std::uint8_t>& code = framework->VertexShaderBytecode(effect_->Object(passes_[0], kHandlePass));
    // Paired by position with kEngineVertexElements, which supplies format, offset and semantic
    // index; that index is what tells the five TEXCOORD entries apart. A change to the vertex
    // elements needs the same change here.
    static constexpr const char* kNames[] = {"POSITION", "WEIGHTS",  "BONES",    "NORMAL",   "DIFFUSE",
                                             "SPECULAR", "TEXCOORD", "TEXCOORD", "TEXCOORD", "TEXCOORD",
                                             "TEXCOORD", "TANGENT",  "BINORMAL"};
    std::array<native::InputElementDesc11, 13> elements{};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const VertexElement& e = kEngineVertexElements[i];
        // All elements come from vertex buffer slot 0, and the step rate has to be 0 for
        // per-vertex data.
        elements[i] = {kNames[i], e.semanticIndex, static_cast<native::DXGI_FORMAT>(e.dxgiFormat),
                       0,         e.offset,        native::D3D11_INPUT_PER_VERTEX_DATA,
                       0};
    }
    // The tests run left to right, so CreateInputLayout is reached only with shader code and a
    // native device present.
    if (code.empty() || device_.Native() == nullptr ||
        device_.Native()->CreateInputLayout(elements.data(), static_cast<std::uint32_t>(elements.size()), code.data(),
                                            code.size(), &layout_) != native::S_OK) {
        return false;
    }
    // One name the effect lacks fails the whole start-up, so after success each EmulationVariable
    // has a looked-up handle and the setters need no check of their own.
    for (std::uint32_t v = 0; v < kEmulationVariableCount; ++v) {
        if (!effect_->GetParameterByName(kEmulationVariableNames[v], &variables_[v])) return false;
    }
    // Source 0 is the material, while 1 and 2 are the codes the source setters write when their
    // flag is off. These four values are the Direct3D 9 defaults: diffuse from colour 1, specular
    // from colour 2, ambient and emissive from the material.
    SetInt(kDiffuseMaterialSource, 1);
    SetInt(kSpecularMaterialSource, 2);
    SetInt(kAmbientMaterialSource, 0);
    SetInt(kEmissiveMaterialSource, 0);
    SetInt(kLighting, 1);
    SetInt(kLocalViewerEnable, 1);
    SetInt(kSpecularEnable, 0);
    const float zero[4] = {0, 0, 0, 0};
    SetVector(kAmbient, zero);
    SetInt(kAlphaTestEnable, 0);
    SetInt(kFogEnable, 0);
    SetInt(kRangeFogEnable, 0);
    SetFloat(kAlphaRef, 0.0f);
    // Code 7 is "always", the value SetAlphaFunc(8) also produces.
    SetInt(kAlphaFunc, 7);
    SetInt(kFogType, 0);
    effect_->SetFloat(variables_[kFogColor], zero, 0, 1);
    SetFloat(kFogRangeNear, 0.0f);
    SetFloat(kFogRangeFar, 1.0f);
    SetFloat(kFogDensity, 1.0f);
    for (std::uint32_t s = 0; s < kEmulatedStages; ++s) {
        // Stage 0 modulates and selects the texture alpha, the others are off, as on a new Direct3D 9
        // device; the operations kept for the last-stage count say the same.
        stages_.alpha[s] = s == 0 ? 1 : 0;
        stages_.colour[s] = s == 0 ? 8 : 0;
        SetInt(kTextureAlphaOp, stages_.alpha[s], s);
        SetInt(kTextureColorOp, stages_.colour[s], s);
        // Argument A is the texture (5) and B the current colour (1), so the modulate of stage 0
        // multiplies those two. C is set to 0, "other".
        SetInt(kTextureAlphaArgA, 5, s);
        SetInt(kTextureColorArgA, 5, s);
        SetInt(kTextureAlphaArgB, 1, s);
        SetInt(kTextureColorArgB, 1, s);
        SetInt(kTextureAlphaArgC, 0, s);
        SetInt(kTextureColorArgC, 0, s);
        // Stage s reads texture coordinate set s until a kTexCoordIndex state says otherwise.
        SetInt(kTextureCoordIndex, static_cast<std::int32_t>(s), s);
        SetInt(kTextureUsesCoord, 1, s);
        SetMatrix(kTextureTransform, kIdentity, s);
    }
    SetInt(kVertexBlend, 0);
    // With no texture bound both counts come out as 0, yet the call still matters: it raises
    // lastChanged_, so the first CommitState writes the counts to the effect.
    RecomputeLastStages();
    return true;
}

// The id is the layout pointer itself, with no reference added, so it is valid only while the
// pipeline lives.
InputLayoutId HxLegacyPipeline11::GetInputLayout() {
    return layout_ != nullptr ? reinterpret_cast<InputLayoutId>(layout_) : kNoInputLayout;
}

// Right and bottom are summed as floats before the fraction is cut off: a left of 10.5 and a width
// of 20.5 give 10 and 31, where truncating each first would give 30.
native::Rect11 HxLegacyPipeline11::ViewportRect() const {
    const native::Viewport11& v = device_.CurrentViewport();
    return {static_cast<std::int32_t>(v.TopLeftX), static_cast<std::int32_t>(v.TopLeftY),
            static_cast<std::int32_t>(v.TopLeftX + v.Width), static_cast<std::int32_t>(v.TopLeftY + v.Height)};
}

// Clears whichever of target, depth and stencil the flags name, inside the viewport. Without a
// device context, or with nothing bound, it does nothing and still returns true.
bool HxLegacyPipeline11::Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint8_t stencil) {
    if ((flags & kClearTarget) != 0 && device_.Context() != nullptr) {
        // What is bound is cleared: a target bound at a place by SetRenderTarget is not that place's
        // stored view object.
        constexpr float kScale = 0.003921569f;  // 1 / 255
        // The colour is packed as ARGB and the clear wants RGBA: 0x80FF0000 becomes red 1, green
        // 0, blue 0 and alpha about 0.502. Alpha needs no mask because the shift leaves just its
        // eight bits.
        const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) * kScale,
                               static_cast<float>((colour >> 8) & 0xFF) * kScale,
                               static_cast<float>(colour & 0xFF) * kScale, static_cast<float>(colour >> 24) * kScale};
        // Places may be empty between bound targets, so null entries are skipped rather than
        // ending the loop; the size test keeps the index inside the array.
        const auto& bound = device_.BoundNativeTargets();
        for (std::uint32_t i = 0; i < device_.BoundTargetCount() && i < bound.size(); ++i)
            if (bound[i] != nullptr) device_.Context()->ClearRenderTargetRect(bound[i], rgba, ViewportRect());
    }
    if ((flags & (kClearDepth | kClearStencil)) != 0 && device_.Context() != nullptr) {
        if (Ax::DepthStencilView* view = device_.GetDepthStencilView()) {
            // The cast relies on the texture behind a depth view being an HxTexture11. Direct3D 11
            // numbers its clear flags 1 for depth and 2 for stencil, so the halving below fits
            // flags of 2 and 4, as in Direct3D 9; depth and stencil together, 6, become 3.
            if (auto* native = static_cast<HxTexture11*>(view->GetTexture())->DepthView())
                device_.Context()->ClearDepthStencilRect(native, (flags & (kClearDepth | kClearStencil)) / 2, depth,
                                                         stencil, ViewportRect());
        }
    }
    return true;
}

// Called when a stage gains or loses its texture, or a textured stage's operation turns on or off.
// The result is only marked as changed, so several changes between two draws cost a single write
// in CommitState.
void HxLegacyPipeline11::RecomputeLastStages() {
    last_ = ComputeLastStages(stages_);
    lastChanged_ = true;
}

// The pending counts go into the effect before Apply, since Apply is what carries the effect's
// values to the context. They are written even when there is no context, in which case the call
// then returns false.
bool HxLegacyPipeline11::CommitState() {
    if (lastChanged_) {
        lastChanged_ = false;
        SetInt(kLastColor, last_.colour);
        SetInt(kLastAlpha, last_.alpha);
    }
    native::DeviceContext11* context = device_.Context();
    if (context == nullptr) return false;
    context->IASetInputLayout(layout_);
    return effect_->Framework()->Apply(effect_->Object(pass_, kHandlePass), context) == native::S_OK;
}

bool HxLegacyPipeline11::SetBlendState(const BlendDescription& description, const float* blendFactor,
                                       std::uint32_t sampleMask) {
    // The pipeline holds one blend state at a time and gives the former id back before asking for
    // the next. SetDepthStencilState and SetRasterizerState follow the same pattern.
    if (blend_ != kNoState) device_.ReleaseBlendState(blend_);
    // The result is stored before it is tested, so after a failure the member holds kNoState and
    // neither the next call nor the destructor releases the old id twice.
    blend_ = device_.CreateBlendState(description);
    if (blend_ == kNoState) return false;
    return device_.SetBlendState(blend_, blendFactor, sampleMask);
}

bool HxLegacyPipeline11::SetDepthStencilState(const DepthStencilDescription& description,
                                              std::uint32_t stencilReference) {
    if (depthStencil_ != kNoState) device_.ReleaseDepthStencilState(depthStencil_);
    depthStencil_ = device_.CreateDepthStencilState(description);
    if (depthStencil_ == kNoState) return false;
    return device_.SetDepthStencilState(depthStencil_, stencilReference);
}

bool HxLegacyPipeline11::SetRasterizerState(const RasterizerDescription& description) {
    if (rasterizer_ != kNoState) device_.ReleaseRasterizerState(rasterizer_);
    rasterizer_ = device_.CreateRasterizerState(description);
    if (rasterizer_ == kNoState) return false;
    return device_.SetRasterizerState(rasterizer_);
}

bool HxLegacyPipeline11::SetSamplerStates(std::uint32_t first, std::uint32_t end,
                                          const SamplerDescription* descriptions) {
    // The range is half open: first 2 and end 4 replace samplers 2 and 3. An empty range passes
    // when first is below 8, and the bounds are checked before any sampler is released.
    if (first >= kEmulatedStages || end > kEmulatedStages || end < first || descriptions == nullptr) return false;
    for (std::uint32_t i = first; i < end; ++i) {
        if (samplers_[i] != kNoState) device_.ReleaseSamplerState(samplers_[i]);
        samplers_[i] = device_.CreateSamplerState(descriptions[i]);
        if (samplers_[i] == kNoState) return false;
    }
    // Hands over just the changed part: for 2 to 4, two ids starting at samplers_[2], written from
    // element 2 on.
    return effect_->SetSamplerStateArray(variables_[kSampler], samplers_.data() + first, first, end - first);
}

void HxLegacyPipeline11::SetAlphaFunc(std::int32_t comparison) { SetInt(kAlphaFunc, AlphaFunctionCode(comparison)); }

void HxLegacyPipeline11::SetAlphaRef(float reference) { SetFloat(kAlphaRef, reference); }

// A null texture unbinds the stage. Success is 0; a stage of 8 or more, or a write the effect
// refuses, gives kInvalidCall.
ResultCode HxLegacyPipeline11::SetTexture(std::uint32_t stage, Ax::Texture* texture) {
    if (stage >= kEmulatedStages) return kInvalidCall;
    const bool bound = texture != nullptr;
    // Replacing one texture by another leaves the last-stage counts as they are; only going from
    // none to some, or back, can move them.
    if (stages_.textured[stage] != bound) {
        stages_.textured[stage] = bound;
        RecomputeLastStages();
    }
    return effect_->SetTexture(variables_[kTexture], &texture, stage, 1) ? 0 : kInvalidCall;
}

void HxLegacyPipeline11::SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
    if (stage >= kEmulatedStages) return;
    // Shared by colour and alpha. The counts depend on whether an operation is zero, not on which
    // one it is, so modulate to add (8 to 3) needs no recount while modulate to disable (8 to 0)
    // does. For a stage without a texture the code is still kept in `ops`, and SetTexture counts
    // it once a texture arrives.
    auto operation = [&](std::array<std::int32_t, kEmulatedStages>& ops, EmulationVariable v) {
        const std::int32_t code = StageOperationCode(value);
        // Has to be read before the next line overwrites the old code.
        const bool wasOn = ops[stage] != 0;
        ops[stage] = code;
        SetInt(v, code, stage);
        if (wasOn != (code != 0) && stages_.textured[stage]) RecomputeLastStages();
    };
    switch (type) {
        // `value` is the Direct3D 9 operation minus one: D3DTOP_MODULATE is 4, arrives as 3 and is
        // stored as code 8.
        case kColourOp:
            operation(stages_.colour, kTextureColorOp);
            break;
        case kAlphaOp:
            operation(stages_.alpha, kTextureAlphaOp);
            break;
        // Direct3D 9 arguments 1, 2 and 0 become the effect's A, B and C, for colour here and for
        // alpha below.
        case kColourArg1:
            SetInt(kTextureColorArgA, StageArgumentCode(value), stage);
            break;
        case kColourArg2:
            SetInt(kTextureColorArgB, StageArgumentCode(value), stage);
            break;
        case kColourArg0:
            SetInt(kTextureColorArgC, StageArgumentCode(value), stage);
            break;
        case kAlphaArg1:
            SetInt(kTextureAlphaArgA, StageArgumentCode(value), stage);
            break;
        case kAlphaArg2:
            SetInt(kTextureAlphaArgB, StageArgumentCode(value), stage);
            break;
        case kAlphaArg0:
            SetInt(kTextureAlphaArgC, StageArgumentCode(value), stage);
            break;
        case kTexCoordIndex:
            SetInt(kTextureCoordIndex, static_cast<std::int32_t>(value), stage);
            break;
        // Reduced to on or off; the number of coordinates that the flags name does not reach the
        // effect.
        case kTransformFlags:
            SetInt(kTextureUsesCoord, value != 0 ? 1 : 0, stage);
            break;
        case kConstant: {
            // ARGB to RGBA as in Clear: 0xFF804000 gives about 0.502, 0.251, 0 and 1.
            const float rgba[4] = {
                static_cast<float>((value >> 16) & 0xFF) * kByte, static_cast<float>((value >> 8) & 0xFF) * kByte,
                static_cast<float>(value & 0xFF) * kByte, static_cast<float>((value >> 24) & 0xFF) * kByte};
            SetVector(kTextureConstant, rgba, stage);
            break;
        }
        default:
            break;  // bump mapping, luminance and the result argument have no effect here
    }
}

// Any blend mode with a non-zero low byte becomes 1, so the effect is told that blending is on but
// not how many weights there are. As in the other flag setters, the upper bytes are ignored: 0x100
// counts as off.
void HxLegacyPipeline11::SetVertexBlend(std::uint32_t mode) { SetInt(kVertexBlend, (mode & 0xFF) != 0 ? 1 : 0); }
void HxLegacyPipeline11::SetNormalizeNormals(std::uint32_t flag) { SetInt(kNormalizeNormals, (flag & 0xFF) != 0); }
void HxLegacyPipeline11::SetLocalViewer(std::uint32_t flag) { SetInt(kLocalViewerEnable, (flag & 0xFF) != 0); }

// Picks the pass that the next CommitState applies, by an exact comparison with 1: 0.5 selects the
// tessellated pass and 1.0 the plain one.
void HxLegacyPipeline11::SetTweenFactor(float factor) {
    const EffectHandle wanted = factor != 1.0f ? passes_[0] : passes_[1];
    // The topology is touched only when the pass really changes, so repeated calls with factors on
    // the same side leave the device's topology alone.
    if (wanted != pass_) {
        pass_ = wanted;
        if (pass_ == passes_[0]) {
            // "basic11" tessellates: its draws are three-point patches.
            device_.SetPrimitiveTopology(kTopologyThreePointPatchList);
        } else {
            device_.SetPrimitiveTopology(kTopologyTriangleList);
            // Hull and domain shaders stay bound on a context until they are replaced, and
            // Direct3D 11 accepts only patch topologies while a hull shader is bound, so triangle
            // lists need both cleared.
            if (native::DeviceContext11* context = device_.Context()) {
                context->HSSetShader(nullptr);
                context->DSSetShader(nullptr);
            }
        }
    }
    // Written on each call, since the factor can change without a change of pass.
    SetFloat(kTweenFactor, factor);
}

// Replaces one palette entry; a null matrix leaves the former one in place, as in the other void
// matrix setters.
void HxLegacyPipeline11::SetBoneMatrix(std::uint32_t bone, const float* matrix) {
    if (matrix != nullptr) SetMatrix(kBonePalette, matrix, bone);
}

void HxLegacyPipeline11::SetWorldViewProjection(const float* matrix) {
    if (matrix != nullptr) SetMatrix(kWorldViewProj, matrix);
}

// The condition covers both tests, so a null matrix and a write the effect refuses both give
// kInvalidCall.
ResultCode HxLegacyPipeline11::SetWorldTransform(const float* matrix) {
    return matrix != nullptr && SetMatrix(kWorldView, matrix) ? 0 : kInvalidCall;
}

// The one matrix written with the transpose flag. A caller that passes the plain inverse thus gets
// the inverse transpose that normals need; passing an already transposed matrix would undo it.
void HxLegacyPipeline11::SetWorldViewInverseTranspose(const float* matrix) {
    if (matrix != nullptr) SetMatrix(kWorldViewIT, matrix, 0, true);
}

ResultCode HxLegacyPipeline11::SetTextureTransform(std::uint32_t stage, const float* matrix) {
    return matrix != nullptr && SetMatrix(kTextureTransform, matrix, stage) ? 0 : kInvalidCall;
}

void HxLegacyPipeline11::SetFogType(std::uint32_t mode) { SetInt(kFogType, static_cast<std::int32_t>(mode)); }
void HxLegacyPipeline11::SetFogEnable(std::uint32_t flag) { SetInt(kFogEnable, (flag & 0xFF) != 0); }
void HxLegacyPipeline11::SetSpecularEnable(std::uint32_t flag) { SetInt(kSpecularEnable, (flag & 0xFF) != 0); }
void HxLegacyPipeline11::SetLighting(std::uint32_t flag) { SetInt(kLighting, (flag & 0xFF) != 0); }
void HxLegacyPipeline11::SetRangeFogEnable(std::uint32_t flag) { SetInt(kRangeFogEnable, (flag & 0xFF) != 0); }

// Reads two floats, near then far; null keeps the former range.
void HxLegacyPipeline11::SetFogRange(const float* nearFar) {
    if (nearFar == nullptr) return;
    SetFloat(kFogRangeNear, nearFar[0]);
    SetFloat(kFogRangeFar, nearFar[1]);
}

void HxLegacyPipeline11::SetFogDensity(float density) { SetFloat(kFogDensity, density); }

void HxLegacyPipeline11::SetFogColor(const float* rgb) {
    if (rgb != nullptr) effect_->SetFloat(variables_[kFogColor], rgb, 0, 1);
}

// A light is split over one packed struct element and seven parallel arrays, all indexed by the
// light number. The limit of 8 lights comes from the same constant as the texture stages.
ResultCode HxLegacyPipeline11::SetLight(std::uint32_t index, const LightRecord& light) {
    if (index >= kEmulatedStages) return kInvalidCall;
    // The packed element: iType, vPos, vDir, then the three colours, whose alphas stay as they were.
    float packed[kPackedLampSize / 4] = {};
    const EffectHandle lamp = variables_[kLamp];
    // Reads the element first because the three-float copies below skip the colour alphas, floats
    // 10, 14 and 18, which are to be written back unchanged. The offset is in bytes: light 2
    // starts at 152.
    effect_->GetValue(lamp, packed, index * kPackedLampSize, kPackedLampSize);
    // Copies the bits, because the effect reads this slot as an integer; a plain assignment would
    // convert type 1 to the float 1.0, whose bits are 0x3F800000.
    std::memcpy(&packed[0], &light.type, 4);
    std::memcpy(&packed[1], light.position, 12);
    std::memcpy(&packed[4], light.direction, 12);
    std::memcpy(&packed[7], light.ambient, 12);
    std::memcpy(&packed[11], light.diffuse, 12);
    std::memcpy(&packed[15], light.specular, 12);
    // A refused write returns here, before any of the parallel arrays has been touched.
    if (!effect_->SetValue(lamp, packed, index * kPackedLampSize, kPackedLampSize)) return kInvalidCall;
    SetFloat(kLampRange, light.range, index);
    SetFloat(kLampConstantAttenuation, light.attenuation0, index);
    SetFloat(kLampLinearAttenuation, light.attenuation1, index);
    SetFloat(kLampQuadraticAttenuation, light.attenuation2, index);
    // Cone angles are full angles in radians, stored as the cosine of their half: a theta of pi/2
    // becomes cos(pi/4), about 0.707. A wider cone therefore has a smaller value.
    SetFloat(kLampSpotTheta, std::cos(light.theta / 2), index);
    SetFloat(kLampSpotPhi, std::cos(light.phi / 2), index);
    SetFloat(kLampSpotFallOff, light.falloff, index);
    return 0;
}

// The flag is turned round: set means source 0, the material, and clear means 1. The specular
// setter falls back to 2 instead.
void HxLegacyPipeline11::SetDiffuseMaterialSource(std::uint32_t fromMaterial) {
    SetInt(kDiffuseMaterialSource, (fromMaterial & 0xFF) != 0 ? 0 : 1);
}

void HxLegacyPipeline11::SetSpecularMaterialSource(std::uint32_t fromMaterial) {
    SetInt(kSpecularMaterialSource, (fromMaterial & 0xFF) != 0 ? 0 : 2);
}

void HxLegacyPipeline11::SetEmissiveMaterialSource(std::uint32_t fromMaterial) {
    SetInt(kEmissiveMaterialSource, (fromMaterial & 0xFF) != 0 ? 0 : 1);
}

// Reads four floats; a null pointer keeps the former colour, here and in the three setters that
// follow.
void HxLegacyPipeline11::SetMaterialDiffuse(const float* rgba) {
    if (rgba != nullptr) SetVector(kMaterialDiffuse, rgba);
}
void HxLegacyPipeline11::SetMaterialSpecular(const float* rgba) {
    if (rgba != nullptr) SetVector(kMaterialSpecular, rgba);
}
void HxLegacyPipeline11::SetMaterialEmissive(const float* rgba) {
    if (rgba != nullptr) SetVector(kMaterialEmissive, rgba);
}
void HxLegacyPipeline11::SetMaterialAmbient(const float* rgba) {
    if (rgba != nullptr) SetVector(kMaterialAmbient, rgba);
}
void HxLegacyPipeline11::SetMaterialPower(float power) { SetFloat(kMaterialShininess, power); }

// A set flag writes 0, 0 and 0; a clear one writes 1, 2 and 1 for diffuse, specular and emissive.
// The ambient source is left as it is.
void HxLegacyPipeline11::SetMaterialSources(std::uint32_t fromMaterial) {
    SetDiffuseMaterialSource(fromMaterial);
    SetSpecularMaterialSource(fromMaterial);
    SetEmissiveMaterialSource(fromMaterial);
}

}  // namespace orv::render::d3d11
