// A hierarchy with two meshes, textured and plain materials and an animation set, saved in text
// and in binary and loaded back: positions, indices, materials and keys come back equal. A save
// that cannot be written whole fails and leaves what was at the path.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::platform::d3dx9::testing {
namespace {

// Saves a frame hierarchy to a scratch file, loads it through a second allocator and compares the
// two trees piece by piece. SavedHierarchy builds and owns the source tree, controller and set;
// the ExpectSame helpers go from container to mesh and from set to keys. Further tests change a
// name, a set or a texture in that source and look at the file or the loaded frames. The last ones
// make saves fail or meet leftovers and check what remains in the folder. Names in the tree come
// from malloc, so a test replacing one frees it and uses Copy.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 0x112, 32 bytes

// Locked vertex memory is cast to this struct, so its fields must keep the order and size kFvf
// gives: 12 bytes of position, 12 of normal and 8 of texture coordinates.
struct Vertex {
    float position[3], normal[3], uv[2];
};

// A mesh of `faces` triangles over `vertices` vertices, every value derived from `seed`.
XMesh* MakeMesh(DWORD vertices, DWORD faces, float seed) {
    // The faces form a fan around vertex 0, so `vertices` must be at least `faces` + 2: with 6
    // vertices and 4 faces the last face is 0, 4, 5. The caller owns the returned reference.
    XMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(faces, vertices, D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, kFvf, FakeDevice(), &mesh),
              d3d9::S_OK);
    Vertex* v = nullptr;
    DWORD* indices = nullptr;
    DWORD* attributes = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_DISCARD, reinterpret_cast<void**>(&v));
    mesh->LockIndexBuffer(D3DLOCK_DISCARD, reinterpret_cast<void**>(&indices));
    mesh->LockAttributeBuffer(D3DLOCK_DISCARD, &attributes);
    for (DWORD i = 0; i < vertices; ++i) {
        // With seed 1, vertex 2 gets position (3, 0, 0.5) and texture coordinates (1, 0.75). Such
        // short binary fractions also have short decimal forms, so text can carry them exactly.
        v[i] = {{seed + i, seed * 2 - i, 0.25f * i}, {0, 0, -1}, {0.5f * i, 1.0f - 0.125f * i}};
    }
    for (DWORD f = 0; f < faces; ++f) {
        indices[f * 3] = 0;
        indices[f * 3 + 1] = f + 1;
        indices[f * 3 + 2] = f + 2;
        // Faces alternate between materials 0 and 1, which suits the two materials of "Body"; the
        // single face of "Hand" gets 0.
        attributes[f] = f % 2;
    }
    mesh->UnlockAttributeBuffer();
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return mesh;
}

XMaterial Material(float red, float power, const char* texture) {
    // Fields not set below, such as the ambient colour, stay zero. The texture pointer is borrowed
    // from the caller, and the const is cast away only to fit the field; the allocator copies the
    // string when it builds a container.
    XMaterial m{};
    m.MatD3D.Diffuse = {red, 0.5f, 0.25f, 0.75f};
    m.MatD3D.Specular = {0.125f, 0.25f, 0.5f, 1};
    m.MatD3D.Emissive = {0.0625f, 0, 1, 1};
    m.MatD3D.Power = power;
    m.pTextureFilename = const_cast<char*>(texture);
    return m;
}

