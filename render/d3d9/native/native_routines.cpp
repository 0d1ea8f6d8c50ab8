/*
 * Gives the engine free functions over the native device, the Direct3D object, the resolved D3DX
 * entries and native effects. Each call reads the shared Native() state afresh, checks the pointer
 * it depends on and then forwards, handing the native result back unchanged. When that pointer is
 * missing, the HRESULT routines answer D3DERR_INVALIDCALL, so this code can mean either a missing
 * object or a call that the device itself refused. Effect calls depend on the effect passed in and
 * not on Native().
 */
#include "render/d3d9/native/native_routines.h"

#include <cstring>

#include "platform/effects/d3d9/effect9.h"
#include "render/d3d9/native/native_state.h"

namespace orv::render::d3d9 {
namespace {

namespace d9 = platform::d3d9;

d9::Device9* Device() { return Native().device; }

// Null for a null effect or one without a native object. The cast is not checked at run time, so
// GetNative must really yield an Effect9.
platform::effects::Effect9* NativeEffect(Ax::Effect* effect) {
    return effect != nullptr ? static_cast<platform::effects::Effect9*>(effect->GetNative()) : nullptr;
}

}  // namespace

HRESULT SetRenderStateD3D9(std::uint32_t state, std::uint32_t value) {
    d9::Device9* device = Device();
    return device ? device->SetRenderState(state, value) : d9::D3DERR_INVALIDCALL;
}

// Also the path for LegacyPipeline9's world, projection and texture transforms, which rely on the
// null checks here.
HRESULT SetTransformD3D9(std::uint32_t type, const float* matrix) {
    d9::Device9* device = Device();
    if (device == nullptr || matrix == nullptr) return d9::D3DERR_INVALIDCALL;
    d9::Matrix9 native;
    // Copying the bytes avoids reading the caller's float array through an unrelated type; it
    // reads 16 floats in row order.
    std::memcpy(&native, matrix, sizeof native);
    return device->SetTransform(type, &native);
}

HRESULT SetTextureStageStateD3D9(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
    d9::Device9* device = Device();
    return device ? device->SetTextureStageState(stage, type, value) : d9::D3DERR_INVALIDCALL;
}

HRESULT SetSamplerStateD3D9(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) {
    d9::Device9* device = Device();
    return device ? device->SetSamplerState(sampler, type, value) : d9::D3DERR_INVALIDCALL;
}

// Replaces the whole material at once, so the caller must fill in every field, not just the one
// that changes.
HRESULT SetMaterialD3D9(const d9::Material9* material) {
    d9::Device9* device = Device();
    return device ? device->SetMaterial(material) : d9::D3DERR_INVALIDCALL;
}

// Writes the number of passes to run. The expected order is begin, then for each pass begin pass,
// draw and end pass, and last the end of the effect.
HRESULT BeginEffectD3D9(Ax::Effect* effect, std::uint32_t* passes, std::uint32_t flags) {
    platform::effects::Effect9* native = NativeEffect(effect);
    return native != nullptr ? native->Begin(passes, flags) : d9::D3DERR_INVALIDCALL;
}
HRESULT BeginEffectPassD3D9(Ax::Effect* effect, std::uint32_t pass) {
    platform::effects::Effect9* native = NativeEffect(effect);
    return native != nullptr ? native->BeginPass(pass) : d9::D3DERR_INVALIDCALL;
}
// Needed when effect parameters change inside an open pass: the new values reach the device only
// with this call, before the next draw.
HRESULT CommitEffectChangesD3D9(Ax::Effect* effect) {
    platform::effects::Effect9* native = NativeEffect(effect);
    return native != nullptr ? native->CommitChanges() : d9::D3DERR_INVALIDCALL;
}
HRESULT EndEffectPassD3D9(Ax::Effect* effect) {
    platform::effects::Effect9* native = NativeEffect(effect);
    return native != nullptr ? native->EndPass() : d9::D3DERR_INVALIDCALL;
}
// Closes what BeginEffectD3D9 opened, after the last pass has ended.
HRESULT EndEffectD3D9(Ax::Effect* effect) {
    platform::effects::Effect9* native = NativeEffect(effect);
    return native != nullptr ? native->End() : d9::D3DERR_INVALIDCALL;
}

// Lets the caller tell a lost device from one that is ready to be reset; D3DERR_INVALIDCALL is
// neither and also covers having no device.
HRESULT TestCooperativeLevelD3D9() {
    d9::Device9* device = Device();
    return device ? device->TestCooperativeLevel() : d9::D3DERR_INVALIDCALL;
}

// Needs only the Direct3D object, so formats can be queried before a device exists.
HRESULT CheckDeviceFormatD3D9(std::uint32_t adapter, d9::D3DDEVTYPE deviceType, d9::D3DFORMAT adapterFormat,
                              std::uint32_t usage, d9::D3DRESOURCETYPE resourceType, d9::D3DFORMAT checkFormat) {
    d9::Direct3D9* direct3D = Native().direct3D;
    if (direct3D == nullptr) return d9::D3DERR_INVALIDCALL;
    return direct3D->CheckDeviceFormat(adapter, deviceType, adapterFormat, usage, resourceType, checkFormat);
}

// Asks whether the hardware device can render in a window on the present desktop. The answer
// depends on the current display mode, so it can change when the user changes that mode.
bool CheckWindowedAllowedD3D9() {
    NativeState& native = Native();
    if (native.direct3D == nullptr) return false;
    d9::DisplayMode9 mode{};
    if (d9::Failed(native.direct3D->GetAdapterDisplayMode(native.adapter, &mode))) return false;
    // The desktop format serves as both display and back-buffer format, and the final 1 asks for
    // windowed mode. On an X8R8G8B8 desktop the question is whether an X8R8G8B8 back buffer works
    // in a window.
    return native.direct3D->CheckDeviceType(native.adapter, d9::D3DDEVTYPE_HAL, mode.Format, mode.Format, 1) ==
           d9::D3D_OK;
}

// Needs no device. The frames are freed through the allocator, so it should be the one that
// created them.
HRESULT FrameDestroyD3D9(XFrame* root, XAllocateHierarchy* allocator) {
    const D3DXEntries& d3dx = Native().d3dx;
    return d3dx.frameDestroy ? d3dx.frameDestroy(root, allocator) : d9::D3DERR_INVALIDCALL;
}

// The native device is supplied here, so the caller doesn't pass one. When the device or the entry
// is missing, the outputs are left unwritten; check the result before reading them.
HRESULT LoadMeshFromXD3D9(const char* path, std::uint32_t options, XBuffer** adjacency, XBuffer** materials,
                          XBuffer** effectInstances, std::uint32_t* materialCount, XMesh** mesh) {
    NativeState& native = Native();
    if (native.device == nullptr || native.d3dx.loadMeshFromX == nullptr) return d9::D3DERR_INVALIDCALL;
    return native.d3dx.loadMeshFromX(path, options, native.device, adjacency, materials, effectInstances, materialCount,
                                     mesh);
}

// The allocator builds the frames and mesh containers during loading, and the same one belongs in
// the later FrameDestroyD3D9 call.
HRESULT LoadMeshHierarchyFromXD3D9(const char* path, std::uint32_t options, XAllocateHierarchy* allocator,
                                   XLoadUserData* userData, XFrame** root, XAnimationController** animation) {
    NativeState& native = Native();
    if (native.device == nullptr || native.d3dx.loadMeshHierarchyFromX == nullptr) return d9::D3DERR_INVALIDCALL;
    return native.d3dx.loadMeshHierarchyFromX(path, options, native.device, allocator, userData, root, animation);
}

HRESULT CreateMeshFVFD3D9(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options, std::uint32_t fvf,
                          XMesh** mesh) {
    NativeState& native = Native();
    if (native.device == nullptr || native.d3dx.createMeshFVF == nullptr) return d9::D3DERR_INVALIDCALL;
    return native.d3dx.createMeshFVF(faces, vertices, options, fvf, native.device, mesh);
}

// D3DERR_INVALIDCALL means that the entry was not resolved. The entry registered in
// native_modules.cpp answers kEntryNotAvailableYet with null outputs, so a caller must be ready to
// go on with its original mesh.
HRESULT CleanMeshD3D9(std::uint32_t cleanType, XMesh* mesh, const std::uint32_t* adjacencyIn, XMesh** cleaned,
                      std::uint32_t* adjacencyOut, XBuffer** errors) {
    const D3DXEntries& d3dx = Native().d3dx;
    return d3dx.cleanMesh ? d3dx.cleanMesh(cleanType, mesh, adjacencyIn, cleaned, adjacencyOut, errors)
                          : d9::D3DERR_INVALIDCALL;
}

// Hands out the stored pointer without adding a reference, so the caller must not release it; it
// can be null. The device getter below works the same way.
d9::Direct3D9* GetNativeDirect3D9() { return Native().direct3D; }

d9::Device9* GetNativeDirect3DDevice9() { return Native().device; }

}  // namespace orv::render::d3d9
