// The exports of d3dx9_36.so: the model library's calls under their D3DX 9 names, for plug-ins that
// load the library by name and look the calls up.
#include "platform/d3dx9/model/model_functions.h"

namespace d3dx = orv::platform::d3dx9;
using d3dx::DWORD;
using d3dx::HRESULT;
using orv::platform::d3d9::Device9;

// extern "C" keeps each name unmangled, so a lookup by the plain D3DX name finds it, and default
// visibility keeps it in the library's dynamic symbol table even when the build hides symbols by
// default. An unmangled name carries no parameter types, so a mismatch with the caller's signature
// goes unnoticed at load time.
#define ORV_EXPORT extern "C" __attribute__((visibility("default")))

// options and fvf are neighbours of the same type, so the compiler would not notice them swapped;
// keep the order equal to the declaration in model_functions.h.
ORV_EXPORT HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, Device9* device,
                                     d3dx::XMesh** mesh) {
    return d3dx::D3DXCreateMeshFVF(faces, vertices, options, fvf, device, mesh);
}

ORV_EXPORT HRESULT D3DXCreateBuffer(DWORD size, d3dx::XBuffer** buffer) { return d3dx::D3DXCreateBuffer(size, buffer); }

// The d3dx:: qualifier is essential in these forwarders: here an unqualified call would find this
// very function and recurse without end.
ORV_EXPORT DWORD D3DXGetFVFVertexSize(DWORD fvf) { return d3dx::D3DXGetFVFVertexSize(fvf); }

// Teardown calls back into the allocator through its virtual methods, so the order of the virtuals
// in XAllocateHierarchy is part of the binary contract with plug-ins.
ORV_EXPORT HRESULT D3DXFrameDestroy(d3dx::XFrame* root, d3dx::XAllocateHierarchy* allocator) {
    return d3dx::D3DXFrameDestroy(root, allocator);
}

ORV_EXPORT HRESULT D3DXCreateKeyframedAnimationSet(const char* name, double ticksPerSecond, DWORD playback,
                                                   DWORD numAnimations, DWORD numCallbackKeys, const void* callbackKeys,
                                                   d3dx::XKeyframedAnimationSet** set) {
    return d3dx::D3DXCreateKeyframedAnimationSet(name, ticksPerSecond, playback, numAnimations, numCallbackKeys,
                                                 callbackKeys, set);
}

// Four counts of one type stand in a row: outputs, sets, tracks, events. Only their order tells
// them apart.
ORV_EXPORT HRESULT D3DXCreateAnimationController(DWORD maxOutputs, DWORD maxSets, DWORD maxTracks, DWORD maxEvents,
                                                 d3dx::XAnimationController** controller) {
    return d3dx::D3DXCreateAnimationController(maxOutputs, maxSets, maxTracks, maxEvents, controller);
}

ORV_EXPORT d3dx::XQuaternion* D3DXQuaternionRotationMatrix(d3dx::XQuaternion* out, const d3dx::Matrix9* matrix) {
    return d3dx::D3DXQuaternionRotationMatrix(out, matrix);
}

// The result of the inner call is passed on, so a caller can use the call inside a larger
// expression.
ORV_EXPORT d3dx::Matrix9* D3DXMatrixRotationQuaternion(d3dx::Matrix9* out, const d3dx::XQuaternion* rotation) {
    return d3dx::D3DXMatrixRotationQuaternion(out, rotation);
}

ORV_EXPORT HRESULT D3DXLoadMeshFromXA(const char* path, DWORD options, Device9* device, d3dx::XBuffer** adjacency,
                                      d3dx::XBuffer** materials, d3dx::XBuffer** effectInstances, DWORD* materialCount,
                                      d3dx::XMesh** mesh) {
    return d3dx::D3DXLoadMeshFromXA(path, options, device, adjacency, materials, effectInstances, materialCount, mesh);
}

// The allocator stays the caller's object, and the tree handed out through root is given back
// through D3DXFrameDestroy with an allocator that can release what this one made.
ORV_EXPORT HRESULT D3DXLoadMeshHierarchyFromXA(const char* path, DWORD options, Device9* device,
                                               d3dx::XAllocateHierarchy* allocator, d3dx::XLoadUserData* userData,
                                               d3dx::XFrame** root, d3dx::XAnimationController** controller) {
    return d3dx::D3DXLoadMeshHierarchyFromXA(path, options, device, allocator, userData, root, controller);
}

ORV_EXPORT HRESULT D3DXSaveMeshHierarchyToFileA(const char* path, DWORD format, const d3dx::XFrame* root,
                                                d3dx::XAnimationController* controller, d3dx::XSaveUserData* userData) {
    return d3dx::D3DXSaveMeshHierarchyToFileA(path, format, root, controller, userData);
}
