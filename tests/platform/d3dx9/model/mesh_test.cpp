// Mesh creation in a vertex format with 16- or 32-bit indices, and the buffer locks.
#include <gtest/gtest.h>

#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::platform::d3dx9::testing {
namespace {

TEST(Mesh, VertexSizeFollowsTheFormat) {
    // Sizes are sums of the parts. 0x112 is position 12, normal 12 and one two-float texture set
    // 8, so 32; with both colours and two sets it is 12 + 12 + 4 + 4 + 16 = 48. The bits from 16
    // up change the floats in a set.
    struct Case {
        DWORD fvf, size;
    } cases[] = {
        {D3DFVF_XYZ, 12},
        {0x112, 32},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | 0x200, 48},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20},
        {D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4, 32},
        {D3DFVF_XYZ | 0x100 | (1u << 16), 24},  // one set of three coordinates
        {D3DFVF_XYZ | 0x100 | (3u << 16), 16},  // one set of one coordinate
        {D3DFVF_NORMAL, 0},                     // no position
        {D3DFVF_XYZ | 0x900, 0},                // nine sets
    };
    for (const Case& c : cases) EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
}

TEST(Mesh, CreationChecksItsArguments) {
    XMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, 0x112, nullptr, &mesh), d3d9::D3DERR_INVALIDCALL);  // no device
    EXPECT_EQ(D3DXCreateMeshFVF(0, 3, 0, 0x112, FakeDevice(), &mesh), d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 0, 0, 0x112, FakeDevice(), &mesh), d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_NORMAL, FakeDevice(), &mesh), d3d9::D3DERR_INVALIDCALL);
    // 70000 vertices are more than a 16-bit index can reach, so the same call passes below once
    // D3DXMESH_32BIT is given.
    EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, 0, 0x112, FakeDevice(), &mesh), d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh, nullptr);
    ASSERT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_32BIT, 0x112, FakeDevice(), &mesh), d3d9::S_OK);
    mesh->Release();
}

TEST(Mesh, LocksGiveTheBuffersAndUnlocksMustMatch) {
    XMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, 0x111, 0x112, FakeDevice(), &mesh), d3d9::S_OK);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
    EXPECT_EQ(mesh->GetOptions(), 0x111u);
    EXPECT_EQ(mesh->GetDevice(), FakeDevice());
    // Nothing is locked yet, so the unlock has no partner.
    EXPECT_EQ(mesh->UnlockVertexBuffer(), d3d9::D3DERR_INVALIDCALL);
    DWORD* indices = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(D3DLOCK_DISCARD, reinterpret_cast<void**>(&indices)), d3d9::S_OK);
    indices[5] = 3;  // the last of six 32-bit indices
    EXPECT_EQ(mesh->UnlockIndexBuffer(), d3d9::S_OK);
    DWORD* again = nullptr;
    mesh->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&again));
    EXPECT_EQ(again[5], 3u);
    mesh->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &attributes), d3d9::S_OK);
    EXPECT_EQ(attributes[0], 0u);
    EXPECT_EQ(attributes[1], 0u);
    mesh->UnlockAttributeBuffer();
    EXPECT_EQ(mesh->AddRef(), 2u);
    EXPECT_EQ(mesh->Release(), 1u);
    EXPECT_EQ(mesh->Release(), 0u);
}

}  // namespace
}  // namespace orv::platform::d3dx9::testing