// Root (mesh "Body", two materials, one textured) with a child "Arm" (mesh "Hand", one material),
// and one animation set animating both frames.
class SavedHierarchy {
 public:
    SavedHierarchy() {
        TestAllocator& a = allocator;
        a.CreateFrame("Root", &root);
        a.CreateFrame("Arm", &arm);
        root->pFrameFirstChild = arm;
        // The translation sits in the fourth row. The arm starts at (3, -1.5, 0), the same place
        // as its first translation key.
        arm->TransformationMatrix.m[3][0] = 3;
        arm->TransformationMatrix.m[3][1] = -1.5f;
        const XMaterial bodyMaterials[2] = {Material(1, 8, "skin.png"), Material(0.5f, 2, nullptr)};
        const XMaterial handMaterial = Material(0.25f, 16, "hand.tga");
        XMesh* body = MakeMesh(6, 4, 1);
        XMesh* hand = MakeMesh(3, 1, -2);
        const XMeshData bodyData{D3DXMESHTYPE_MESH, body}, handData{D3DXMESHTYPE_MESH, hand};
        // Twelve entries are three per face for the four faces of "Body", each meaning no
        // neighbour. CreateMeshContainer copies faces * 3 entries, so "Hand" reads just the first
        // three.
        std::vector<DWORD> adjacency(12, ~0u);
        a.CreateMeshContainer("Body", &bodyData, bodyMaterials, nullptr, 2, adjacency.data(), nullptr,
                              &root->pMeshContainer);
        a.CreateMeshContainer("Hand", &handData, &handMaterial, nullptr, 1, adjacency.data(), nullptr,
                              &arm->pMeshContainer);
        // Each container took its own reference, so giving up the creation reference here leaves
        // the container as the owner and DestroyMeshContainer frees the mesh.
        body->Release();
        hand->Release();

        // Room for two animated frames, one set, one track and no events, just what is registered
        // below.
        D3DXCreateAnimationController(2, 1, 1, 0, &controller);
        // At 60 ticks per second the last key, at tick 30, puts the end of the set at 0.5 seconds.
        D3DXCreateKeyframedAnimationSet("Wave", 60, D3DXPLAY_LOOP, 2, 0, nullptr, &set);
        const XKeyVector3 scale[2] = {{0, {1, 1, 1}}, {30, {2, 1, 0.5f}}};
        const XKeyQuaternion rotation[2] = {{0, {0, 0, 0, 1}}, {30, {0, 0.707107f, 0, 0.707107f}}};
        const XKeyVector3 translation[3] = {{0, {3, -1.5f, 0}}, {10, {3, 0, 0}}, {30, {4, 0, 1}}};
        EXPECT_EQ(set->RegisterAnimationSRTKeys("Arm", 2, 2, 3, scale, rotation, translation, nullptr), d3d9::S_OK);
        // The counts of 1 make "Root" take only the first entry of the arrays that "Arm" uses in
        // full, so the two animations differ in their number of keys.
        EXPECT_EQ(set->RegisterAnimationSRTKeys("Root", 1, 1, 1, scale, rotation, translation, nullptr), d3d9::S_OK);
        controller->RegisterAnimationSet(set);
        controller->SetTrackAnimationSet(0, set);
    }
    ~SavedHierarchy() {
        // The set pointer is the creation reference, separate from the one the controller holds,
        // so both need a release. The frames go back in the destructor's body, while the allocator
        // member is still alive.
        set->Release();
        controller->Release();
        D3DXFrameDestroy(root, &allocator);
    }

    TestAllocator allocator;
    XFrame* root = nullptr;
    XFrame* arm = nullptr;
    XAnimationController* controller = nullptr;
    XKeyframedAnimationSet* set = nullptr;
};

void ExpectSameMesh(XMesh* expected, XMesh* actual) {
    // The counts are asserted first because they bound the loops below. A failed ASSERT returns
    // from this helper only; the calling test goes on.
    ASSERT_EQ(actual->GetNumFaces(), expected->GetNumFaces());
    ASSERT_EQ(actual->GetNumVertices(), expected->GetNumVertices());
    EXPECT_EQ(actual->GetFVF(), kFvf);
    Vertex *a = nullptr, *b = nullptr;
    DWORD *ia = nullptr, *ib = nullptr, *aa = nullptr, *ab = nullptr;
    expected->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&a));
    actual->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&b));
    // Indices are read as DWORDs on both sides, so both meshes must have 32-bit indices; the loads
    // therefore pass D3DXMESH_32BIT.
    expected->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&ia));
    actual->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&ib));
    expected->LockAttributeBuffer(D3DLOCK_READONLY, &aa);
    actual->LockAttributeBuffer(D3DLOCK_READONLY, &ab);
    // Only EXPECT checks run while the buffers are locked. An ASSERT here would return early and
    // skip the unlocks.
    for (DWORD i = 0; i < expected->GetNumVertices(); ++i) {
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(b[i].position[k], a[i].position[k]) << "vertex " << i;
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(b[i].normal[k], a[i].normal[k]);
        for (int k = 0; k < 2; ++k) EXPECT_FLOAT_EQ(b[i].uv[k], a[i].uv[k]);
    }
    for (DWORD i = 0; i < expected->GetNumFaces() * 3; ++i) EXPECT_EQ(ib[i], ia[i]) << "index " << i;
    for (DWORD f = 0; f < expected->GetNumFaces(); ++f) EXPECT_EQ(ab[f], aa[f]) << "face " << f;
    expected->UnlockAttributeBuffer();
    actual->UnlockAttributeBuffer();
    expected->UnlockIndexBuffer();
    actual->UnlockIndexBuffer();
    expected->UnlockVertexBuffer();
    actual->UnlockVertexBuffer();
}

