// The B3D test writer checked against an independent reader: every fixture shape is also imported
// with assimp (identical vertices joined, as the file's indexed vertices are), and the node, vertex
// and triangle counts of our animated load equal assimp's.
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>

#include "tests/models/b3d/b3d_fixture.h"

namespace orv::models::test {
namespace {

using orv::test::B3dFile;
using orv::test::B3dWriter;
using B3dAssimp = B3dTest;

struct Counts {
    std::uint32_t nodes = 0;
    std::uint32_t vertices = 0;
    std::uint32_t triangles = 0;
    bool operator==(const Counts&) const = default;
};

void PrintTo(const Counts& c, std::ostream* os) {
    *os << c.nodes << " nodes, " << c.vertices << " vertices, " << c.triangles << " triangles";
}

std::uint32_t AssimpNodes(const aiNode& node) {
    std::uint32_t n = 1;
    for (unsigned i = 0; i < node.mNumChildren; ++i) n += AssimpNodes(*node.mChildren[i]);
    return n;
}

Counts AssimpCounts(const std::string& path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices);
    Counts c;
    if (scene == nullptr) return c;
    c.nodes = AssimpNodes(*scene->mRootNode);
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        c.vertices += scene->mMeshes[i]->mNumVertices;
        c.triangles += scene->mMeshes[i]->mNumFaces;
    }
    return c;
}

void AddOurs(const scene::EntityRecord& entity, Counts& c) {
    ++c.nodes;
    if (const geometry::MeshEntity* mesh = geometry::AsMesh(const_cast<scene::EntityRecord*>(&entity))) {
        for (std::uint32_t i = 0; i < mesh->meshData->surfaceCount; ++i) {
            c.vertices += geometry::MeshSurfaceAt(*mesh->meshData, i)->vertexCount;
            c.triangles += geometry::MeshSurfaceAt(*mesh->meshData, i)->triangleCount;
        }
    }
    scene::ForEachChild(entity, [&c](const scene::EntityRecord& child) { AddOurs(child, c); });
}

TEST_F(B3dAssimp, OurCountsEqualAssimpsForEveryFixtureShape) {
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"quad", orv::test::B3dQuadFile()},
        {"sample", orv::test::B3dSampleFile()},
        {"grid", orv::test::B3dGridFile(200)},
        {"tree", B3dFile([](B3dWriter& w) {
             w.Begin("NODE");
             w.NodeFields("root");
             for (int i = 0; i < 3; ++i) {
                 w.Begin("NODE");
                 w.NodeFields("child", static_cast<float>(i));
                 w.Begin("MESH");
                 w.I32(-1);
                 w.Positions({0, 0, 0, 1, 0, 0, 0, 1, static_cast<float>(i)});
                 w.Triangles(-1, {0, 1, 2});
                 w.End();
                 w.End();
             }
             w.End();
         })},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = Write(bytes, std::string(name) + ".b3d");
        const Counts theirs = AssimpCounts(path);
        ASSERT_GT(theirs.nodes, 0u);
        const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, 3);
        ASSERT_NE(root, 0u);
        Counts ours;
        AddOurs(E(root), ours);
        EXPECT_EQ(ours, theirs);
        cmd.KillEnt(root);
    }
}

}  // namespace
}  // namespace orv::models::test
