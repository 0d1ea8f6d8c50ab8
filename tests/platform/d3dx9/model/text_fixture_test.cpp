// Hand-written files in the shapes of the format note's examples load: the textured triangle with
// its animation, as a hierarchy and as one mesh; its binary form is the note's 867 bytes; top-level
// materials referenced by name, polygons, comments and the tolerated separator slips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/d3dx9/model/x_scene.h"
#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::platform::d3dx9::testing {
namespace {

TEST(TextFixture, TheTriangleLoadsAsAFrameWithAMeshAndAnAnimation) {
    const std::string path = ScratchFile("triangle.x");
    WriteFile(path, kTriangleText);
    TestAllocator allocator;
    XFrame* root = nullptr;
    XAnimationController* controller = nullptr;
    ASSERT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), 0x111, FakeDevice(), &allocator, nullptr, &root, &controller),
              d3d9::S_OK);
    EXPECT_STREQ(root->Name, "Root");
    EXPECT_FLOAT_EQ(root->TransformationMatrix.m[0][2], -1);
    EXPECT_FLOAT_EQ(root->TransformationMatrix.m[3][1], 2);
    const XMeshContainer* c = root->pMeshContainer;
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->Name, "Tri");
    XMesh* mesh = c->MeshData.pMesh;
    EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(mesh->GetNumVertices(), 3u);
    EXPECT_EQ(mesh->GetNumFaces(), 1u);
    float* v = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
    EXPECT_FLOAT_EQ(v[0], -1);        // first position x
    EXPECT_FLOAT_EQ(v[5], -1);        // first normal z
    EXPECT_FLOAT_EQ(v[7], 1);         // first v
    EXPECT_FLOAT_EQ(v[8 + 6], 0.5f);  // second u
    mesh->UnlockVertexBuffer();
    ASSERT_EQ(c->NumMaterials, 1u);
    EXPECT_STREQ(c->pMaterials[0].pTextureFilename, "tri.png");
    EXPECT_FLOAT_EQ(c->pMaterials[0].MatD3D.Power, 8);
    EXPECT_FLOAT_EQ(c->pMaterials[0].MatD3D.Specular.g, 0.2f);
    EXPECT_EQ(c->pAdjacency[0], ~0u);

    ASSERT_NE(controller, nullptr);
    XKeyframedAnimationSet* set = nullptr;
    controller->GetAnimationSet(0, &set);
    EXPECT_STREQ(set->GetName(), "Spin");
    EXPECT_DOUBLE_EQ(set->GetSourceTicksPerSecond(), 4800);
    XKeyQuaternion rotation;
    ASSERT_EQ(set->GetNumRotationKeys(0), 1u);
    set->GetRotationKeys(0, &rotation);
    // The file's (w, x, y, z) is the conjugate: D3DX's quaternion of a +90 degree turn about Y.
    EXPECT_NEAR(rotation.Value.y, 0.707107f, 1e-6);
    EXPECT_NEAR(rotation.Value.w, 0.707107f, 1e-6);
    set->Release();
    // Sampling the one-key set reproduces the frame's own matrix.
    const Matrix9 before = root->TransformationMatrix;
    controller->AdvanceTime(0, nullptr);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(root->TransformationMatrix.m[r][col], before.m[r][col], 1e-5);
    controller->Release();
    D3DXFrameDestroy(root, &allocator);
    EXPECT_EQ(allocator.alive, 0);
}

TEST(TextFixture, TheTriangleLoadsAsOneMeshPlacedByItsFrame) {
    const std::string path = ScratchFile("triangle_mesh.x");
    WriteFile(path, kTriangleText);
    XBuffer *materials = nullptr, *adjacency = nullptr;
    DWORD count = 0;
    XMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA(path.c_str(), 0x111, FakeDevice(), &adjacency, &materials, nullptr, &count, &mesh),
              d3d9::S_OK);
    ASSERT_EQ(count, 1u);
    const auto* records = static_cast<const XMaterial*>(materials->GetBufferPointer());
    EXPECT_STREQ(records[0].pTextureFilename, "tri.png");
    float* v = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
    // (-1, 0, 0) turned +90 degrees about Y and moved up 2 is (0, 2, 1); its normal (0, 0, -1) turns to (-1, 0, 0).
    EXPECT_NEAR(v[0], 0, 1e-6);
    EXPECT_NEAR(v[1], 2, 1e-6);
    EXPECT_NEAR(v[2], 1, 1e-6);
    EXPECT_NEAR(v[3], -1, 1e-6);
    mesh->UnlockVertexBuffer();
    EXPECT_EQ(adjacency->GetBufferSize(), 12u);
    materials->Release();
    adjacency->Release();
    mesh->Release();
}