void ExpectSameContainer(const XMeshContainer* expected, const XMeshContainer* actual) {
    // Must come first: a frame loaded without its mesh has a null container, and the next line
    // would read through it.
    ASSERT_NE(actual, nullptr);
    EXPECT_STREQ(actual->Name, expected->Name);
    ExpectSameMesh(expected->MeshData.pMesh, actual->MeshData.pMesh);
    ASSERT_EQ(actual->NumMaterials, expected->NumMaterials);
    for (DWORD i = 0; i < expected->NumMaterials; ++i) {
        const auto& e = expected->pMaterials[i];
        const auto& a = actual->pMaterials[i];
        EXPECT_NEAR(a.MatD3D.Diffuse.r, e.MatD3D.Diffuse.r, 1e-6);
        EXPECT_NEAR(a.MatD3D.Diffuse.g, e.MatD3D.Diffuse.g, 1e-6);
        EXPECT_NEAR(a.MatD3D.Diffuse.b, e.MatD3D.Diffuse.b, 1e-6);
        EXPECT_NEAR(a.MatD3D.Diffuse.a, e.MatD3D.Diffuse.a, 1e-6);
        EXPECT_NEAR(a.MatD3D.Specular.b, e.MatD3D.Specular.b, 1e-6);
        EXPECT_NEAR(a.MatD3D.Emissive.r, e.MatD3D.Emissive.r, 1e-6);
        EXPECT_NEAR(a.MatD3D.Emissive.b, e.MatD3D.Emissive.b, 1e-6);
        EXPECT_FLOAT_EQ(a.MatD3D.Power, e.MatD3D.Power);
        // A material without a texture must come back with a null name, not an empty string.
        if (e.pTextureFilename) {
            EXPECT_STREQ(a.pTextureFilename, e.pTextureFilename);
        } else {
            EXPECT_EQ(a.pTextureFilename, nullptr);
        }
    }
}

void ExpectSameKeys(XKeyframedAnimationSet* expected, XKeyframedAnimationSet* actual) {
    ASSERT_EQ(actual->GetNumAnimations(), expected->GetNumAnimations());
    EXPECT_DOUBLE_EQ(actual->GetPeriod(), expected->GetPeriod());
    for (DWORD a = 0; a < expected->GetNumAnimations(); ++a) {
        const char* name = nullptr;
        expected->GetAnimationNameByIndex(a, &name);
        // Animations are matched by name, so the file may hold them in another order; `a` counts
        // in the saved set and `index` in the loaded one.
        DWORD index = 0;
        ASSERT_EQ(actual->GetAnimationIndexByName(name, &index), d3d9::S_OK) << name;
        // Key times are in ticks and the loaded set may use another rate, so expected times are
        // scaled. If 60 ticks per second came back as 4800, the rate would be 80 and a key at tick
        // 30 would be expected at 2400.
        const double rate = actual->GetSourceTicksPerSecond() / expected->GetSourceTicksPerSecond();
        // These must be fatal: the vectors for the loaded keys are sized from the expected counts,
        // and a longer loaded list would be written past their end.
        ASSERT_EQ(actual->GetNumScaleKeys(index), expected->GetNumScaleKeys(a));
        ASSERT_EQ(actual->GetNumRotationKeys(index), expected->GetNumRotationKeys(a));
        ASSERT_EQ(actual->GetNumTranslationKeys(index), expected->GetNumTranslationKeys(a));
        std::vector<XKeyVector3> es(expected->GetNumScaleKeys(a)), as(es.size());
        std::vector<XKeyQuaternion> er(expected->GetNumRotationKeys(a)), ar(er.size());
        std::vector<XKeyVector3> et(expected->GetNumTranslationKeys(a)), at(et.size());
        expected->GetScaleKeys(a, es.data()), actual->GetScaleKeys(index, as.data());
        expected->GetRotationKeys(a, er.data()), actual->GetRotationKeys(index, ar.data());
        expected->GetTranslationKeys(a, et.data()), actual->GetTranslationKeys(index, at.data());
        for (std::size_t k = 0; k < es.size(); ++k) {
            EXPECT_FLOAT_EQ(as[k].Time, es[k].Time * rate);
            EXPECT_FLOAT_EQ(as[k].Value.x, es[k].Value.x);
            EXPECT_FLOAT_EQ(as[k].Value.z, es[k].Value.z);
        }
        for (std::size_t k = 0; k < er.size(); ++k) {
            EXPECT_FLOAT_EQ(ar[k].Time, er[k].Time * rate);
            // The components are compared one by one, so the sign must survive too, although q and
            // -q are the same rotation.
            EXPECT_NEAR(ar[k].Value.x, er[k].Value.x, 1e-6);
            EXPECT_NEAR(ar[k].Value.y, er[k].Value.y, 1e-6);
            EXPECT_NEAR(ar[k].Value.z, er[k].Value.z, 1e-6);
            EXPECT_NEAR(ar[k].Value.w, er[k].Value.w, 1e-6);
        }
        for (std::size_t k = 0; k < et.size(); ++k) {
            EXPECT_FLOAT_EQ(at[k].Time, et[k].Time * rate);
            EXPECT_FLOAT_EQ(at[k].Value.x, et[k].Value.x);
            EXPECT_FLOAT_EQ(at[k].Value.y, et[k].Value.y);
            EXPECT_FLOAT_EQ(at[k].Value.z, et[k].Value.z);
        }
    }
}

