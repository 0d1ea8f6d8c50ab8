/*
 * Builds a small keyed model as text from tables fixed in the code and writes it to disk. Limbs()
 * and Keys() hold the data, and SampleModelText() walks them in order, passing most lines through
 * the Field overloads, which share one layout. WriteSampleModel() saves that same text, so the
 * string and the file cannot differ. Nothing is kept between calls.
 */
#include "tools/sample_3kv/sample_model.h"

#include <array>
#include <fstream>
#include <sstream>
#include <vector>

namespace orv::tools {
namespace {

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

struct Limb {
    const char* name;
    int parent;  // index within the object, -1 for the model root
    std::vector<Vertex> vertices;
    std::vector<std::array<int, 3>> triangles;
    std::array<float, 3> offset;
    std::array<float, 3> scale;   // percent
    std::array<float, 3> rotate;  // degrees
    std::array<int, 3> colour;
};

struct Key {
    int frame;
    int limb;  // from 1
    std::array<float, 3> offset, scale, rotate;
};

// A key's field: the key text, then each value followed by " |".
template <class T, std::size_t N>
void Field(std::ostringstream& out, const char* key, const std::array<T, N>& values) {
    // The key brings its own " |", so "UV |" with {0.5, 0} gives "UV | 0.5 | 0 |".
    out << key;
    for (const T& value : values) out << ' ' << value << " |";
    out << '\n';
}

// Takes the int arguments too, by conversion to long; a float passed here would lose its fraction,
// so fractional values go through the array overload.
void Field(std::ostringstream& out, const char* key, long value) { out << key << ' ' << value << " |\n"; }

// Order matters: parents are positions in this list from 0, while Key::limb counts the same list
// from 1. The vertex and triangle totals (4+3+4 and 4+1+2) must stay equal to the header's
// constants.
std::vector<Limb> Limbs() {
    return {
        {"Body",
         -1,
         {{0, 20, 0, 0, 1, 0, 0.5f, 0},
          {-10, 0, -10, -1, 0, 0, 0, 1},
          {10, 0, -10, 0, 0, -1, 1, 1},
          {0, 0, 10, 1, 0, 0, 0.5f, 1}},
         {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 3, 1}}, {{1, 3, 2}}},
         {0, 0, 0},
         {100, 100, 100},
         {0, 0, 0},
         {200, 40, 40}},
        {"Arm",
         0,
         {{0, 0, 0, 0, 0, -1, 0, 0}, {12, 0, 0, 0, 0, -1, 1, 0}, {0, 4, 0, 0, 0, -1, 0, 1}},
         {{{0, 2, 1}}},
         {8, 10, 0},
         {100, 50, 100},
         {0, 0, 30},
         {40, 200, 40}},
        {"Hand",
         1,
         {{0, 0, 0, 0, 0, -1, 0, 0}, {4, 0, 0, 0, 0, -1, 1, 0}, {4, 4, 0, 0, 0, -1, 1, 1}, {0, 4, 0, 0, 0, -1, 0, 1}},
         {{{0, 2, 1}}, {{0, 3, 2}}},
         {12, 0, 0},
         {100, 100, 100},
         {0, 0, 0},
         {40, 40, 200}},
    };
}

// Limbs 2 and 3 are "Arm" and "Hand". Their frame 0 keys repeat the offset, scale and rotation
// given in Limbs(), so a change there belongs here too.
std::vector<Key> Keys() {
    return {
        {0, 2, {8, 10, 0}, {100, 50, 100}, {0, 0, 30}},
        {10, 2, {0, 2, 0}, {0, 0, 0}, {0, 0, 45}},
        {0, 3, {12, 0, 0}, {100, 100, 100}, {0, 0, 0}},
        {10, 3, {0, 0, 0}, {0, 0, 0}, {0, 30, 0}},
    };
}

}  // namespace

std::string SampleModelText() {
    std::ostringstream out;
    Field(out, "ObjectsCount |", 1);
    out << "NewObject |\n";
    const std::vector<Limb> limbs = Limbs();
    Field(out, "Limbs |", static_cast<long>(limbs.size()));
    for (const Limb& limb : limbs) {
        out << "LimbName |" << limb.name << " |\n";  // a text value starts right after the key
        Field(out, "LimbParent |", limb.parent);
        Field(out, "LimbTextureID |", 0);
        out << "FileNamed | |\n";  // no texture: the limb colour is used
        Field(out, "VertexCount |", static_cast<long>(limb.vertices.size()));
        for (const Vertex& v : limb.vertices) {
            Field(out, "Pos |", std::array<float, 3>{v.x, v.y, v.z});
            Field(out, "Normals |", std::array<float, 3>{v.nx, v.ny, v.nz});
            Field(out, "UV |", std::array<float, 2>{v.u, v.v});
        }
        // Counts indices, not triangles: the body's 4 triangles give 12. The indices start again
        // from 0 in each limb.
        Field(out, "VertIndexCount |", static_cast<long>(limb.triangles.size() * 3));
        for (const auto& triangle : limb.triangles) Field(out, "Index |", triangle);
        Field(out, "LimbOffset |", limb.offset);
        Field(out, "LimbScale |", limb.scale);
        Field(out, "LimbRotate |", limb.rotate);
        Field(out, "LimbColorRGB |", limb.colour);
    }
    Field(out, "AnimationSpeedMillisecondResponce |", 100);
    Field(out, "AnimationObjectFrames |", 1);
    for (const Key& key : Keys()) {
        Field(out, "KeySet |", key.frame);
        Field(out, "LimbSet |", key.limb);
        Field(out, "LimbKeyOffset |", key.offset);
        Field(out, "LimbKeyScale |", key.scale);
        Field(out, "LimbKeyRotate |", key.rotate);
    }
    out << "EndObjectFrames |\n";
    return out.str();
}

bool WriteSampleModel(const std::string& path) {
    const std::string text = SampleModelText();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered and sets the stream's fail state if that fails, so it
    // must come before the result is read. A failed open also ends in false.
    file.close();
    return static_cast<bool>(file);
}

}  // namespace orv::tools
