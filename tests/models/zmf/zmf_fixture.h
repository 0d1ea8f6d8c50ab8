#pragma once
// What the native model tests share: the assembled engine with a DX window and a private folder
// (the shading tests' fixture), .zmf files written there from the fixture builder and loaded through
// LoadEnt and LoadAnimEnt, and a census of what a load can leave behind.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/geometry/shading/shading_fixture.h"
#include "tests/support/builders/zmf_builder.h"

namespace orv::models::test {

// What the engine holds of the kinds a load makes.
struct Census {
    std::uint32_t worlds = 0;
    std::uint32_t entities = 0;  // in every world, children included
    std::uint32_t surfaces = 0;
    std::uint32_t brushes = 0;
    std::uint32_t tracks = 0;
    std::uint32_t textures = 0;
    std::uint32_t readers = 0;
    bool operator==(const Census&) const = default;
};
Census TakeCensus();

class ZmfTest : public geometry::test::ShadingTest {
 protected:
    // The standard file functions, which the start-up installs in a program.
    void SetUp() override;

    // Writes the bytes as `name` in the test's folder and returns the path.
    std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "model.zmf");
    // An effect file of one valid technique at `relative` in the test's folder; `order` is its
    // script order ("preprocess" or "postprocess" for a camera's effect, empty for a brush's).
    std::string WriteEffect(const std::string& relative, const std::string& order = "");
    // LoadAnimEnt (animated) or LoadEnt of the bytes; the root entity or 0.
    std::uintptr_t Load(const std::vector<std::uint8_t>& bytes, bool animated = true, std::int32_t flags = 0);

    static scene::EntityRecord& E(std::uintptr_t handle) { return *reinterpret_cast<scene::EntityRecord*>(handle); }
    std::string Name(std::uintptr_t entity);
    // The child with that name, searched recursively; 0 when none.
    std::uintptr_t Find(std::uintptr_t root, const std::string& name);
};

}  // namespace orv::models::test
