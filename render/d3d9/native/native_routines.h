#pragma once
// The native pass-through routines: the render-state cache, the occlusion boxes, the facade and
// (later) the scene renderer set states, transforms and the material straight on the native device,
// and reach the native Direct3D object, through these. They are valid while the factory offers its
// native-access marker. Without a native device (or Direct3D object) each answers
// D3DERR_INVALIDCALL, false or null.
#include <cstdint>

#include "render/d3d9/native/d3dx_entries.h"
#include "render/d3d9/native/native_headers.h"
#include "render/interfaces/effect.h"

namespace orv::render::d3d9 {

HRESULT SetRenderStateD3D9(std::uint32_t state, std::uint32_t value);
// matrix: 16 floats in row-vector order.
HRESULT SetTransformD3D9(std::uint32_t type, const float* matrix);
HRESULT SetTextureStageStateD3D9(std::uint32_t stage, std::uint32_t type, std::uint32_t value);
HRESULT SetSamplerStateD3D9(std::uint32_t sampler, std::uint32_t type, std::uint32_t value);
HRESULT SetMaterialD3D9(const platform::d3d9::Material9* material);
HRESULT TestCooperativeLevelD3D9();
HRESULT CheckDeviceFormatD3D9(std::uint32_t adapter, platform::d3d9::D3DDEVTYPE deviceType,
                              platform::d3d9::D3DFORMAT adapterFormat, std::uint32_t usage,
                              platform::d3d9::D3DRESOURCETYPE resourceType, platform::d3d9::D3DFORMAT checkFormat);
// True when the selected adapter's current display format passes the hardware device check for
// windowed rendering with the same format for display and back buffer.
bool CheckWindowedAllowedD3D9();

// The technique calls of a Direct3D 9 render effect's native effect (the effect's current technique):
// Begin saves the device state (flags 0) and End restores it; a pass applies its program, values and
// states; CommitChanges sends values changed inside a pass.
HRESULT BeginEffectD3D9(Ax::Effect* effect, std::uint32_t* passes, std::uint32_t flags);
HRESULT BeginEffectPassD3D9(Ax::Effect* effect, std::uint32_t pass);
HRESULT CommitEffectChangesD3D9(Ax::Effect* effect);
HRESULT EndEffectPassD3D9(Ax::Effect* effect);
HRESULT EndEffectD3D9(Ax::Effect* effect);

// The D3DX mesh and frame functions, with the native device where they take one.
HRESULT FrameDestroyD3D9(XFrame* root, XAllocateHierarchy* allocator);
HRESULT LoadMeshFromXD3D9(const char* path, std::uint32_t options, XBuffer** adjacency, XBuffer** materials,
                          XBuffer** effectInstances, std::uint32_t* materialCount, XMesh** mesh);
HRESULT LoadMeshHierarchyFromXD3D9(const char* path, std::uint32_t options, XAllocateHierarchy* allocator,
                                   XLoadUserData* userData, XFrame** root, XAnimationController** animation);
HRESULT CreateMeshFVFD3D9(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options, std::uint32_t fvf,
                          XMesh** mesh);
HRESULT CleanMeshD3D9(std::uint32_t cleanType, XMesh* mesh, const std::uint32_t* adjacencyIn, XMesh** cleaned,
                      std::uint32_t* adjacencyOut, XBuffer** errors);

// The native objects, null when absent: programs and plug-ins get these as raw handles.
platform::d3d9::Direct3D9* GetNativeDirect3D9();
platform::d3d9::Device9* GetNativeDirect3DDevice9();

}  // namespace orv::render::d3d9