// The parameter is the file format passed to the save; bit 0 set means text.
class RoundTrip : public ::testing::TestWithParam<DWORD> {};

TEST_P(RoundTrip, HierarchyMeshesMaterialsAndKeysComeBackEqual) {
    SavedHierarchy saved;
    // Formats 0 and 2 share one path and 1 and 3 the other, so a later run in the same process
    // also replaces an existing file.
    const std::string path = ScratchFile(GetParam() & 1 ? "round_trip_text.x" : "round_trip_binary.x");
    ASSERT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), GetParam(), saved.root, saved.controller, nullptr),
              d3d9::S_OK);
    const std::string bytes = ReadFile(path);
    // The 16-byte header holds the magic, the version 0303, the encoding and the float size of 32
    // bits. The compressed formats must show the same plain header as the uncompressed ones.
    EXPECT_EQ(bytes.substr(0, 16), GetParam() & 1 ? "xof 0303txt 0032" : "xof 0303bin 0032");

    TestAllocator allocator;
    XFrame* root = nullptr;
    XAnimationController* controller = nullptr;
    ASSERT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, FakeDevice(), &allocator,
                                          nullptr, &root, &controller),
              d3d9::S_OK);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name, "Root");
    // The saved tree has one top frame, and it must come back as the root itself with nothing
    // beside it.
    EXPECT_EQ(root->pFrameSibling, nullptr);
    ExpectSameContainer(saved.root->pMeshContainer, root->pMeshContainer);
    XFrame* arm = root->pFrameFirstChild;
    ASSERT_NE(arm, nullptr);
    EXPECT_STREQ(arm->Name, "Arm");
    // A bytewise comparison, stricter than a float one: even a 0 that came back as -0 would fail.
    EXPECT_EQ(0, std::memcmp(&arm->TransformationMatrix, &saved.arm->TransformationMatrix, sizeof(Matrix9)));
    ExpectSameContainer(saved.arm->pMeshContainer, arm->pMeshContainer);

    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->GetNumAnimationSets(), 1u);
    XKeyframedAnimationSet* set = nullptr;
    ASSERT_EQ(controller->GetAnimationSet(0, &set), d3d9::S_OK);
    EXPECT_STREQ(set->GetName(), "Wave");
    ExpectSameKeys(saved.set, set);
    // GetAnimationSet gave a reference of its own, so it is returned here; the controller keeps
    // the set for the steps below.
    set->Release();

    // The loaded controller drives the loaded frames: at the set's end the arm holds the last keys.
    controller->ResetTime();
    // Track 0 is used without assigning a set, so the loader must have put "Wave" there. Position
    // 0.5 seconds is tick 30 of 60 per second.
    controller->SetTrackPosition(0, 0.5);
    // Advancing by 0 leaves the time alone but writes the pose into the frame matrices. The
    // translation must be the last key's (4, 0, 1), not the first key's (3, -1.5, 0).
    controller->AdvanceTime(0, nullptr);
    EXPECT_NEAR(arm->TransformationMatrix.m[3][0], 4, 1e-5);
    EXPECT_NEAR(arm->TransformationMatrix.m[3][2], 1, 1e-5);
    // The controller goes before the frames because it writes into their matrices.
    controller->Release();
    D3DXFrameDestroy(root, &allocator);
    // Zero means that each frame and container this allocator handed out came back to it.
    EXPECT_EQ(allocator.alive, 0);
}

