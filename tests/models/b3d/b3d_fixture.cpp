#include "tests/models/b3d/b3d_fixture.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>

#include "tests/support/system/disk_files.h"

namespace orv::models::test {
namespace {

std::uint32_t AssimpNodes(const aiNode& node) {
    std::uint32_t n = 1;
    for (unsigned i = 0; i < node.mNumChildren; ++i) n += AssimpNodes(*node.mChildren[i]);
    return n;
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

}  // namespace

void PrintTo(const Counts& c, std::ostream* os) {
    *os << c.nodes << " nodes, " << c.vertices << " vertices, " << c.triangles << " triangles";
}

Counts AssimpCounts(const std::string& path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices);
    Counts c;
    if (scene == nullptr || scene->mRootNode == nullptr) return c;
    c.nodes = AssimpNodes(*scene->mRootNode);
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        c.vertices += scene->mMeshes[i]->mNumVertices;
        c.triangles += scene->mMeshes[i]->mNumFaces;
    }
    return c;
}

Counts B3dTest::OurCounts(std::uintptr_t root) {
    Counts c;
    AddOurs(E(root), c);
    return c;
}

std::uintptr_t B3dTest::LoadB3d(const std::vector<std::uint8_t>& bytes, bool animated, std::int32_t flags,
                                const std::string& name) {
    // Written here rather than through the .zmf helper, which refuses no bytes (an empty file is a case).
    const std::string path = folder + "/" + name;
    orv::test::WriteDisk(path, std::string(bytes.begin(), bytes.end()));
    if (flags == -1) flags = animated ? 3 : 2;
    const std::uintptr_t root =
        animated ? cmd.LoadAnimEnt(path.c_str(), 0, flags) : cmd.LoadEnt(path.c_str(), 0, flags);
    if (root == 0 || !animated || flags != 3) return root;
    // Files that assimp refuses (nodes without any mesh, lower-case tags, indices out of range, the
    // Part's leniencies) have nothing to compare with. A vertex set split over several surfaces
    // repeats the vertices the pieces share, so there only the other counts are equal.
    const Counts theirs = AssimpCounts(path);
    if (theirs.nodes == 0) return root;
    const Counts ours = OurCounts(root);
    if (ours.triangles > geometry::kMaxSurfaceElements) {
        EXPECT_EQ(ours.nodes, theirs.nodes) << "assimp's node count";
        EXPECT_EQ(ours.triangles, theirs.triangles) << "assimp's triangle count";
        EXPECT_GE(ours.vertices, theirs.vertices) << "assimp's vertex count";
    } else {
        EXPECT_EQ(ours, theirs) << "assimp's counts";
    }
    return root;
}

}  // namespace orv::models::test