TEST(TextFixture, TheBinaryFormOfTheTriangleIsTheFormatNotesBytes) {
    xfile::Scene scene;
    ASSERT_EQ(xfile::ReadScene(kTriangleText, scene).error, xfile::ReadError::None);
    const std::string binary = xfile::WriteBinary(scene);
    ASSERT_EQ(binary.size(), 867u);
    const unsigned char start[] = {0x78, 0x6f, 0x66, 0x20, 0x30, 0x33, 0x30, 0x33, 0x62, 0x69, 0x6e, 0x20, 0x30, 0x30,
                                   0x33, 0x32, 0x1f, 0x00, 0x01, 0x00, 0x12, 0x00, 0x00, 0x00, 0x41, 0x6e, 0x69, 0x6d};
    EXPECT_EQ(0, std::memcmp(binary.data(), start, sizeof start));
    // The data object AnimTicksPerSecond: an integer list of one, 4800.
    const unsigned char ticks[] = {0x0a, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0xc0, 0x12, 0x00, 0x00, 0x0b, 0x00};
    EXPECT_EQ(0, std::memcmp(binary.data() + 0x74, ticks, sizeof ticks));
    // 0.707107 of the rotation key.
    const unsigned char rotation[] = {0xf7, 0x04, 0x35, 0x3f};
    EXPECT_EQ(0, std::memcmp(binary.data() + 0x309 + 6, rotation, sizeof rotation));
    // Read back, the binary file is the same scene, and so is the text the writer makes.
    for (const std::string& bytes : {binary, xfile::WriteText(scene)}) {
        xfile::Scene again;
        ASSERT_EQ(xfile::ReadScene(bytes, again).error, xfile::ReadError::None);
        EXPECT_EQ(xfile::WriteBinary(again), binary);
    }
}

TEST(TextFixture, ReferencedMaterialsPolygonsAndSeparatorSlipsAreRead) {
    const char* text = R"(xof 0302txt 0064
Material Wood {            # a named top-level material
 0.5;0.25;0.0;1.0;;
 4.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
 TextureFileName { "maps\\wood.tga"; }
}
Header { 1; 0; 1; }
Mesh Quad {
 4;
 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
 1;
 4;0,1,2,3;;;
 MeshMaterialList { 1; 1; 0;; { Wood } }
 MeshVertexColors { 2; 0;1.0;0.0;0.0;1.0;;, 3;0.0;0.0;1.0;0.5;;; }
 SomethingUnknown { "a { brace"; 12; Nested { 1; } }
}
)";
    xfile::Scene scene;
    const auto result = xfile::ReadScene(text, scene);
    ASSERT_EQ(result.error, xfile::ReadError::None) << result.message;
    ASSERT_EQ(scene.frames.size(), 1u);
    const xfile::SceneMesh& mesh = scene.frames[0]->meshes.at(0);
    ASSERT_FALSE(mesh.faces.empty());
    EXPECT_EQ(mesh.faces[0].size(), 4u);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].texture.value_or(""), "maps\\wood.tga");
    EXPECT_FLOAT_EQ(mesh.materials[0].diffuse[1], 0.25f);
    EXPECT_EQ(mesh.colors.at(0), 0xFFFF0000u);
    EXPECT_EQ(mesh.colors.at(3), 0x800000FFu);
    EXPECT_EQ(mesh.colors.at(1), 0xFFFFFFFFu);

    const std::string path = ScratchFile("quad.x");
    WriteFile(path, text);
    XMesh* built = nullptr;
    DWORD count = 0;
    ASSERT_EQ(D3DXLoadMeshFromXA(path.c_str(), 0, FakeDevice(), nullptr, nullptr, nullptr, &count, &built), d3d9::S_OK);
    EXPECT_EQ(built->GetNumFaces(), 2u);  // the quad as a fan of two triangles
    EXPECT_EQ(built->GetFVF(), D3DFVF_XYZ | D3DFVF_DIFFUSE);
    std::uint16_t* indices = nullptr;
    built->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&indices));
    const std::uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[i], expected[i]);
    built->UnlockIndexBuffer();
    built->Release();
}

// Text numbers read as the C library reads them, in every shape a writer leaves: signs, a point with
// no digits on one side, exponents, long fractions and digit runs past what 64 bits hold.
TEST(TextFixture, NumbersReadAsStrtodReadsThem) {
    const char* literals[16] = {"0.1",
                                "-0.000000",
                                "123456.789",
                                "1.",
                                ".5",
                                "-.25",
                                "+7.5",
                                "16777217",
                                "2.5E2",
                                "1e-3",
                                "00012.50",
                                "0.30000000000000004",
                                "3.4028234e38",
                                "0.0000000000000000000001",
                                "1.00000000000000000000001",
                                "-98765432109876543210.5"};
    std::string text = "xof 0303txt 0032\nFrame F { FrameTransformMatrix { ";
    for (const char* literal : literals) text += std::string(literal) + ",";
    text += "; } }\nAnimTicksPerSecond { 4294967295; }\n";
    xfile::Scene scene;
    const auto result = xfile::ReadScene(text, scene);
    ASSERT_EQ(result.error, xfile::ReadError::None) << result.message;
    ASSERT_EQ(scene.frames.size(), 1u);
    for (int i = 0; i < 16; ++i) {
        const float expected = static_cast<float>(std::strtod(literals[i], nullptr));
        const float read = scene.frames[0]->matrix.m[i / 4][i % 4];
        EXPECT_EQ(0, std::memcmp(&read, &expected, 4)) << literals[i] << " read as " << read;
    }
    EXPECT_EQ(scene.ticksPerSecond, 4294967295u);
}

