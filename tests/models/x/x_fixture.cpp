/*
 * Writes .x text into the test's folder, loads it through the engine's own commands and reads the
 * result back as surfaces, triangle counts and tracks. Each LoadX call writes its file first, so
 * reusing a name replaces the earlier content. CountTriangles uses SurfacesOf on meshes and calls
 * itself for the children.
 */
#include "tests/models/x/x_fixture.h"

#include <fstream>

#include "geometry/meshes/mesh_data.h"

namespace orv::models::test {

std::string XModelTest::WriteX(const std::string& text, const std::string& name) {
    const std::string path = folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // load opens it. Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::uintptr_t XModelTest::LoadX(const std::string& text, bool animated, std::int32_t flags, const std::string& name) {
    const std::string path = WriteX(text, name);
    return animated ? cmd.LoadAnimEnt(path.c_str(), 0, flags) : cmd.LoadEnt(path.c_str(), 0, flags);
}

std::vector<geometry::SurfaceRecord*> XModelTest::SurfacesOf(std::uintptr_t mesh) {
    std::vector<geometry::SurfaceRecord*> out;
    const geometry::MeshData* data = M(mesh).meshData;
    // A mesh without data gives an empty list.
    for (std::uint32_t i = 0; data != nullptr && i < data->surfaceCount; ++i)
        out.push_back(geometry::MeshSurfaceAt(*data, i));
    return out;
}

std::uint32_t XModelTest::CountTriangles(std::uintptr_t entity) {
    std::uint32_t triangles = 0;
    // SurfacesOf casts without checking, so other entities must be kept out; their children are
    // still counted.
    if (geometry::AsMesh(&E(entity)) != nullptr)
        for (geometry::SurfaceRecord* s : SurfacesOf(entity)) triangles += s->triangleCount;
    for (std::int32_t i = 0; const std::uintptr_t child = cmd.GetEntChild(entity, i); ++i)
        triangles += CountTriangles(child);
    return triangles;
}

std::vector<scene::AnimTrack*> XModelTest::Tracks(std::uintptr_t entity) {
    std::vector<scene::AnimTrack*> out;
    for (std::int32_t i = 0; scene::AnimTrackLink* link = scene::EntTrackLinkAt(E(entity), i); ++i)
        out.push_back(link->track);
    return out;
}

}  // namespace orv::models::test
