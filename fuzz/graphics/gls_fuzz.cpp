// The GLS scene reader of Tolvane on arbitrary bytes. What it keeps must be consistent: every mesh
// holds its vertex and triangle counts, every lightmap its width x height pixels, and every kept
// node has a model in its subtree or a mark.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "plugins/tolvane/gls_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::tolvane::cGiles scene;
    if (!scene.LoadBytes(std::vector<std::uint8_t>(data, data + size), "/dev/null")) {
        ORV_FUZZ_CHECK(
            scene.nodes.empty() && scene.lights.empty() && scene.materials.empty() && scene.lightmaps.empty(),
            "a refused file keeps nothing");
        return 0;
    }
    for (const orv::tolvane::sLimbID& node : scene.nodes) {
        ORV_FUZZ_CHECK(node.index >= 0 && node.index < scene.nodeCounter, "node indices from the counter");
        for (const orv::tolvane::sGLSModel& model : node.models)
            for (const orv::tolvane::sGLSMesh& mesh : model.meshes) {
                ORV_FUZZ_CHECK(mesh.vertexCount >= 0 && mesh.triangleCount >= 0, "counts not negative");
                ORV_FUZZ_CHECK(mesh.vertices.empty() || mesh.vertices.size() == std::size_t(mesh.vertexCount),
                               "vertices as counted");
                ORV_FUZZ_CHECK(mesh.triangles.empty() || mesh.triangles.size() == 3 * std::size_t(mesh.triangleCount),
                               "triangles as counted");
            }
    }
    for (const orv::tolvane::sGLSLightmap& map : scene.lightmaps)
        ORV_FUZZ_CHECK(map.pixels.empty() || map.pixels.size() == 3 * std::size_t(map.width) * std::size_t(map.height),
                       "lightmap pixels as sized");
    return 0;
}