// Skin weights name their bone frame; a position split into several vertices (by its normals)
// gives every one of them the weight.
TEST(TextFixture, SkinWeightsBecomeTheContainersSkinInformation) {
    const std::string path = ScratchFile("skinned.x");
    WriteFile(path, R"(xof 0303txt 0032
Frame Hip {
 Frame Knee { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; } }
 Mesh Leg {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 2; 0;0;-1;, 0;0;1;; 2; 3;0,0,0;, 3;1,1,1;; }
  XSkinMeshHeader { 1; 1; 1; }
  SkinWeights { "Knee"; 2; 0,2; 0.25,1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1;; }
 }
}
)");
    TestAllocator allocator;
    XFrame* root = nullptr;
    ASSERT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), 0x111, FakeDevice(), &allocator, nullptr, &root, nullptr),
              d3d9::S_OK);
    const XMeshContainer* c = root->pMeshContainer;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->MeshData.pMesh->GetNumVertices(), 6u);  // positions 0 and 2 carry two normals each
    XSkinInfo* skin = c->pSkinInfo;
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetNumBones(), 1u);
    EXPECT_STREQ(skin->GetBoneName(0), "Knee");
    EXPECT_FLOAT_EQ(skin->GetBoneOffsetMatrix(0)->m[3][1], 1);
    ASSERT_EQ(skin->GetNumBoneInfluences(0), 4u);
    DWORD vertices[4];
    float weights[4];
    ASSERT_EQ(skin->GetBoneInfluence(0, vertices, weights), d3d9::S_OK);
    const DWORD expectedVertices[4] = {0, 3, 2, 4};
    const float expectedWeights[4] = {0.25f, 0.25f, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[i], expectedVertices[i]);
        EXPECT_FLOAT_EQ(weights[i], expectedWeights[i]);
    }
    EXPECT_EQ(skin->GetBoneInfluence(1, vertices, weights), d3d9::D3DERR_INVALIDCALL);
    // Adjacency: the two triangles share the edge of positions 0 and 2, across split vertices.
    EXPECT_EQ(c->pAdjacency[2], 1u);
    EXPECT_EQ(c->pAdjacency[3], 0u);
    D3DXFrameDestroy(root, &allocator);
    EXPECT_EQ(allocator.alive, 0);
}

// One mesh of all the file's meshes: each placed by its frame, materials one after the other, and
// a mesh without a material list given a default material of its own.
TEST(TextFixture, MeshesOfSeveralFramesBecomeOneMesh) {
    const std::string path = ScratchFile("two_frames.x");
    WriteFile(path, R"(xof 0303txt 0032
Frame A {
 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
  MeshMaterialList { 1; 1; 0;; Material { 0.5;0.5;0.5;1;; 1; 0;0;0;; 0;0;0;; } } }
}
Frame B {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
 Mesh { 3; 0;0;0;, 0;0;1;, 0;1;0;; 1; 3;0,1,2;;
  MeshTextureCoords { 3; 0.5;0.25;, 1;1;, 0;1;; } }
}
)");
    XBuffer* materials = nullptr;
    DWORD count = 0;
    XMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA(path.c_str(), 0, FakeDevice(), nullptr, &materials, nullptr, &count, &mesh),
              d3d9::S_OK);
    EXPECT_EQ(count, 2u);
    const auto* records = static_cast<const XMaterial*>(materials->GetBufferPointer());
    EXPECT_FLOAT_EQ(records[0].MatD3D.Diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(records[1].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    // Only B has texture coordinates: A's vertices get (0, 0).
    EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_TEX1);
    float* v = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
    EXPECT_FLOAT_EQ(v[3], 0);
    EXPECT_FLOAT_EQ(v[4], 0);
    EXPECT_FLOAT_EQ(v[5 * 3 + 0], 10);  // B's first vertex (0, 0, 0) moved by 10 on x, with its (0.5, 0.25)
    EXPECT_FLOAT_EQ(v[5 * 3 + 3], 0.5f);
    EXPECT_FLOAT_EQ(v[5 * 4 + 2], 1);  // B's second vertex (0, 0, 1)
    mesh->UnlockVertexBuffer();
    DWORD* attributes = nullptr;
    mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes);
    EXPECT_EQ(attributes[0], 0u);
    EXPECT_EQ(attributes[1], 1u);
    mesh->UnlockAttributeBuffer();
    materials->Release();
    mesh->Release();
}

}  // namespace
}  // namespace orv::platform::d3dx9::testing
