/*
 * Translates Direct3D 9 style state calls into effect variables, keeping the handles, state ids
 * and texture-stage records that this takes. Initialize has to succeed before anything else is
 * used, because it fills the handle table that the setters index with EmulationVariable. Setters
 * write to the effect at once, except that the last-stage counts wait for CommitState, which also
 * applies the pass that SetTweenFactor chose. Blend, depth-stencil, rasterizer and sampler states
 * are made by the device and held here until they are replaced or the pipeline is destroyed.
 */
#pragma once
// The fixed-function extension on Direct3D 11: every operation sets a variable of the emulation
// effect, and before each draw the pipeline binds its input layout and applies the effect's
// current pass ("basic11_transformed" for a tween factor of 1, drawn as triangle lists; else
// "basic11", drawn as three-point patch lists through its hull and domain shaders).
#include <array>
#include <cstdint>

#include "render/d3d11/effect11.h"
#include "render/d3d11/legacy_codes11.h"
#include "render/interfaces/legacy_pipeline.h"

namespace orv::render::d3d11 {

// A declaration is enough because the header only holds a reference; the source file includes the
// full type.
class HxRenderDevice11;

// The emulation effect's variables, in the order the pipeline keeps their handles.
enum EmulationVariable : std::uint32_t {
    // Values start at 0 and run without gaps, since each is an index into both the name table and
    // variables_. Insert a new variable at the same place in both lists.
    kDiffuseMaterialSource,
    kSpecularMaterialSource,
    kAmbientMaterialSource,
    kEmissiveMaterialSource,
    kMaterialDiffuse,
    kMaterialSpecular,
    kMaterialAmbient,
    kMaterialEmissive,
    kMaterialShininess,
    kLighting,
    kLocalViewerEnable,
    kSpecularEnable,
    kAmbient,
    // One packed struct per light, holding type, position, direction and colours; range,
    // attenuation and spot values are the separate per-light arrays that follow.
    kLamp,
    kLampRange,
    kLampConstantAttenuation,
    kLampLinearAttenuation,
    kLampQuadraticAttenuation,
    kLampSpotTheta,
    kLampSpotPhi,
    kLampSpotFallOff,
    kAlphaTestEnable,
    kFogEnable,
    kRangeFogEnable,
    kAlphaRef,
    kAlphaFunc,
    kFogType,
    kFogColor,
    kFogRangeNear,
    kFogRangeFar,
    kFogDensity,
    kTextureType,
    kTextureGenType,
    kTextureUsesCoord,
    kTextureCoordIndex,
    kTextureAlphaOp,
    kTextureColorOp,
    kTextureAlphaArgA,
    kTextureAlphaArgB,
    kTextureAlphaArgC,
    kTextureColorArgA,
    kTextureColorArgB,
    kTextureColorArgC,
    kTextureConstant,
    kLastColor,
    kLastAlpha,
    kTextureTransform,
    kVertexBlend,
    kNormalizeNormals,
    kTweenFactor,
    kWorldViewProj,
    kWorldView,
    kWorldViewIT,
    kTessFactor,
    kBonePalette,
    kTexture,
    kSampler,
    kEmulationVariableCount
};
// Guards the count but not the order: two entries swapped in one list alone would still compile
// and send values to the wrong variable.
static_assert(kEmulationVariableCount == 57);

// The effect's name of each variable.
extern const std::array<const char*, kEmulationVariableCount> kEmulationVariableNames;

class HxLegacyPipeline11 final : public Axe::LegacyPipeline {
 public:
    // Takes over the effect (deleted with the pipeline).
    HxLegacyPipeline11(HxRenderDevice11& device, HxEffect11* effect);
    ~HxLegacyPipeline11() override;
    // Finds the techniques, makes the input layout, looks every variable up and writes the
    // defaults; false when anything is missing.
    bool Initialize();

