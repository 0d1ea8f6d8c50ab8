#pragma once
// The draw on the recording fake back-end (the render core's test facade: no native device, so
// every state goes through the emulation handlers): surfaces and entities made directly, render
// matrices equal to world matrices, and every surface gone after each test.
#include <memory>
#include <vector>

#include "geometry/meshes/surface_record.h"
#include "scene/entities/entity_record.h"
#include "tests/render/core/core_fixture.h"

namespace orv::pipeline::test {

class DrawFakeTest : public render::core::test::CoreTest {
 protected:
    void SetUp() override;
    void TearDown() override;

    // A surface of `vertices` vertices (a fan of `triangles` triangles over them) in no mesh.
    geometry::SurfaceRecord& MakeSurface(std::uint32_t vertices, std::uint32_t triangles);
    scene::EntityRecord& MakeEntity(float x = 0.0f);
    // Sets the item and draws it.
    void DrawItem(scene::EntityRecord& entity, geometry::SurfaceRecord& surface);
    std::size_t Calls(const char* name) { return Log().Count(name); }

    std::vector<std::unique_ptr<scene::EntityRecord>> entities;
};

}  // namespace orv::pipeline::test
