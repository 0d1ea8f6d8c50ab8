/*
 * Passes a small set of fixed-function calls on to the native device and answers the others
 * without touching it. The device is read from the shared Native() state on each call, so no
 * pointer is cached here that could outlive it. Without a device, the calls that report a result
 * give false or D3DERR_INVALIDCALL. Matrices take one path, SetTransformD3D9, which makes the null
 * checks for them. The empty setters drop their arguments, so a caller that needs those states
 * must go through the native routines.
 */
#include "render/d3d9/extensions/legacy_pipeline9.h"

#include <cstring>

#include "render/d3d9/device/texture9.h"
#include "render/d3d9/native/native_routines.h"
#include "render/d3d9/native/native_state.h"

namespace orv::render::d3d9::Kxi {
namespace {

namespace d9 = platform::d3d9;

}  // namespace

InputLayoutId LegacyPipeline9::GetInputLayout() { return 0; }

// The zero count with a null rectangle list makes Direct3D 9 clear the whole viewport rather than
// chosen rectangles. Flags and colour go through unconverted, so they must already be in the
// native encoding.
bool LegacyPipeline9::Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint8_t stencil) {
    d9::Device9* device = Native().device;
    return device && d9::Succeeded(device->Clear(0, nullptr, flags, colour, depth, stencil));
}

bool LegacyPipeline9::BeginScene() {
    d9::Device9* device = Native().device;
    return device && d9::Succeeded(device->BeginScene());
}

// The device's answer is dropped because the interface returns nothing; pairing with BeginScene is
// left to the caller.
void LegacyPipeline9::EndScene() {
    if (d9::Device9* device = Native().device) device->EndScene();
}

// No setter here defers work, so there is nothing to flush and the answer can be a constant true.
bool LegacyPipeline9::CommitState() { return true; }
// False means that the description was ignored, not that the device refused it; the same holds for
// the three setters below.
bool LegacyPipeline9::SetBlendState(const BlendDescription&, const float*, std::uint32_t) { return false; }
bool LegacyPipeline9::SetDepthStencilState(const DepthStencilDescription&, std::uint32_t) { return false; }
bool LegacyPipeline9::SetRasterizerState(const RasterizerDescription&) { return false; }
bool LegacyPipeline9::SetSamplerStates(std::uint32_t, std::uint32_t, const SamplerDescription*) { return false; }
void LegacyPipeline9::SetAlphaFunc(std::int32_t) {}
void LegacyPipeline9::SetAlphaRef(float) {}

// The cast gives null both for a null texture and for one that is not a Texture9, and either way
// the stage is unbound.
ResultCode LegacyPipeline9::SetTexture(std::uint32_t stage, Ax::Texture* texture) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return d9::D3DERR_INVALIDCALL;
    auto* own = dynamic_cast<Kx::Texture9*>(texture);
    return device->SetTexture(stage, own ? own->NativeTexture() : nullptr);
}

void LegacyPipeline9::SetTextureStageState(std::uint32_t, std::uint32_t, std::uint32_t) {}
void LegacyPipeline9::SetVertexBlend(std::uint32_t) {}
void LegacyPipeline9::SetNormalizeNormals(std::uint32_t) {}
void LegacyPipeline9::SetLocalViewer(std::uint32_t) {}
void LegacyPipeline9::SetTweenFactor(float) {}
void LegacyPipeline9::SetBoneMatrix(std::uint32_t, const float*) {}
void LegacyPipeline9::SetWorldViewProjection(const float*) {}

ResultCode LegacyPipeline9::SetWorldTransform(const float* matrix) { return SetTransformD3D9(d9::D3DTS_WORLD, matrix); }

void LegacyPipeline9::SetWorldViewInverseTranspose(const float*) {}
void LegacyPipeline9::SetViewTransform(const float*) {}
void LegacyPipeline9::SetInverseViewTransform(const float*) {}

// The result is dropped: with a null matrix or no device the earlier projection stays in force.
void LegacyPipeline9::SetProjectionTransform(const float* matrix) { SetTransformD3D9(d9::D3DTS_PROJECTION, matrix); }

// The fixed-function pipeline derives inverses and products from the world, view and projection
// matrices itself, so these have no native slot.
void LegacyPipeline9::SetInverseProjectionTransform(const float*) {}
void LegacyPipeline9::SetViewProjectionTransform(const float*) {}
void LegacyPipeline9::SetInverseViewProjectionTransform(const float*) {}

ResultCode LegacyPipeline9::SetTextureTransform(std::uint32_t stage, const float* matrix) {
    // The slots are consecutive, so the largest stage is 23 - 16 = 7. Stage 8 is refused;
    // unchecked, a large stage would land on another transform, as 16 + 240 = 256 is the world
    // matrix.
    if (stage > d9::D3DTS_TEXTURE7 - d9::D3DTS_TEXTURE0) return d9::D3DERR_INVALIDCALL;
    return SetTransformD3D9(d9::D3DTS_TEXTURE0 + stage, matrix);
}

void LegacyPipeline9::SetFogType(std::uint32_t) {}
void LegacyPipeline9::SetFogEnable(std::uint32_t) {}
void LegacyPipeline9::SetSpecularEnable(std::uint32_t) {}
void LegacyPipeline9::SetLighting(std::uint32_t) {}
void LegacyPipeline9::SetRangeFogEnable(std::uint32_t) {}
void LegacyPipeline9::SetFogRange(const float*) {}
void LegacyPipeline9::SetFogDensity(float) {}
void LegacyPipeline9::SetFogColor(const float*) {}

ResultCode LegacyPipeline9::SetLight(std::uint32_t index, const LightRecord& light) {
    d9::Device9* device = Native().device;
    if (device == nullptr) return d9::D3DERR_INVALIDCALL;
    // Type 0 switches the light off and leaves the stored light as it was.
    if (light.type == 0) return device->LightEnable(index, 0);
    // The record is copied byte for byte. This checks the size only, so the order and types of the
    // fields must be kept equal by hand.
    static_assert(sizeof(d9::Light9) == sizeof(LightRecord));
    d9::Light9 native;
    std::memcpy(&native, &light, sizeof native);
    const d9::HRESULT set = device->SetLight(index, &native);
    // Returning here keeps the light's on/off state as it was when the new values are refused.
    if (d9::Failed(set)) return set;
    return device->LightEnable(index, 1);
}

void LegacyPipeline9::SetDiffuseMaterialSource(std::uint32_t) {}
void LegacyPipeline9::SetSpecularMaterialSource(std::uint32_t) {}
void LegacyPipeline9::SetEmissiveMaterialSource(std::uint32_t) {}
void LegacyPipeline9::SetMaterialDiffuse(const float*) {}
void LegacyPipeline9::SetMaterialSpecular(const float*) {}
void LegacyPipeline9::SetMaterialEmissive(const float*) {}
void LegacyPipeline9::SetMaterialAmbient(const float*) {}
void LegacyPipeline9::SetMaterialPower(float) {}
void LegacyPipeline9::SetMaterialSources(std::uint32_t) {}

}  // namespace orv::render::d3d9::Kxi