    InputLayoutId GetInputLayout() override;
    bool Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint8_t stencil) override;
    // The device viewport as the rectangle a clear is limited to (a Direct3D 9-shaped clear clears
    // the viewport only).
    native::Rect11 ViewportRect() const;
    // False until Initialize has made the input layout, without which CommitState would have none
    // to bind.
    bool BeginScene() override { return layout_ != nullptr; }
    void EndScene() override {}
    bool CommitState() override;
    bool SetBlendState(const BlendDescription& description, const float* blendFactor,
                       std::uint32_t sampleMask) override;
    bool SetDepthStencilState(const DepthStencilDescription& description, std::uint32_t stencilReference) override;
    bool SetRasterizerState(const RasterizerDescription& description) override;
    bool SetSamplerStates(std::uint32_t first, std::uint32_t end, const SamplerDescription* descriptions) override;
    void SetAlphaFunc(std::int32_t comparison) override;
    void SetAlphaRef(float reference) override;
    ResultCode SetTexture(std::uint32_t stage, Ax::Texture* texture) override;
    void SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) override;
    void SetVertexBlend(std::uint32_t mode) override;
    void SetNormalizeNormals(std::uint32_t flag) override;
    void SetLocalViewer(std::uint32_t flag) override;
    void SetTweenFactor(float factor) override;
    void SetBoneMatrix(std::uint32_t bone, const float* matrix) override;
    void SetWorldViewProjection(const float* matrix) override;
    ResultCode SetWorldTransform(const float* matrix) override;
    void SetWorldViewInverseTranspose(const float* matrix) override;
    // Separate view and projection matrices are ignored: the effect takes ready products, so the
    // caller has to supply them through SetWorldViewProjection, SetWorldTransform and
    // SetWorldViewInverseTranspose.
    void SetViewTransform(const float*) override {}
    void SetInverseViewTransform(const float*) override {}
    void SetProjectionTransform(const float*) override {}
    void SetInverseProjectionTransform(const float*) override {}
    void SetViewProjectionTransform(const float*) override {}
    void SetInverseViewProjectionTransform(const float*) override {}
    ResultCode SetTextureTransform(std::uint32_t stage, const float* matrix) override;
    void SetFogType(std::uint32_t mode) override;
    void SetFogEnable(std::uint32_t flag) override;
    void SetSpecularEnable(std::uint32_t flag) override;
    void SetLighting(std::uint32_t flag) override;
    void SetRangeFogEnable(std::uint32_t flag) override;
    void SetFogRange(const float* nearFar) override;
    void SetFogDensity(float density) override;
    void SetFogColor(const float* rgb) override;
    ResultCode SetLight(std::uint32_t index, const LightRecord& light) override;
    void SetDiffuseMaterialSource(std::uint32_t fromMaterial) override;
    void SetSpecularMaterialSource(std::uint32_t fromMaterial) override;
    void SetEmissiveMaterialSource(std::uint32_t fromMaterial) override;
    void SetMaterialDiffuse(const float* rgba) override;
    void SetMaterialSpecular(const float* rgba) override;
    void SetMaterialEmissive(const float* rgba) override;
    void SetMaterialAmbient(const float* rgba) override;
    void SetMaterialPower(float power) override;
    void SetMaterialSources(std::uint32_t fromMaterial) override;

    // Dereferences without a check, so it needs a pipeline built with a non-null effect. The
    // reference ends with the pipeline.
    HxEffect11& Effect() const { return *effect_; }
    EffectHandle Variable(EmulationVariable v) const { return variables_[v]; }
    EffectHandle CurrentPass() const { return pass_; }
    // May be ahead of the effect: a change shows here at once but reaches the effect's variables
    // at the next CommitState.
    LastStages Last() const { return last_; }

 private:
    // These helpers return what the effect reports; the void setters drop that result, while those
    // returning ResultCode turn it into 0 or an error.
    bool SetInt(EmulationVariable v, std::int32_t value, std::uint32_t element = 0);
    bool SetFloat(EmulationVariable v, float value, std::uint32_t element = 0);
    bool SetVector(EmulationVariable v, const float* values, std::uint32_t element = 0);
    bool SetMatrix(EmulationVariable v, const float* matrix, std::uint32_t element = 0, bool transpose = false);
    void RecomputeLastStages();

    // Not owned, and used in the destructor, so the device has to live longer.
    HxRenderDevice11& device_;
    HxEffect11* effect_;
    native::InputLayout11* layout_ = nullptr;
    EffectHandle techniques_[2] = {};
    EffectHandle passes_[2] = {};
    // One of passes_, compared by handle to tell whether the topology has to change.
    EffectHandle pass_ = 0;
    // This id and the two after it are owned; kNoState means there is nothing to release.
    StateId blend_ = kNoState;
    StateId depthStencil_ = kNoState;
    StateId rasterizer_ = kNoState;
    // Filled with kNoState by the constructor.
    std::array<StateId, kEmulatedStages> samplers_;
    // A copy of the operation codes sent to the effect plus which stages have textures, kept so
    // the last stages can be counted without reading the effect back.
    StageOperations stages_;
    LastStages last_;
    // Set by RecomputeLastStages and cleared by CommitState once it takes up last_.
    bool lastChanged_ = false;
    std::array<EffectHandle, kEmulationVariableCount> variables_{};
};

}  // namespace orv::render::d3d11
