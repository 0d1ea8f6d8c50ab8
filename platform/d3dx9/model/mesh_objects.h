/*
 * Declares the concrete classes that own the data behind the abstract buffer, mesh and skin
 * interfaces. Each keeps its contents in vectors and derives from RefCounted over its interface.
 * Callers work through the virtual methods, while library code that holds the concrete type can
 * fill the mesh arrays directly, without taking locks. Pointers handed out lead into the object's
 * own storage, so they must not be used after the object is gone.
 */
#pragma once
// The library's own classes behind XBuffer, XMesh and XSkinInfo, for the loader that fills them.
#include <string>
#include <vector>

#include "platform/d3dx9/model/model_objects.h"
#include "platform/d3dx9/model/ref_counted.h"

namespace orv::platform::d3dx9 {

class Buffer final : public RefCounted<XBuffer> {
 public:
    explicit Buffer(std::size_t size) : bytes_(size) {}
    // An empty buffer gives null explicitly, because data() of an empty vector need not be null.
    void* GetBufferPointer() override { return bytes_.empty() ? nullptr : bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

 private:
    std::vector<unsigned char> bytes_;
};

class Mesh final : public RefCounted<XMesh> {
 public:
    Mesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, DWORD stride, d3d9::Device9* device);
    DWORD GetNumFaces() override { return faces_; }
    DWORD GetNumVertices() override { return vertices_; }
    DWORD GetFVF() override { return fvf_; }
    DWORD GetNumBytesPerVertex() override { return stride_; }
    DWORD GetOptions() override { return options_; }
    d3d9::Device9* GetDevice() override { return device_; }
    HRESULT LockVertexBuffer(DWORD flags, void** data) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD flags, void** data) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
    HRESULT UnlockAttributeBuffer() override;

    // The buffers themselves, for the library's reader and writer.
    unsigned char* VertexBytes() { return vertexBytes_.data(); }
    // Raw bytes whose element width depends on D3DXMESH_32BIT in the options; a writer must use
    // the same width that Index reads.
    unsigned char* IndexBytes() { return indexBytes_.data(); }
    DWORD* Attributes() { return attributes_.data(); }
    DWORD Index(std::size_t corner) const;

 private:
    DWORD faces_, vertices_, options_, fvf_, stride_;
    // A plain pointer: the constructor stores it without adding a reference.
    d3d9::Device9* device_;
    std::vector<unsigned char> vertexBytes_;
    std::vector<unsigned char> indexBytes_;
    std::vector<DWORD> attributes_;
    // Open locks per buffer, counted separately, so unlocking one never closes another's.
    int vertexLocks_ = 0, indexLocks_ = 0, attributeLocks_ = 0;
};

// vertices and weights run in parallel and must be equally long: GetNumBoneInfluences reports the
// length of vertices, and callers size both arrays by it.
struct Bone {
    std::string name;
    Matrix9 offset{};
    std::vector<DWORD> vertices;
    std::vector<float> weights;
};

class SkinInfo final : public RefCounted<XSkinInfo> {
 public:
    // Takes the list by value and moves it in, so a caller that passes a temporary or moves its
    // list avoids copying the influences.
    explicit SkinInfo(std::vector<Bone> bones) : bones_(std::move(bones)) {}
    DWORD GetNumBones() override { return static_cast<DWORD>(bones_.size()); }
    const char* GetBoneName(DWORD bone) override;
    Matrix9* GetBoneOffsetMatrix(DWORD bone) override;
    DWORD GetNumBoneInfluences(DWORD bone) override;
    HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) override;

 private:
    // No method adds or removes bones after construction, which keeps the name and matrix pointers
    // given out valid while the object lives.
    std::vector<Bone> bones_;
};

}  // namespace orv::platform::d3dx9
