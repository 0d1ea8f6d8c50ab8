#pragma once
// The D3DX 9 calls of the model library. The shared library d3dx9_36.so exports them under these
// names (exports.cpp); the engine's render back-end calls the same functions linked in.
#include "platform/d3dx9/model/model_objects.h"

namespace orv::platform::d3dx9 {

// A mesh of `faces` triangles and `vertices` vertices in the vertex format `fvf`, buffers zeroed.
// Fails with D3DERR_INVALIDCALL without a device, for 0 faces or vertices, for a vertex format the
// library cannot size, and for more than 65535 vertices with 16-bit indices.
HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, d3d9::Device9* device, XMesh** mesh);
HRESULT D3DXCreateBuffer(DWORD size, XBuffer** buffer);
// Bytes per vertex of a vertex format; 0 for a format that names no position or bits the library
// does not know.
DWORD D3DXGetFVFVertexSize(DWORD fvf);

// Gives every frame and mesh container of the tree (siblings and children) back to `allocator`,
// children first.
HRESULT D3DXFrameDestroy(XFrame* root, XAllocateHierarchy* allocator);

HRESULT D3DXCreateKeyframedAnimationSet(const char* name, double ticksPerSecond, DWORD playback, DWORD numAnimations,
                                        DWORD numCallbackKeys, const void* callbackKeys, XKeyframedAnimationSet** set);
HRESULT D3DXCreateAnimationController(DWORD maxOutputs, DWORD maxSets, DWORD maxTracks, DWORD maxEvents,
                                      XAnimationController** controller);

// The rotation of a row-vector matrix, as D3DX's math reads it.
XQuaternion* D3DXQuaternionRotationMatrix(XQuaternion* out, const Matrix9* matrix);
// The row-vector rotation matrix of a quaternion.
Matrix9* D3DXMatrixRotationQuaternion(Matrix9* out, const XQuaternion* rotation);

// Reads a .x file (text or binary) into one mesh: every mesh of the file, placed by its frames'
// matrices, with their materials one after the other; the material buffer holds `materialCount`
// XMaterial records followed by their texture names. Effect instances are not read (null).
HRESULT D3DXLoadMeshFromXA(const char* path, DWORD options, d3d9::Device9* device, XBuffer** adjacency,
                           XBuffer** materials, XBuffer** effectInstances, DWORD* materialCount, XMesh** mesh);
// Reads a .x file into frames and mesh containers made by `allocator`, and an animation controller
// for its animation sets (null when it has none), whose outputs are the frames' matrices.
HRESULT D3DXLoadMeshHierarchyFromXA(const char* path, DWORD options, d3d9::Device9* device,
                                    XAllocateHierarchy* allocator, XLoadUserData* userData, XFrame** root,
                                    XAnimationController** controller);
// Writes the frame tree with its meshes, materials and the controller's animation sets to a .x
// file: `format` & 1 text, else binary; a compressed format is written uncompressed.
HRESULT D3DXSaveMeshHierarchyToFileA(const char* path, DWORD format, const XFrame* root,
                                     XAnimationController* controller, XSaveUserData* userData);

}  // namespace orv::platform::d3dx9
