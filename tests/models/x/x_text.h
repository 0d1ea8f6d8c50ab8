#pragma once
// .x files written as text by the tests: meshes with optional normals, materials, textures and
// skin weights, frames around them, and animation sets.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::models::test {

struct XTextMaterial {
    std::array<float, 4> diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    float power = 8.0f;
    std::string texture;  // none when empty
};

struct XTextSkin {
    std::string bone;
    std::vector<std::uint32_t> vertices;
    std::vector<float> weights;
};

struct XTextMesh {
    std::string name;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::vector<std::uint32_t>> faces;
    bool normals = true;  // (0, 0, -1) at every vertex
    std::vector<std::uint32_t> faceMaterials;
    std::vector<XTextMaterial> materials;
    std::vector<XTextSkin> skins;
};

struct XTextKey {
    std::uint32_t time;
    std::vector<float> values;
};

struct XTextAnimation {
    std::string frame;
    std::vector<XTextKey> rotation, scale, position;  // (w, x, y, z), (x, y, z), (x, y, z)
};

std::string XHeader();
std::string XMesh(const XTextMesh& mesh);
// A frame with a translation, holding the body (meshes and child frames).
std::string XFrame(const std::string& name, const std::string& body, float x = 0, float y = 0, float z = 0);
std::string XTicks(std::uint32_t ticksPerSecond);
std::string XAnimationSet(const std::string& name, const std::vector<XTextAnimation>& animations);

// A quad of two triangles (four vertices) at depth z, or one face of four corners.
XTextMesh XQuad(float z = 0.0f, bool asOneFace = false);

}  // namespace orv::models::test