// Binary, text, compressed binary and compressed text (written uncompressed in its encoding).
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values(0u, 1u, 2u, 3u));

TEST(RoundTripNames, KeyTimesThatAreNotWholeTicksGetAFinerTickRate) {
    SavedHierarchy saved;
    XKeyframedAnimationSet* thirds = nullptr;
    D3DXCreateKeyframedAnimationSet("Thirds", 60, D3DXPLAY_LOOP, 1, 0, nullptr, &thirds);
    // 10/3 ticks at 60 per second is no whole number. At three times the rate it is tick 10, hence
    // the 180 looked for in the file.
    const XKeyVector3 keys[2] = {{0, {0, 0, 0}}, {10.0f / 3.0f, {1, 1, 1}}};
    thirds->RegisterAnimationSRTKeys("Root", 0, 0, 2, nullptr, nullptr, keys, nullptr);
    XAnimationController* controller = nullptr;
    D3DXCreateAnimationController(2, 1, 1, 0, &controller);
    controller->RegisterAnimationSet(thirds);
    const std::string path = ScratchFile("thirds.x");
    ASSERT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), D3DXF_FILEFORMAT_TEXT, saved.root, controller, nullptr),
              d3d9::S_OK);
    EXPECT_NE(ReadFile(path).find("AnimTicksPerSecond {\n 180;"), std::string::npos);
    TestAllocator allocator;
    XFrame* root = nullptr;
    XAnimationController* loaded = nullptr;
    ASSERT_EQ(
        D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_32BIT, FakeDevice(), &allocator, nullptr, &root, &loaded),
        d3d9::S_OK);
    XKeyframedAnimationSet* set = nullptr;
    loaded->GetAnimationSet(0, &set);
    // The period is in seconds, so the finer rate must not change it: 10/180 is the same time as
    // (10/3)/60.
    EXPECT_NEAR(set->GetPeriod(), thirds->GetPeriod(), 1e-6);
    set->Release();
    loaded->Release();
    D3DXFrameDestroy(root, &allocator);
    controller->Release();
    thirds->Release();
}

TEST(RoundTripNames, FrameNamesOutsideTheNameAlphabetAreMadeValidAndAnimationsFollowThem) {
    SavedHierarchy saved;
    // The new name must come from Copy because the allocator releases frame names with free.
    std::free(saved.arm->Name);
    saved.arm->Name = Copy("left arm");
    XKeyframedAnimationSet* set = nullptr;
    D3DXCreateKeyframedAnimationSet("Move", 60, D3DXPLAY_LOOP, 1, 0, nullptr, &set);
    const XKeyVector3 keys[1] = {{0, {5, 6, 7}}};
    // The animation uses the frame's name as it stands in memory, with the space. The save has to
    // change the frame's name and the animation's reference to it alike, or the file would point
    // to a frame it does not contain.
    set->RegisterAnimationSRTKeys("left arm", 0, 0, 1, nullptr, nullptr, keys, nullptr);
    XAnimationController* controller = nullptr;
    D3DXCreateAnimationController(2, 1, 1, 0, &controller);
    controller->RegisterAnimationSet(set);
    const std::string path = ScratchFile("names.x");
    ASSERT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), D3DXF_FILEFORMAT_TEXT, saved.root, controller, nullptr),
              d3d9::S_OK);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("Frame left_arm {"), std::string::npos);
    EXPECT_NE(text.find("{ left_arm }"), std::string::npos);
    set->Release();
    controller->Release();
}

