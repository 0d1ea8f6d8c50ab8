/*
 * Implements the in-memory mesh, the skin bone queries, vertex size calculation, the creation of
 * meshes and buffers, and the teardown of frame trees. Mesh creation first turns the format bits
 * into a stride, checks the sizes against it and only then allocates. Locking a mesh hands out a
 * pointer straight into its own vectors and counts the lock, so writes take effect at once and
 * unlocking copies nothing. Creation calls clear the output pointer before anything else can fail,
 * so a caller that passed a valid address finds null there after an error.
 */
#include "platform/d3dx9/model/mesh_objects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3dx9/model/model_functions.h"

namespace orv::platform::d3dx9 {
namespace {

using d3d9::D3DERR_INVALIDCALL;
using d3d9::S_OK;

// Locks may nest: each success adds one to the count and gives the same pointer. A null data
// leaves the count alone, so a failed lock must not be paired with an unlock.
template <class T>
HRESULT Lock(int& locks, T* bytes, void** data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = bytes;
    ++locks;
    return S_OK;
}

// An unlock without an open lock fails, which keeps the count from going below zero.
HRESULT Unlock(int& locks) {
    if (locks == 0) return D3DERR_INVALIDCALL;
    --locks;
    return S_OK;
}

}  // namespace

// Sizes are widened to size_t before multiplying, so large meshes do not wrap at 32 bits. Ten
// faces take 10 * 3 * 2 = 60 index bytes, or 120 with D3DXMESH_32BIT. The vectors start zeroed,
// which puts every face in attribute 0.
Mesh::Mesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, DWORD stride, d3d9::Device9* device)
    : faces_(faces),
      vertices_(vertices),
      options_(options),
      fvf_(fvf),
      stride_(stride),
      device_(device),
      vertexBytes_(std::size_t{vertices} * stride),
      indexBytes_(std::size_t{faces} * 3 * ((options & D3DXMESH_32BIT) ? 4 : 2)),
      attributes_(faces) {}

HRESULT Mesh::LockVertexBuffer(DWORD, void** data) { return Lock(vertexLocks_, vertexBytes_.data(), data); }
HRESULT Mesh::UnlockVertexBuffer() { return Unlock(vertexLocks_); }
HRESULT Mesh::LockIndexBuffer(DWORD, void** data) { return Lock(indexLocks_, indexBytes_.data(), data); }
HRESULT Mesh::UnlockIndexBuffer() { return Unlock(indexLocks_); }
// Written out because the shared Lock helper takes a void** and this interface hands out a
// DWORD**; the rules are the same.
HRESULT Mesh::LockAttributeBuffer(DWORD, DWORD** data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = attributes_.data();
    ++attributeLocks_;
    return S_OK;
}
HRESULT Mesh::UnlockAttributeBuffer() { return Unlock(attributeLocks_); }

// corner counts through the whole index list, three per face, and is not range-checked: it must be
// below three times the face count. Corner 1 of face 2 is 2 * 3 + 1 = 7, read from byte 14 with
// 16-bit indices. memcpy reads the byte vector without alignment or aliasing trouble.
DWORD Mesh::Index(std::size_t corner) const {
    if (options_ & D3DXMESH_32BIT) {
        DWORD value;
        std::memcpy(&value, indexBytes_.data() + corner * 4, 4);
        return value;
    }
    std::uint16_t value;
    std::memcpy(&value, indexBytes_.data() + corner * 2, 2);
    return value;
}

const char* SkinInfo::GetBoneName(DWORD bone) { return bone < bones_.size() ? bones_[bone].name.c_str() : nullptr; }

// Points at the stored matrix, not a copy, so a write through it changes the bone.
Matrix9* SkinInfo::GetBoneOffsetMatrix(DWORD bone) { return bone < bones_.size() ? &bones_[bone].offset : nullptr; }

DWORD SkinInfo::GetNumBoneInfluences(DWORD bone) {
    return bone < bones_.size() ? static_cast<DWORD>(bones_[bone].vertices.size()) : 0;
}

// Copies the bone's whole lists, so both arrays need room for GetNumBoneInfluences entries; entry
// i of one belongs to entry i of the other.
HRESULT SkinInfo::GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) {
    if (bone >= bones_.size() || vertices == nullptr || weights == nullptr) return D3DERR_INVALIDCALL;
    std::copy(bones_[bone].vertices.begin(), bones_[bone].vertices.end(), vertices);
    std::copy(bones_[bone].weights.begin(), bones_[bone].weights.end(), weights);
    return S_OK;
}

// Adds up the parts the bits name. XYZ with a normal and one two-float texture set, 0x112, gives
// 12 + 12 + 8 = 32.
DWORD D3DXGetFVFVertexSize(DWORD fvf) {
    DWORD size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ:
            size = 12;
            break;
        case D3DFVF_XYZRHW:
        case D3DFVF_XYZW:
            size = 16;
            break;
        case 0x006:
        case 0x008:
        case 0x00A:
        case 0x00C:
        case 0x00E:
            // Position plus one four-byte blend value per step of two: 0x006 gives 12 + 4 = 16,
            // and 0x00E gives 12 + 20 = 32.
            size = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - 0x004) / 2);
            break;
        default:
            return 0;
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8) return 0;
    // Each texture set has a two-bit size code from bit 16 upwards, and the codes are not in order
    // of size: 0 means two floats and 3 means one.
    static constexpr DWORD kFloatsOfSize[4] = {2, 3, 4, 1};
    for (DWORD set = 0; set < sets; ++set) size += 4 * kFloatsOfSize[(fvf >> (16 + 2 * set)) & 3];
    return size;
}

HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, d3d9::Device9* device, XMesh** mesh) {
    if (mesh == nullptr) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    const DWORD stride = D3DXGetFVFVertexSize(fvf);
    if (device == nullptr || faces == 0 || vertices == 0 || stride == 0) return D3DERR_INVALIDCALL;
    if (!(options & D3DXMESH_32BIT) && vertices > 0xFFFF) return D3DERR_INVALIDCALL;
    // Runs after the zero-stride check because it divides by stride. It holds vertex data under 2
    // GB: at stride 32 the limit is 67108863 vertices.
    if (faces > 0x3FFFFFFF || vertices > 0x7FFFFFFF / stride) return d3d9::E_OUTOFMEMORY;
    try {
        *mesh = new Mesh(faces, vertices, options, fvf, stride, device);
    } catch (const std::bad_alloc&) {
        return d3d9::E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT D3DXCreateBuffer(DWORD size, XBuffer** buffer) {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    try {
        *buffer = new Buffer(size);
    } catch (const std::bad_alloc&) {
        return d3d9::E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT D3DXFrameDestroy(XFrame* root, XAllocateHierarchy* allocator) {
    if (root == nullptr || allocator == nullptr) return D3DERR_INVALIDCALL;
    // Siblings iteratively (a long chain must not deepen the stack), children recursively.
    while (root != nullptr) {
        // The links are read before the frame or container is handed to the allocator, since it
        // may free the record that holds them.
        XFrame* sibling = root->pFrameSibling;
        if (root->pFrameFirstChild) D3DXFrameDestroy(root->pFrameFirstChild, allocator);
        XMeshContainer* container = root->pMeshContainer;
        while (container != nullptr) {
            XMeshContainer* next = container->pNextMeshContainer;
            allocator->DestroyMeshContainer(container);
            container = next;
        }
        allocator->DestroyFrame(root);
        root = sibling;
    }
    return S_OK;
}

}  // namespace orv::platform::d3dx9
