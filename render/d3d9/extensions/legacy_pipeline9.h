/*
 * Declares the back-end's fixed-function object as one final class without data members. All its
 * effects land in the shared native state, so two instances act on the same device and neither
 * remembers what was set through it. The return type shows how much a caller can learn: a bool or
 * ResultCode can report a missing device where the call acts, while a void call gives no sign of
 * whether anything happened.
 */
#pragma once
// The fixed-function extension on Direct3D 9. Render, stage and sampler states, the material and
// every other transform reach the native device through the native routines, so only clearing, the
// scene brackets, textures, the world, projection and texture transforms and lights act here; every
// other operation answers its constant.
#include "render/interfaces/legacy_pipeline.h"

namespace orv::render::d3d9::Kxi {

class LegacyPipeline9 final : public Axe::LegacyPipeline {
 public:
    InputLayoutId GetInputLayout() override;
    // False when there is no device or the device refuses the clear.
    bool Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint8_t stencil) override;
    bool BeginScene() override;
    void EndScene() override;
    // True even without a device, so it can't serve as a check that the device is there.
    bool CommitState() override;
    // Always false, like the depth-stencil, rasterizer and sampler setters; callers should not
    // treat this as a lost device.
    bool SetBlendState(const BlendDescription& description, const float* blendFactor,
                       std::uint32_t sampleMask) override;
    bool SetDepthStencilState(const DepthStencilDescription& description, std::uint32_t stencilReference) override;
    bool SetRasterizerState(const RasterizerDescription& description) override;
    bool SetSamplerStates(std::uint32_t first, std::uint32_t end, const SamplerDescription* descriptions) override;
    void SetAlphaFunc(std::int32_t comparison) override;
    void SetAlphaRef(float reference) override;
    // Passing null empties the stage.
    ResultCode SetTexture(std::uint32_t stage, Ax::Texture* texture) override;
    void SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) override;
    void SetVertexBlend(std::uint32_t mode) override;
    void SetNormalizeNormals(std::uint32_t flag) override;
    void SetLocalViewer(std::uint32_t flag) override;
    void SetTweenFactor(float factor) override;
    void SetBoneMatrix(std::uint32_t bone, const float* matrix) override;
    void SetWorldViewProjection(const float* matrix) override;
    // Reads 16 floats, so the pointer must cover a full 4x4 matrix; null is refused with
    // D3DERR_INVALIDCALL.
    ResultCode SetWorldTransform(const float* matrix) override;
    void SetWorldViewInverseTranspose(const float* matrix) override;
    void SetViewTransform(const float* matrix) override;
    void SetInverseViewTransform(const float* matrix) override;
    void SetProjectionTransform(const float* matrix) override;
    void SetInverseProjectionTransform(const float* matrix) override;
    void SetViewProjectionTransform(const float* matrix) override;
    void SetInverseViewProjectionTransform(const float* matrix) override;
    // Accepts stages 0 to 7 and answers D3DERR_INVALIDCALL above that.
    ResultCode SetTextureTransform(std::uint32_t stage, const float* matrix) override;
    void SetFogType(std::uint32_t mode) override;
    void SetFogEnable(std::uint32_t flag) override;
    void SetSpecularEnable(std::uint32_t flag) override;
    void SetLighting(std::uint32_t flag) override;
    void SetRangeFogEnable(std::uint32_t flag) override;
    void SetFogRange(const float* nearFar) override;
    void SetFogDensity(float density) override;
    void SetFogColor(const float* rgb) override;
    // A nonzero type both stores the light and switches it on, so no separate enabling call is
    // needed.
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
};

}  // namespace orv::render::d3d9::Kxi