TEST(RoundTripNames, FramesSharingANameKeepTheirOwnAnimations) {
    SavedHierarchy saved;
    XFrame* twin = nullptr;
    // Made by the saved tree's own allocator and linked as a sibling, so the destructor of `saved`
    // destroys it with the rest.
    saved.allocator.CreateFrame("Arm", &twin);  // a second "Arm", beside the first
    saved.arm->pFrameSibling = twin;
    XKeyframedAnimationSet* set = nullptr;
    D3DXCreateKeyframedAnimationSet("Pair", 60, D3DXPLAY_LOOP, 2, 0, nullptr, &set);
    // The x values 1 and 2 tell the twins apart: the first "Arm" animation belongs to the first
    // frame of that name, the second to its sibling.
    const XKeyVector3 first{0, {1, 0, 0}}, second{0, {2, 0, 0}};
    ASSERT_EQ(set->RegisterAnimationSRTKeys("Arm", 0, 0, 1, nullptr, nullptr, &first, nullptr), d3d9::S_OK);
    ASSERT_EQ(set->RegisterAnimationSRTKeys("Arm", 0, 0, 1, nullptr, nullptr, &second, nullptr), d3d9::S_OK);
    XAnimationController* controller = nullptr;
    // Three outputs, because the tree now has three frames.
    D3DXCreateAnimationController(3, 1, 1, 0, &controller);
    controller->RegisterAnimationSet(set);
    const std::string path = ScratchFile("twins.x");
    ASSERT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), D3DXF_FILEFORMAT_BINARY, saved.root, controller, nullptr),
              d3d9::S_OK);
    TestAllocator allocator;
    XFrame* root = nullptr;
    XAnimationController* loaded = nullptr;
    ASSERT_EQ(
        D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_32BIT, FakeDevice(), &allocator, nullptr, &root, &loaded),
        d3d9::S_OK);
    XFrame* arm = root->pFrameFirstChild;
    ASSERT_NE(arm->pFrameSibling, nullptr);
    EXPECT_STREQ(arm->Name, "Arm");
    // Names in the file have to differ for the animations to find their own frame, so the second
    // twin comes back with a suffix.
    EXPECT_STREQ(arm->pFrameSibling->Name, "Arm_1");
    // The set is taken off the track and put back, so the pose checked below comes from an
    // assignment made here and not from the one the loader left.
    loaded->SetTrackAnimationSet(0, nullptr);
    XKeyframedAnimationSet* back = nullptr;
    loaded->GetAnimationSet(0, &back);
    loaded->SetTrackAnimationSet(0, back);
    loaded->AdvanceTime(0, nullptr);
    // If both animations were bound to one frame, the two frames could not show 1 and 2.
    EXPECT_FLOAT_EQ(arm->TransformationMatrix.m[3][0], 1);
    EXPECT_FLOAT_EQ(arm->pFrameSibling->TransformationMatrix.m[3][0], 2);
    back->Release();
    loaded->Release();
    D3DXFrameDestroy(root, &allocator);
    controller->Release();
    set->Release();
}

TEST(RoundTripNames, ATextureNameWithAQuoteCannotBeSavedAsTextButCanAsBinary) {
    SavedHierarchy saved;
    char* name = saved.root->pMeshContainer->pMaterials[0].pTextureFilename;
    std::free(name);
    saved.root->pMeshContainer->pMaterials[0].pTextureFilename = Copy("odd\"name.png");
    const std::string path = ScratchFile("quote.x");
    // A file left at this path would hide the result: ReadFile gives an empty string for a missing
    // file, so the path has to be clear before the refused save.
    std::remove(path.c_str());
    // A text file puts strings between quotes, so a quote inside the name would end it early. The
    // binary form has no such delimiter and takes the same name below.
    EXPECT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), D3DXF_FILEFORMAT_TEXT, saved.root, nullptr, nullptr),
              d3d9::D3DERR_INVALIDCALL);
    EXPECT_TRUE(ReadFile(path).empty());
    ASSERT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), D3DXF_FILEFORMAT_BINARY, saved.root, nullptr, nullptr),
              d3d9::S_OK);
    TestAllocator allocator;
    XFrame* root = nullptr;
    ASSERT_EQ(
        D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_32BIT, FakeDevice(), &allocator, nullptr, &root, nullptr),
        d3d9::S_OK);
    EXPECT_STREQ(root->pMeshContainer->pMaterials[0].pTextureFilename, "odd\"name.png");
    D3DXFrameDestroy(root, &allocator);
}

