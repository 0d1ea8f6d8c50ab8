#pragma once
// What the B3D tests share: the native model tests' engine, folder and census, with files written
// as .b3d and the engine records of a loaded model at hand.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "tests/models/zmf/zmf_fixture.h"
#include "tests/support/b3d_builder.h"

namespace orv::models::test {

class B3dTest : public ZmfTest {
 protected:
    // LoadAnimEnt (animated) or LoadEnt of the bytes written as `name`; the root entity or 0. The flags
    // (-1: 3 animated, 2 static) leave the upload for later and, for LoadAnimEnt, the surfaces unbatched.
    std::uintptr_t LoadB3d(const std::vector<std::uint8_t>& bytes, bool animated = true, std::int32_t flags = -1,
                           const std::string& name = "model.b3d");
    static geometry::MeshData& MeshOf(std::uintptr_t entity) {
        return *geometry::AsMesh(reinterpret_cast<scene::EntityRecord*>(entity))->meshData;
    }
    static geometry::SurfaceRecord& SurfaceOf(std::uintptr_t entity, std::uint32_t index) {
        return *geometry::MeshSurfaceAt(MeshOf(entity), index);
    }
};

}  // namespace orv::models::test
