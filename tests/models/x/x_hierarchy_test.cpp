// LoadAnimEnt of .x files: frames as pivots, bones and meshes under a root mesh, mesh containers
// as surfaces of their frame's mesh, skins as bone bindings and weights, and the skinned box.
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_bones.h"
#include "scene/bones/bone_record.h"
#include "tests/models/x/x_fixture.h"

namespace orv::models::test {
namespace {

using XHierarchy = XModelTest;

// A quad whose vertices are all bound to the bones with the weights given per bone.
XTextMesh SkinnedQuad(const std::string& name, const std::vector<std::pair<std::string, float>>& bones) {
    XTextMesh quad = XQuad();
    quad.name = name;
    // The order of the list becomes the order of the skins in the text, and the slot numbers
    // expected by the tests below depend on it.
    for (const auto& [bone, weight] : bones)
        quad.skins.push_back({bone, {0, 1, 2, 3}, {weight, weight, weight, weight}});
    return quad;
}

TEST_F(XHierarchy, AMeshUnderAFrameGivesARootWithAMeshChild) {
    const std::uintptr_t root = LoadX(XHeader() + XFrame("Body", XMesh(XQuad()), 0, 2, 0), true);
    ASSERT_NE(root, 0u);
    // SurfacesOf casts its handle to a mesh without a check, so this line relies on the root being
    // a mesh, though an empty one.
    EXPECT_EQ(SurfacesOf(root).size(), 0u);
    const std::uintptr_t body = cmd.GetEntChild(root, 0);
    ASSERT_NE(body, 0u);
    EXPECT_EQ(Name(body), "Body");
    ASSERT_NE(geometry::AsMesh(&E(body)), nullptr);
    // Both triangles of the quad belong to the entity of the frame, and so does the frame's offset
    // of 2 in y.
    EXPECT_EQ(CountTriangles(body), 2u);
    EXPECT_FLOAT_EQ(cmd.GetEntPosY(body, 0), 2.0f);
    // No animation: no tracks anywhere.
    EXPECT_TRUE(Tracks(root).empty());
    EXPECT_TRUE(Tracks(body).empty());
    cmd.KillEnt(root);
}

TEST_F(XHierarchy, FramesBecomePivotsAndBonesByTheSkinsNames) {
    const std::string body = XMesh(SkinnedQuad("Q", {{"Arm", 1.0f}}));
    const std::string text =
        XHeader() + XFrame("Top", XFrame("Arm", "", 1, 0, 0) + XFrame("Hat", "") + XFrame("Body", body));
    const std::uintptr_t root = LoadX(text, true);
    ASSERT_NE(root, 0u);
    const std::uintptr_t top = Find(root, "Top"), arm = Find(root, "Arm"), hat = Find(root, "Hat");
    ASSERT_NE(top, 0u);
    ASSERT_NE(arm, 0u);
    ASSERT_NE(hat, 0u);
    EXPECT_EQ(scene::AsBone(&E(top)), nullptr);
    EXPECT_NE(scene::AsBone(&E(arm)), nullptr);
    // "Hat" is an empty frame just like "Arm", but no skin names it, so it must not become a bone.
    // An empty frame alone is not enough.
    EXPECT_EQ(scene::AsBone(&E(hat)), nullptr);
    const auto surfaces = SurfacesOf(Find(root, "Body"));
    ASSERT_EQ(surfaces.size(), 1u);
    // Bone slots of a surface are counted from 1 in these tests, so the first bound bone is looked
    // up at 1.
    EXPECT_EQ(geometry::SurfaceBoneAt(*surfaces[0], 1), scene::AsBone(&E(arm)));
    cmd.KillEnt(root);
}

TEST_F(XHierarchy, TwoMeshesSkinnedToOneBoneBothBindIt) {
    const std::string text =
        XHeader() + XFrame("Top", XFrame("Bone", "") + XFrame("A", XMesh(SkinnedQuad("QA", {{"Bone", 1}}))) +
                                      XFrame("B", XMesh(SkinnedQuad("QB", {{"Bone", 1}}))));
    const std::uintptr_t root = LoadX(text, true, 1);
    ASSERT_NE(root, 0u);
    // Looked up once, so that the loop compares both surfaces with the same record. A second bone
    // made for the second skin would fail there.
    scene::BoneRecord* bone = scene::AsBone(&E(Find(root, "Bone")));
    ASSERT_NE(bone, nullptr);
    for (const char* mesh : {"A", "B"}) {
        const auto surfaces = SurfacesOf(Find(root, mesh));
        ASSERT_EQ(surfaces.size(), 1u) << mesh;
        EXPECT_EQ(geometry::SurfaceBoneAt(*surfaces[0], 1), bone) << mesh;
    }
    cmd.KillEnt(root);
}

TEST_F(XHierarchy, AnUnmatchedBoneIsLeftOutAndTheOthersApply) {
    const std::string text =
        XHeader() +
        XFrame("Top", XFrame("Bone", "") + XFrame("M", XMesh(SkinnedQuad("Q", {{"Ghost", 0.5f}, {"Bone", 0.5f}}))));
    const std::uintptr_t root = LoadX(text, true, 1);
    ASSERT_NE(root, 0u);
    const auto surfaces = SurfacesOf(Find(root, "M"));
    ASSERT_EQ(surfaces.size(), 1u);
    // "Ghost" comes first in the skin list but matches no frame, so it must not use up a slot:
    // "Bone" gets slot 1 and slot 2 stays empty.
    EXPECT_EQ(geometry::SurfaceBoneAt(*surfaces[0], 1), scene::AsBone(&E(Find(root, "Bone"))));
    EXPECT_EQ(geometry::SurfaceBoneAt(*surfaces[0], 2), nullptr);
    EXPECT_EQ(surfaces[0]->vertices[0].boneIndices[0], 1);
    // The share of the missing bone is not handed to the other one: the weight stays 0.5 and is
    // not raised to 1.
    EXPECT_FLOAT_EQ(surfaces[0]->vertices[0].blendWeights[0], 0.5f);
    cmd.KillEnt(root);
}

TEST_F(XHierarchy, FiveInfluencesKeepFour) {
    std::string bones;
    std::vector<std::pair<std::string, float>> skins;
    for (int i = 1; i <= 5; ++i) {
        bones += XFrame("B" + std::to_string(i), "");
        // The weights are i / 15, from about 0.067 to 0.333, and add up to 1, so no scaling blurs
        // the result. The fifth is the largest, which shows that bones are kept by their order and
        // not by their weight.
        skins.emplace_back("B" + std::to_string(i), 0.1f * static_cast<float>(i) / 1.5f);
    }
    const std::uintptr_t root =
        LoadX(XHeader() + XFrame("Top", bones + XFrame("M", XMesh(SkinnedQuad("Q", skins)))), true, 1);
    ASSERT_NE(root, 0u);
    const auto surfaces = SurfacesOf(Find(root, "M"));
    ASSERT_EQ(surfaces.size(), 1u);
    const geometry::EngineVertex& v = surfaces[0]->vertices[0];
    // Slots 1 to 3 with their weights, slot 4 in the fourth place taking the rest; slot 5 dropped.
    EXPECT_EQ(v.boneIndices[0], 1);
    EXPECT_EQ(v.boneIndices[1], 2);
    EXPECT_EQ(v.boneIndices[2], 3);
    // The first three weights add up to 0.4, so the rest that falls to this place is 0.6, not the
    // 0.267 given for the fourth bone.
    EXPECT_EQ(v.boneIndices[3], 4);
    EXPECT_NEAR(v.blendWeights[0], 0.1f / 1.5f, 1e-5f);
    EXPECT_NEAR(v.blendWeights[1], 0.2f / 1.5f, 1e-5f);
    EXPECT_NEAR(v.blendWeights[2], 0.3f / 1.5f, 1e-5f);
    // The fifth bone takes its slot on the surface, but no vertex has a place left for it.
    for (std::uint32_t i = 0; i < surfaces[0]->vertexCount; ++i)
        for (const std::uint8_t slot : surfaces[0]->vertices[i].boneIndices) EXPECT_NE(slot, 5) << "vertex " << i;
    cmd.KillEnt(root);
}

TEST_F(XHierarchy, WeightsAtOrBelowZeroAreIgnoredAndSumsAboveOneScaled) {
    const std::string text =
        XHeader() + XFrame("Top", XFrame("A", "") + XFrame("B", "") + XFrame("C", "") +
                                      XFrame("M", XMesh(SkinnedQuad("Q", {{"C", -0.5f}, {"A", 0.8f}, {"B", 0.8f}}))));
    const std::uintptr_t root = LoadX(text, true, 1);
    ASSERT_NE(root, 0u);
    const auto surfaces = SurfacesOf(Find(root, "M"));
    ASSERT_EQ(surfaces.size(), 1u);
    const geometry::EngineVertex& v = surfaces[0]->vertices[0];
    // C only has a negative weight: it binds no slot; A and B share the vertex half and half.
    EXPECT_EQ(geometry::SurfaceBoneAt(*surfaces[0], 1), scene::AsBone(&E(Find(root, "A"))));
    EXPECT_EQ(geometry::SurfaceBoneAt(*surfaces[0], 2), scene::AsBone(&E(Find(root, "B"))));
    EXPECT_EQ(geometry::SurfaceBoneAt(*surfaces[0], 3), nullptr);
    // The positive weights add up to 1.6, and 0.8 / 1.6 is 0.5. Counting the -0.5 as well would
    // give a sum of 1.1 and a weight of about 0.73.
    EXPECT_NEAR(v.blendWeights[0], 0.5f, 1e-5f);
    EXPECT_NEAR(v.blendWeights[1], 0.5f, 1e-5f);
    cmd.KillEnt(root);
}

TEST_F(XHierarchy, TheSkinnedBoxIsTwiceTheBindPoseBox) {
    const std::string text =
        XHeader() + XFrame("Top", XFrame("Bone", "") + XFrame("M", XMesh(SkinnedQuad("Q", {{"Bone", 1}}))));
    const std::uintptr_t root = LoadX(text, true, 1);
    ASSERT_NE(root, 0u);
    // Refers to data owned by the loaded model, so it must not be used after the kill at the end.
    const geometry::MeshData& data = *M(Find(root, "M")).meshData;
    // Skinned vertices can move outside the box of the bind pose, which is why a wider one is
    // stored. The test stops here if the mesh is not marked as having it, before reading its
    // numbers.
    ASSERT_NE(data.flags & geometry::kMeshCustomBounding, 0u);
    // The quad spans -1..1 in x and y: the custom box spans -2..2 around the same centre.
    EXPECT_NEAR(data.customBox[0], -2.0f, 1e-5f);
    EXPECT_NEAR(data.customBox[1], -2.0f, 1e-5f);
    EXPECT_NEAR(data.customBox[3], 2.0f, 1e-5f);
    EXPECT_NEAR(data.customBox[4], 2.0f, 1e-5f);
    cmd.KillEnt(root);
}

TEST_F(XHierarchy, TwoMeshContainersOfAFrameGiveOneEntity) {
    XTextMesh second = XQuad(1.0f);
    second.name = "Second";
    const std::uintptr_t root = LoadX(XHeader() + XFrame("Both", XMesh(XQuad()) + XMesh(second)), true, 1);
    ASSERT_NE(root, 0u);
    const std::uintptr_t both = Find(root, "Both");
    ASSERT_NE(both, 0u);
    // The second container must not turn into a child entity; it adds a second surface to the mesh
    // of the frame.
    EXPECT_EQ(cmd.GetEntChild(both, 0), 0u);
    EXPECT_EQ(SurfacesOf(both).size(), 2u);
    // Counted from the root, so the two quads with two triangles each must be all there is in the
    // tree, with nothing doubled elsewhere.
    EXPECT_EQ(CountTriangles(root), 4u);
    cmd.KillEnt(root);
}

}  // namespace
}  // namespace orv::models::test