// The part files a save of `path` may leave beside it.
int PartFilesBeside(const std::string& path) {
    const std::filesystem::path target(path);
    int count = 0;
    // Only the folder itself is listed, not its subfolders. A name counts if it starts with the
    // file's name plus ".part", so both "x.part" and "x.part2" are found for "x".
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        count += entry.path().filename().string().rfind(target.filename().string() + ".part", 0) == 0;
    return count;
}

TEST(SaveFile, AFileThatCannotBeWrittenWholeFailsAndLeavesThePreviousFileAlone) {
    SavedHierarchy saved;
    const std::string path = ScratchFile("limited.x");
    // Files of the process end at 256 bytes: every save's write stops there.
    rlimit unlimited{}, limited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    limited = unlimited;
    // Only the soft limit is lowered. The hard limit stays, which lets the process raise the soft
    // one again without privileges.
    limited.rlim_cur = 256;
    for (DWORD format : {D3DXF_FILEFORMAT_TEXT, D3DXF_FILEFORMAT_BINARY}) {
        // Written anew for each format, since the whole save at the end of the previous round
        // replaced it, and before the limit is set.
        WriteFile(path, "the previous file");
        // Crossing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The result is kept and checked only after the limit is lifted, so that test output going
        // to a file is not cut as well.
        const HRESULT result =
            D3DXSaveMeshHierarchyToFileA(path.c_str(), format, saved.root, saved.controller, nullptr);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(result, d3d9::E_FAIL) << format;
        EXPECT_EQ(ReadFile(path), "the previous file") << format;
        EXPECT_EQ(PartFilesBeside(path), 0) << format;
        // Without the limit the same save is whole.
        ASSERT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), format, saved.root, saved.controller, nullptr),
                  d3d9::S_OK);
        // A size above 256 proves that the limit really fell inside the file and that the failed
        // save was cut short.
        EXPECT_GT(ReadFile(path).size(), 256u) << format;
    }
}

TEST(SaveFile, APathThatCannotTakeAFileIsAnInvalidCallAndAnEarlierPartFileIsLeftAlone) {
    SavedHierarchy saved;
    const std::string folder = ScratchFile("a_folder");
    std::filesystem::create_directories(folder);
    // Two kinds of unusable path: one whose parent folder does not exist, and one that is itself a
    // folder.
    for (const std::string& path : {ScratchFile("no_such_folder/model.x"), folder}) {
        EXPECT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), D3DXF_FILEFORMAT_TEXT, saved.root, nullptr, nullptr),
                  d3d9::D3DERR_INVALIDCALL)
            << path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The refused save must also clear away any part file it made beside the folder.
    EXPECT_EQ(PartFilesBeside(folder), 0);

    // A part file of an earlier save that did not end, and a link where the next would go: the save
    // writes neither and takes the next free name.
    const std::string path = ScratchFile("interrupted.x");
    const std::string linkTarget = ScratchFile("interrupted_link_target");
    WriteFile(path + ".part", "left by an earlier save");
    WriteFile(linkTarget, "not to be written through");
    // create_symlink fails if the name is taken, so a link from an earlier run has to go first.
    std::filesystem::remove(path + ".part2");
    std::filesystem::create_symlink(linkTarget, path + ".part2");
    EXPECT_EQ(D3DXSaveMeshHierarchyToFileA(path.c_str(), D3DXF_FILEFORMAT_TEXT, saved.root, nullptr, nullptr),
              d3d9::S_OK);
    EXPECT_EQ(ReadFile(path).substr(0, 16), "xof 0303txt 0032");
    EXPECT_EQ(ReadFile(path + ".part"), "left by an earlier save");
    // Opening ".part2" for writing would follow the link and overwrite this target, so unchanged
    // contents show that the save passed the name over.
    EXPECT_EQ(ReadFile(linkTarget), "not to be written through");
    // The two are the old ".part" and the ".part2" link; a third would be the save's own part file
    // left behind.
    EXPECT_EQ(PartFilesBeside(path), 2);
}

}  // namespace
}  // namespace orv::platform::d3dx9::testing
