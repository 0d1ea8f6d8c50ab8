#pragma once
// What the .x model tests share: the native model tests' engine with a DX window, census and
// folder, and .x text written there and loaded through LoadEnt or LoadAnimEnt.
#include "scene/playback/anim_playback.h"
#include "tests/models/x/x_text.h"
#include "tests/models/zmf/zmf_fixture.h"

namespace orv::models::test {

class XModelTest : public ZmfTest {
 protected:
    std::string WriteX(const std::string& text, const std::string& name = "model.x");
    std::uintptr_t LoadX(const std::string& text, bool animated, std::int32_t flags = 0,
                         const std::string& name = "model.x");
    static geometry::MeshEntity& M(std::uintptr_t handle) {
        return *static_cast<geometry::MeshEntity*>(reinterpret_cast<scene::EntityRecord*>(handle));
    }
    static std::vector<geometry::SurfaceRecord*> SurfacesOf(std::uintptr_t mesh);
    // The triangles of the entity's surfaces and of every mesh below it.
    std::uint32_t CountTriangles(std::uintptr_t entity);
    // The track links of an entity, in order.
    static std::vector<scene::AnimTrack*> Tracks(std::uintptr_t entity);
};

}  // namespace orv::models::test
