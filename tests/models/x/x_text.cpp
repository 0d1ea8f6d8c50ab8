/*
 * Builds .x files as strings, each function returning one finished block that the caller joins or
 * nests. The header comes first, mesh text and child frames go in as a frame's body, and animation
 * sets follow the frames. Animations and skins refer to frames by name, so those names must match
 * the ones given to the frames. Element counts are taken from the vectors, but nothing checks that
 * indices or paired lists agree, which is left to the caller.
 */
#include "tests/models/x/x_text.h"

#include <cstdio>

namespace orv::models::test {
namespace {

// Always six decimals, so 8 becomes 8.000000 and anything under half a millionth becomes zero.
std::string F(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// A key is its time, its number of values and the values: time 160 with (1, 0, 0) gives
// 160;3;1.000000,0.000000,0.000000 and then ;;, or, for the last key, ;;; to close the whole list.
std::string Key(const XTextKey& key, bool last) {
    std::string out = std::to_string(key.time) + ";" + std::to_string(key.values.size()) + ";";
    for (std::size_t i = 0; i < key.values.size(); ++i)
        out += F(key.values[i]) + (i + 1 < key.values.size() ? "," : "");
    return out + (last ? ";;;\n" : ";;,\n");
}

std::string Keys(int type, const std::vector<XTextKey>& keys) {
    // No keys means no block at all, rather than a block with a count of zero, so an animation can
    // leave out a kind.
    if (keys.empty()) return "";
    std::string out = "  AnimationKey {\n   " + std::to_string(type) + ";\n   " + std::to_string(keys.size()) + ";\n";
    for (std::size_t i = 0; i < keys.size(); ++i) out += "   " + Key(keys[i], i + 1 == keys.size());
    return out + "  }\n";
}

}  // namespace

std::string XHeader() { return "xof 0303txt 0032\n"; }

std::string XMesh(const XTextMesh& mesh) {
    std::string out = "Mesh " + mesh.name + " {\n " + std::to_string(mesh.positions.size()) + ";\n";
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto& p = mesh.positions[i];
        // The semicolon after z ends that number; the comma then separates vertices, and a second
        // semicolon in its place ends the array.
        out += " " + F(p[0]) + ";" + F(p[1]) + ";" + F(p[2]) + (i + 1 < mesh.positions.size() ? ";,\n" : ";;\n");
    }
    // Used for the faces and again for the normals' faces: there is one normal per position in the
    // same order, so the same indices fit both.
    auto faces = [&](const std::vector<std::vector<std::uint32_t>>& list) {
        std::string text = " " + std::to_string(list.size()) + ";\n";
        for (std::size_t f = 0; f < list.size(); ++f) {
            text += " " + std::to_string(list[f].size()) + ";";
            for (std::size_t c = 0; c < list[f].size(); ++c)
                text += std::to_string(list[f][c]) + (c + 1 < list[f].size() ? "," : "");
            text += f + 1 < list.size() ? ";,\n" : ";;\n";
        }
        return text;
    };
    out += faces(mesh.faces);
    if (mesh.normals) {
        out += " MeshNormals {\n " + std::to_string(mesh.positions.size()) + ";\n";
        for (std::size_t i = 0; i < mesh.positions.size(); ++i)
            out += " 0.000000;0.000000;-1.000000" + std::string(i + 1 < mesh.positions.size() ? ";,\n" : ";;\n");
        out += faces(mesh.faces) + " }\n";
    }
    if (!mesh.materials.empty()) {
        out += " MeshMaterialList {\n " + std::to_string(mesh.materials.size()) + ";\n " +
               std::to_string(mesh.faceMaterials.size()) + ";\n ";
        // The semicolon that closes the list is written with the last index, so a mesh with
        // materials needs at least one entry here, normally one per face.
        for (std::size_t i = 0; i < mesh.faceMaterials.size(); ++i)
            out += std::to_string(mesh.faceMaterials[i]) + (i + 1 < mesh.faceMaterials.size() ? "," : ";\n");
        for (const XTextMaterial& m : mesh.materials) {
            // After the diffuse colour and the power come the specular and emissive colours, both
            // black.
            out += " Material {\n  " + F(m.diffuse[0]) + ";" + F(m.diffuse[1]) + ";" + F(m.diffuse[2]) + ";" +
                   F(m.diffuse[3]) + ";;\n  " + F(m.power) + ";\n  0.000000;0.000000;0.000000;;\n" +
                   "  0.000000;0.000000;0.000000;;\n";
            if (!m.texture.empty()) out += "  TextureFilename {\n   \"" + m.texture + "\";\n  }\n";
            out += " }\n";
        }
        out += " }\n";
    }
    if (!mesh.skins.empty()) {
        out += " XSkinMeshHeader {\n  4;\n  12;\n  " + std::to_string(mesh.skins.size()) + ";\n }\n";
        for (const XTextSkin& s : mesh.skins) {
            out += " SkinWeights {\n  \"" + s.bone + "\";\n  " + std::to_string(s.vertices.size()) + ";\n  ";
            // Only the vertex count is written, and weight i belongs to vertex i, so both vectors
            // must have the same length.
            for (std::size_t i = 0; i < s.vertices.size(); ++i)
                out += std::to_string(s.vertices[i]) + (i + 1 < s.vertices.size() ? "," : ";\n  ");
            for (std::size_t i = 0; i < s.weights.size(); ++i)
                out += F(s.weights[i]) + (i + 1 < s.weights.size() ? "," : ";\n  ");
            // An identity offset matrix: the vertices reach the bone's space unchanged.
            out +=
                "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,"
                "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;\n }\n";
        }
    }
    return out + "}\n";
}

// The translation fills the first three places of the matrix's last row, as row vectors need. The
// body follows the matrix, so child frames nest and move with this one.
std::string XFrame(const std::string& name, const std::string& body, float x, float y, float z) {
    return "Frame " + name + " {\n FrameTransformMatrix {\n  1.000000,0.000000,0.000000,0.000000,0.000000,1.000000," +
           "0.000000,0.000000,0.000000,0.000000,1.000000,0.000000," + F(x) + "," + F(y) + "," + F(z) +
           ",1.000000;;\n }\n" + body + "}\n";
}

// With 4800 ticks, a key at time 4800 lies one second in.
std::string XTicks(std::uint32_t ticksPerSecond) {
    return "AnimTicksPerSecond {\n " + std::to_string(ticksPerSecond) + ";\n}\n";
}

std::string XAnimationSet(const std::string& name, const std::vector<XTextAnimation>& animations) {
    std::string out = "AnimationSet " + name + " {\n";
    for (const XTextAnimation& a : animations) {
        // The name in braces refers to an existing frame. The numbers 0, 1 and 2 mark rotation,
        // scale and position keys.
        out += " Animation {\n  { " + a.frame + " }\n" + Keys(0, a.rotation) + Keys(1, a.scale) + Keys(2, a.position) +
               " }\n";
    }
    return out + "}\n";
}

XTextMesh XQuad(float z, bool asOneFace) {
    XTextMesh mesh;
    mesh.name = "Quad";
    // The corners run clockwise seen from negative z, the side the written normals (0, 0, -1)
    // face. The two triangles share corners 0 and 2, so four vertices are enough.
    mesh.positions = {{-1, -1, z}, {-1, 1, z}, {1, 1, z}, {1, -1, z}};
    if (asOneFace) {
        mesh.faces = {{0, 1, 2, 3}};
    } else {
        mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    }
    return mesh;
}

}  // namespace orv::models::test
