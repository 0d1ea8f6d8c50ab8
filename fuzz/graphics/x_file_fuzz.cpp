// The .x reader of the model library on arbitrary bytes after a text header (x_text_fuzz) or a
// binary header (x_binary_fuzz; the first input byte's low bit picks 64-bit floats). A file that
// reads is also built into meshes with 16- and 32-bit indices, and its binary rewrite must read
// back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx9/model/x_mesh_build.h"
#include "platform/d3dx9/model/x_scene.h"

namespace d3dx = orv::platform::d3dx9;
namespace xfile = orv::platform::d3dx9::xfile;

namespace {

orv::platform::d3d9::Device9* Device() {
    static char cell;
    return reinterpret_cast<orv::platform::d3d9::Device9*>(&cell);
}

void BuildAll(const xfile::SceneFrame& frame) {
    for (const xfile::SceneMesh& mesh : frame.meshes) {
        for (d3dx::DWORD options : {0u, 0x111u}) {
            xfile::BuiltMesh built;
            if (xfile::BuildMesh(mesh, options, Device(), built) != 0) continue;
            if (built.mesh) built.mesh->Release();
            if (built.skin) built.skin->Release();
        }
    }
    for (const auto& child : frame.children) BuildAll(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef ORV_FUZZ_X_BINARY
    if (size == 0) return 0;
    std::string bytes = (data[0] & 1) ? "xof 0303bin 0064" : "xof 0303bin 0032";
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
#else
    std::string bytes = "xof 0303txt 0032";
    bytes.append(reinterpret_cast<const char*>(data), size);
#endif
    xfile::Scene scene;
    if (xfile::ReadScene(bytes, scene).error != xfile::ReadError::None) return 0;
    for (const auto& frame : scene.frames) BuildAll(*frame);
    const std::string binary = xfile::WriteBinary(scene);
    xfile::Scene again;
    if (xfile::ReadScene(binary, again).error != xfile::ReadError::None) std::abort();
    if (xfile::WriteBinary(again) != binary) std::abort();
    return 0;
}
