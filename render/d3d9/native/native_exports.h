#pragma once
// The exports of "d3d9.dll" and "d3dx9_36.dll", each declared once with its function's type: the
// module table registers the engine's own functions through these (native_modules.cpp) and the
// back-end resolves them through these (native_state.cpp), so that a signature that drifts on
// either side does not compile.
#include "platform/d3dx9/model/model_functions.h"
#include "platform/dll/typed_export.h"
#include "render/d3d9/native/d3dx_entries.h"

namespace orv::render::d3d9 {

using platform::dll::TypedExport;

inline constexpr TypedExport<Direct3DCreate9Function> kDirect3DCreate9{"Direct3DCreate9"};

// The D3DX entries that the back-end resolves (D3DXEntries).
inline constexpr TypedExport<CheckTextureRequirementsFunction> kD3DXCheckTextureRequirements{
    "D3DXCheckTextureRequirements"};
inline constexpr TypedExport<CreateTextureFunction> kD3DXCreateTexture{"D3DXCreateTexture"};
inline constexpr TypedExport<CreateVolumeTextureFromFileFunction> kD3DXCreateVolumeTextureFromFileExA{
    "D3DXCreateVolumeTextureFromFileExA"};
inline constexpr TypedExport<CreateCubeTextureFromFileFunction> kD3DXCreateCubeTextureFromFileExA{
    "D3DXCreateCubeTextureFromFileExA"};
inline constexpr TypedExport<CreateTextureFromFileFunction> kD3DXCreateTextureFromFileExA{
    "D3DXCreateTextureFromFileExA"};
inline constexpr TypedExport<FrameDestroyFunction> kD3DXFrameDestroy{"D3DXFrameDestroy"};
inline constexpr TypedExport<LoadMeshFromXFunction> kD3DXLoadMeshFromXA{"D3DXLoadMeshFromXA"};
inline constexpr TypedExport<LoadMeshHierarchyFromXFunction> kD3DXLoadMeshHierarchyFromXA{
    "D3DXLoadMeshHierarchyFromXA"};
inline constexpr TypedExport<CleanMeshFunction> kD3DXCleanMesh{"D3DXCleanMesh"};
inline constexpr TypedExport<CreateMeshFVFFunction> kD3DXCreateMeshFVF{"D3DXCreateMeshFVF"};
inline constexpr TypedExport<CreateEffectFromFileFunction> kD3DXCreateEffectFromFileA{"D3DXCreateEffectFromFileA"};
inline constexpr TypedExport<MatrixPerspectiveFovLHFunction> kD3DXMatrixPerspectiveFovLH{"D3DXMatrixPerspectiveFovLH"};

// The model library's further calls, which the back-end does not resolve but a plug-in that loads
// "d3dx9_36.dll" by name may.
inline constexpr TypedExport<decltype(&platform::d3dx9::D3DXCreateBuffer)> kD3DXCreateBuffer{"D3DXCreateBuffer"};
inline constexpr TypedExport<decltype(&platform::d3dx9::D3DXGetFVFVertexSize)> kD3DXGetFVFVertexSize{
    "D3DXGetFVFVertexSize"};
inline constexpr TypedExport<decltype(&platform::d3dx9::D3DXSaveMeshHierarchyToFileA)> kD3DXSaveMeshHierarchyToFileA{
    "D3DXSaveMeshHierarchyToFileA"};
inline constexpr TypedExport<decltype(&platform::d3dx9::D3DXCreateAnimationController)> kD3DXCreateAnimationController{
    "D3DXCreateAnimationController"};
inline constexpr TypedExport<decltype(&platform::d3dx9::D3DXCreateKeyframedAnimationSet)>
    kD3DXCreateKeyframedAnimationSet{"D3DXCreateKeyframedAnimationSet"};
inline constexpr TypedExport<decltype(&platform::d3dx9::D3DXQuaternionRotationMatrix)> kD3DXQuaternionRotationMatrix{
    "D3DXQuaternionRotationMatrix"};
inline constexpr TypedExport<decltype(&platform::d3dx9::D3DXMatrixRotationQuaternion)> kD3DXMatrixRotationQuaternion{
    "D3DXMatrixRotationQuaternion"};

}  // namespace orv::render::d3d9
