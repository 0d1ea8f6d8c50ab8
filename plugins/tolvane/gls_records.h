#pragma once
// What the GLS scene reader keeps of a file: nodes with their models and meshes, lightmaps,
// materials and lights.
#include <cstdint>
#include <string>
#include <vector>

namespace orv::tolvane {

// One vertex as kept: 48 bytes.
struct sGLSVertex {
    float x, y, z;
    float normal[3];         // vertex flag bit 0
    std::uint8_t colour[4];  // bit 1
    std::uint8_t extra[3];   // bit 2
    std::uint8_t reserved;
    float coords1[2];  // bit 3, kept in swapped order
    float coords2[2];  // bit 4
};
static_assert(sizeof(sGLSVertex) == 48);

struct sGLSMesh {
    std::int16_t vertexCount = 0;
    std::int16_t triangleCount = 0;
    std::uint32_t vertexFlags = 0;
    std::uint32_t value = 0;
    std::vector<sGLSVertex> vertices;
    std::vector<std::int16_t> triangles;  // three per triangle
};

struct sGLSModel {
    std::uint8_t bytes[6] = {};
    std::vector<sGLSMesh> meshes;
};

struct sLimbID {
    std::string name;
    std::int32_t index = 0;
    std::string parentName;
    std::int32_t parentIndex = 0;
    float position[3] = {};
    float rotation[3] = {};  // the second value negated
    float scale[3] = {};
    std::string text1;
    std::string text2;
    std::uint8_t flag = 0;
    bool marked = false;  // carried a 0x3000 or 0x4000 chunk
    std::vector<sGLSModel> models;
};

struct sGLSLightmap {
    std::string name;
    std::string file;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint8_t byte6 = 0;
    std::uint8_t byte7 = 0;
    float value8 = 0;
    std::uint8_t byte9 = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 3
};

struct sGLSMaterial {
    std::string name;
    float values[5] = {};         // 0x6003 to 0x6007
    std::uint32_t words[2] = {};  // 0x6008, 0x6009
    std::uint8_t flag = 0;        // 0x600A
};

struct sGLSLight {
    std::string name;
    float values[6] = {};         // 0x5003 to 0x5008
    std::uint32_t words[2] = {};  // 0x5009, 0x500A
    std::uint8_t byteB = 0;       // 0x500B
    std::int16_t shortC = 0;      // 0x500C
    std::uint8_t bytes[5] = {};   // 0x500D to 0x5011
    std::uint8_t lastByte = 0;    // 0x5012, then a short
    std::int16_t lastShort = 0;
};

}  // namespace orv::tolvane
