#pragma once
// What the B3D tests share: the native model tests' engine, folder and census, with files written
// as .b3d and the engine records of a loaded model at hand.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "tests/models/zmf/zmf_fixture.h"
#include "tests/support/builders/b3d_builder.h"

namespace orv::models::test {

// What a model holds, as counted in our entity tree or in assimp's import.
struct Counts {
    std::uint32_t nodes = 0;
    std::uint32_t vertices = 0;
    std::uint32_t triangles = 0;
    bool operator==(const Counts&) const = default;
};
void PrintTo(const Counts& c, std::ostream* os);
// assimp's import of the file, identical vertices joined (as the file's indexed vertices are); all
// zero when assimp refuses it.
Counts AssimpCounts(const std::string& path);

class B3dTest : public ZmfTest {
 protected:
    // LoadAnimEnt (animated) or LoadEnt of the bytes written as `name`; the root entity or 0. The flags
    // (-1: 3 animated, 2 static) leave the upload for later and, for LoadAnimEnt, the surfaces unbatched.
    // An animated load with flags 3 that succeeds has its counts compared with assimp's import.
    std::uintptr_t LoadB3d(const std::vector<std::uint8_t>& bytes, bool animated = true, std::int32_t flags = -1,
                           const std::string& name = "model.b3d");
    // Entities, and vertices and triangles of their surfaces, in the tree below the root.
    static Counts OurCounts(std::uintptr_t root);
    static geometry::MeshData& MeshOf(std::uintptr_t entity) {
        return *geometry::AsMesh(reinterpret_cast<scene::EntityRecord*>(entity))->meshData;
    }
    static geometry::SurfaceRecord& SurfaceOf(std::uintptr_t entity, std::uint32_t index) {
        return *geometry::MeshSurfaceAt(MeshOf(entity), index);
    }
};

}  // namespace orv::models::test
