/*
 * These are the callbacks through which the model library creates and destroys the frames and mesh
 * containers of a hierarchy load. Everything handed in is either copied to the heap or given an
 * extra reference, so the records stay valid after the library drops its own data. Creating a
 * container also queues the names of its skin's bones; ResolveBoneFrame later matches frames
 * against that queue, so it can run only once the containers exist. Destroying a container takes
 * its unresolved names off the queue, which keeps no pointer to a dead container.
 */
#include <cstring>
#include <new>

#include "models/x/x_hierarchy_records.h"

namespace orv::models::x {
namespace {

namespace dx = platform::d3dx9;

// A heap copy of the text, or null for none or without memory.
char* CopyText(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new (std::nothrow) char[size];
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

// Works on a half-built container too, because CreateMeshContainer clears the base fields before
// filling them.
void FreeContainer(XMeshContainerRecord* container) {
    if (container->pMaterials != nullptr) {
        for (DWORD i = 0; i < container->NumMaterials; ++i) delete[] container->pMaterials[i].pTextureFilename;
        delete[] container->pMaterials;
    }
    delete[] container->Name;
    delete[] container->pAdjacency;
    if (container->MeshData.pMesh != nullptr) container->MeshData.pMesh->Release();
    if (container->pSkinInfo != nullptr) container->pSkinInfo->Release();
    delete container;
}

}  // namespace

// Running out of memory for the name alone does not fail the call; the frame is then treated as
// nameless.
HRESULT XLoaderAllocator::CreateFrame(const char* name, XFrame** frame) {
    *frame = nullptr;
    auto* made = new (std::nothrow) XFrameRecord();
    if (made == nullptr) return d3d9::E_OUTOFMEMORY;
    made->Name = CopyText(name);
    made->TransformationMatrix = d3d9::kIdentityMatrix9;
    made->pMeshContainer = nullptr;
    made->pFrameSibling = nullptr;
    made->pFrameFirstChild = nullptr;
    ++frames_;
    *frame = made;
    return d3d9::S_OK;
}

HRESULT XLoaderAllocator::CreateMeshContainer(const char* name, const XMeshData* meshData, const XMaterial* materials,
                                              const XEffectInstance*, DWORD numMaterials, const DWORD* adjacency,
                                              XSkinInfo* skinInfo, XMeshContainer** container) {
    *container = nullptr;
    // Only a plain mesh is taken; the other mesh data types of the library are refused before
    // anything is allocated.
    if (meshData == nullptr || meshData->Type != dx::D3DXMESHTYPE_MESH || meshData->pMesh == nullptr)
        return d3d9::E_FAIL;
    auto* made = new (std::nothrow) XMeshContainerRecord();
    if (made == nullptr) return d3d9::E_OUTOFMEMORY;
    *static_cast<XMeshContainer*>(made) = {};
    made->Name = CopyText(name);
    made->MeshData = *meshData;
    meshData->pMesh->AddRef();
    // Marks where this container's bone names begin in the queue, so that a failure can cut off
    // exactly those.
    const std::size_t pendingBefore = pendingBones_.size();
    try {
        if (materials != nullptr && numMaterials > 0) {
            made->pMaterials = new XMaterial[numMaterials];
            // The count is set at once, yet FreeContainer cannot meet unfilled entries: nothing in
            // the loop below throws, since CopyText reports a lack of memory as null.
            made->NumMaterials = numMaterials;
            for (DWORD i = 0; i < numMaterials; ++i) {
                made->pMaterials[i] = materials[i];
                // The struct copy brought along the library's own string pointer, which must be
                // replaced because FreeContainer deletes this one.
                made->pMaterials[i].pTextureFilename = CopyText(materials[i].pTextureFilename);
            }
        }
        if (adjacency != nullptr) {
            // Adjacency has one entry per triangle edge: 200 faces need 600 entries.
            const std::size_t entries = std::size_t{meshData->pMesh->GetNumFaces()} * 3;
            made->pAdjacency = new DWORD[entries];
            std::memcpy(made->pAdjacency, adjacency, entries * sizeof(DWORD));
        }
        if (skinInfo != nullptr) {
            made->pSkinInfo = skinInfo;
            skinInfo->AddRef();
            made->boneCount = std::min<DWORD>(skinInfo->GetNumBones(), kMaxContainerBones);
            for (DWORD b = 0; b < made->boneCount; ++b) {
                // `b` is kept as the bone's number in the skin, so unnamed bones leave gaps and do
                // not shift the later numbers.
                if (const char* bone = skinInfo->GetBoneName(b)) pendingBones_.push_back({bone, made, b});
            }
            // Each queued name resolves at most once, so this room suffices and ResolveBoneFrame
            // does not have to grow the vectors.
            made->boneFrames.reserve(made->boneCount);
            made->boneNumbers.reserve(made->boneCount);
        }
    } catch (const std::bad_alloc&) {
        // The queue entries point at the container and must be gone before it is freed. The
        // exception itself stops here and reaches the library as a result code.
        pendingBones_.resize(pendingBefore);
        FreeContainer(made);
        return d3d9::E_OUTOFMEMORY;
    }
    *container = made;
    return d3d9::S_OK;
}

HRESULT XLoaderAllocator::DestroyFrame(XFrame* frame) {
    if (frame == nullptr) return d3d9::S_OK;
    // Deleting it as the record type also destroys its animation record. The entity is only
    // pointed to and lives on.
    auto* record = static_cast<XFrameRecord*>(frame);
    delete[] record->Name;
    delete record;
    --frames_;
    return d3d9::S_OK;
}

HRESULT XLoaderAllocator::DestroyMeshContainer(XMeshContainer* container) {
    if (container == nullptr) return d3d9::S_OK;
    auto* record = static_cast<XMeshContainerRecord*>(container);
    std::erase_if(pendingBones_, [record](const PendingBoneName& p) { return p.container == record; });
    FreeContainer(record);
    return d3d9::S_OK;
}

// One frame can serve several skins: if two containers wait for the same bone name, both get this
// frame in one call. A second frame with that name then finds nothing and gets false.
bool XLoaderAllocator::ResolveBoneFrame(XFrameRecord& frame) {
    if (frame.Name == nullptr) return false;
    bool matched = false;
    std::erase_if(pendingBones_, [&](const PendingBoneName& p) {
        if (p.name != frame.Name) return false;
        p.container->boneFrames.push_back(&frame);
        // boneFrames and boneNumbers grow together, so equal positions describe the same bone.
        p.container->boneNumbers.push_back(p.bone);
        matched = true;
        return true;
    });
    return matched;
}

}  // namespace orv::models::x
