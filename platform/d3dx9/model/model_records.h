#pragma once
// The records and numbers of the D3DX 9-shaped model library: vertex format bits, mesh options,
// materials, frames, mesh containers and animation keys, laid out as callers of the D3DX 9 calls
// fill and read them (pointer-sized where they hold addresses).
#include <cstdint>

#include "platform/d3d9/types/records.h"
#include "platform/d3d9/types/result_codes.h"

namespace orv::platform::d3dx9 {

using d3d9::HRESULT;
using d3d9::Matrix9;
using DWORD = std::uint32_t;

// Flexible vertex format bits.
inline constexpr DWORD D3DFVF_XYZ = 0x002;
inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
inline constexpr DWORD D3DFVF_XYZB1 = 0x006;
inline constexpr DWORD D3DFVF_XYZB5 = 0x00E;
inline constexpr DWORD D3DFVF_XYZW = 0x4002;
inline constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
inline constexpr DWORD D3DFVF_NORMAL = 0x010;
inline constexpr DWORD D3DFVF_PSIZE = 0x020;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_SPECULAR = 0x080;
inline constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
inline constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
inline constexpr DWORD D3DFVF_LASTBETA_UBYTE4 = 0x1000;
inline constexpr DWORD D3DFVF_LASTBETA_D3DCOLOR = 0x8000;

// Mesh creation options: 32-bit indices; the pool bits are accepted and change nothing (every mesh
// of the library keeps its buffers in memory).
inline constexpr DWORD D3DXMESH_32BIT = 0x001;
inline constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
inline constexpr DWORD D3DXMESH_MANAGED = 0x220;

// Lock flags; the library's buffers live in memory, so every lock gives the data itself.
inline constexpr DWORD D3DLOCK_READONLY = 0x0010;
inline constexpr DWORD D3DLOCK_DISCARD = 0x2000;

// Encodings of a saved .x file (the low two bits of the format word).
inline constexpr DWORD D3DXF_FILEFORMAT_BINARY = 0;
inline constexpr DWORD D3DXF_FILEFORMAT_TEXT = 1;
inline constexpr DWORD D3DXF_FILEFORMAT_COMPRESSED = 2;

// How an animation set plays past its end.
inline constexpr DWORD D3DXPLAY_LOOP = 0;
inline constexpr DWORD D3DXPLAY_ONCE = 1;
inline constexpr DWORD D3DXPLAY_PINGPONG = 2;

// Results of the .x reader (the platform's file-error numbers).
inline constexpr HRESULT D3DXFERR_BADVALUE = static_cast<HRESULT>(0x88760385u);
inline constexpr HRESULT D3DXFERR_FILENOTFOUND = static_cast<HRESULT>(0x88760389u);
inline constexpr HRESULT D3DXFERR_BADFILETYPE = static_cast<HRESULT>(0x8876038Cu);
inline constexpr HRESULT D3DXFERR_BADFILEFLOATSIZE = static_cast<HRESULT>(0x8876038Eu);
inline constexpr HRESULT D3DXFERR_BADFILE = static_cast<HRESULT>(0x8876038Fu);
inline constexpr HRESULT D3DXFERR_PARSEERROR = static_cast<HRESULT>(0x88760390u);
inline constexpr HRESULT D3DXFERR_BADARRAYSIZE = static_cast<HRESULT>(0x88760391u);
inline constexpr HRESULT D3DXFERR_BADDATAREFERENCE = static_cast<HRESULT>(0x88760392u);

struct XVector3 {
    float x, y, z;
};

// A rotation as D3DX's math keeps it: x, y, z, w.
struct XQuaternion {
    float x, y, z, w;
};

struct XKeyVector3 {
    float Time;  // in the set's ticks
    XVector3 Value;
};
static_assert(sizeof(XKeyVector3) == 16);

struct XKeyQuaternion {
    float Time;
    XQuaternion Value;
};
static_assert(sizeof(XKeyQuaternion) == 20);

// A material and its texture file name (null for none).
struct XMaterial {
    d3d9::Material9 MatD3D;
    char* pTextureFilename;
};

enum XMeshType : DWORD {
    D3DXMESHTYPE_MESH = 1,
    D3DXMESHTYPE_PMESH = 2,
    D3DXMESHTYPE_PATCHMESH = 3,
};

class XMesh;
class XSkinInfo;

struct XMeshData {
    XMeshType Type;
    XMesh* pMesh;  // the mesh of every type this library makes
};

// An effect instance of a material; the library neither reads nor writes effects.
struct XEffectInstance;

struct XMeshContainer {
    char* Name;
    XMeshData MeshData;
    XMaterial* pMaterials;
    XEffectInstance* pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    XSkinInfo* pSkinInfo;
    XMeshContainer* pNextMeshContainer;
};

struct XFrame {
    char* Name;
    Matrix9 TransformationMatrix;
    XMeshContainer* pMeshContainer;
    XFrame* pFrameSibling;
    XFrame* pFrameFirstChild;
};

// A caller's extra data readers and writers for frames and meshes; the library passes none on.
struct XLoadUserData;
struct XSaveUserData;
class XAnimationCallbackHandler;

}  // namespace orv::platform::d3dx9
