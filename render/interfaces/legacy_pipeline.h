#pragma once
// The fixed-function extension of a device. Matrices are 16 floats in row-vector order; colours for
// the emulation are floats (red, green, blue, alpha); flags are tested on their low byte.
#include <cstdint>

#include "render/interfaces/descriptions.h"
#include "render/interfaces/extensions.h"
#include "render/interfaces/resources.h"
#include "render/interfaces/state_descriptions.h"

namespace orv::render::Axe {

class LegacyPipeline {
 public:
    static constexpr std::int32_t kExtensionId = kExtensionLegacyPipeline;
    virtual ~LegacyPipeline();
    virtual InputLayoutId GetInputLayout() = 0;
    // flags: kClearTarget, kClearDepth, kClearStencil; colour 0xAARRGGBB.
    virtual bool Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint8_t stencil) = 0;
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    // Applies changed state before a draw; nothing may be drawn when it answers false.
    virtual bool CommitState() = 0;
    virtual bool SetBlendState(const BlendDescription& description, const float* blendFactor,
                               std::uint32_t sampleMask) = 0;
    virtual bool SetDepthStencilState(const DepthStencilDescription& description, std::uint32_t stencilReference) = 0;
    virtual bool SetRasterizerState(const RasterizerDescription& description) = 0;
    // Samplers first to end - 1 (at most 8 in all) from descriptions[first] to descriptions[end - 1].
    virtual bool SetSamplerStates(std::uint32_t first, std::uint32_t end, const SamplerDescription* descriptions) = 0;
    virtual void SetAlphaFunc(std::int32_t comparison) = 0;  // Direct3D comparison 1 to 8
    virtual void SetAlphaRef(float reference) = 0;
    virtual ResultCode SetTexture(std::uint32_t stage, Ax::Texture* texture) = 0;
    virtual void SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) = 0;
    virtual void SetVertexBlend(std::uint32_t mode) = 0;
    virtual void SetNormalizeNormals(std::uint32_t flag) = 0;
    virtual void SetLocalViewer(std::uint32_t flag) = 0;
    virtual void SetTweenFactor(float factor) = 0;
    virtual void SetBoneMatrix(std::uint32_t bone, const float* matrix) = 0;
    virtual void SetWorldViewProjection(const float* matrix) = 0;
    // The world transform (the emulation takes the world-view matrix here).
    virtual ResultCode SetWorldTransform(const float* matrix) = 0;
    virtual void SetWorldViewInverseTranspose(const float* matrix) = 0;
    // The six camera transform slots, in slot order; the renderer sets all six for every camera.
    virtual void SetViewTransform(const float* matrix) = 0;
    virtual void SetInverseViewTransform(const float* matrix) = 0;
    virtual void SetProjectionTransform(const float* matrix) = 0;
    virtual void SetInverseProjectionTransform(const float* matrix) = 0;
    virtual void SetViewProjectionTransform(const float* matrix) = 0;
    virtual void SetInverseViewProjectionTransform(const float* matrix) = 0;
    virtual ResultCode SetTextureTransform(std::uint32_t stage, const float* matrix) = 0;
    virtual void SetFogType(std::uint32_t mode) = 0;
    virtual void SetFogEnable(std::uint32_t flag) = 0;
    virtual void SetSpecularEnable(std::uint32_t flag) = 0;
    virtual void SetLighting(std::uint32_t flag) = 0;
    virtual void SetRangeFogEnable(std::uint32_t flag) = 0;
    virtual void SetFogRange(const float* nearFar) = 0;  // two floats
    virtual void SetFogDensity(float density) = 0;
    virtual void SetFogColor(const float* rgb) = 0;  // three floats
    // A record of type 0 switches the light off and leaves the stored light as it was; any other
    // type sets the light and switches it on.
    virtual ResultCode SetLight(std::uint32_t index, const LightRecord& light) = 0;
    // Sources: a non-zero low byte takes the material's colour, zero the vertex colour.
    virtual void SetDiffuseMaterialSource(std::uint32_t fromMaterial) = 0;
    virtual void SetSpecularMaterialSource(std::uint32_t fromMaterial) = 0;
    virtual void SetEmissiveMaterialSource(std::uint32_t fromMaterial) = 0;
    virtual void SetMaterialDiffuse(const float* rgba) = 0;
    virtual void SetMaterialSpecular(const float* rgba) = 0;
    virtual void SetMaterialEmissive(const float* rgba) = 0;
    virtual void SetMaterialAmbient(const float* rgba) = 0;
    virtual void SetMaterialPower(float power) = 0;
    // The diffuse, specular and emissive sources at once.
    virtual void SetMaterialSources(std::uint32_t fromMaterial) = 0;
};

}  // namespace orv::render::Axe
