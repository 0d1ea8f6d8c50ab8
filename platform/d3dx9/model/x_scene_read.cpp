// The object tree of a .x file read as frames, meshes, materials and animation sets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "platform/d3dx9/model/model_functions.h"
#include "platform/d3dx9/model/x_scene.h"

namespace orv::platform::d3dx9::xfile {
namespace {

// Turns the parsed object tree of a .x file into a Scene, checking counts and vertex numbers as it
// goes. SceneReader walks the top-level objects and recurses through frames; each object it reads
// gets a Values cursor that hands out its numbers and strings in order, whatever encoding each run
// has. The reads must therefore follow the member order of the templates exactly, since one
// skipped value shifts those after it. A violated rule goes through Refuse, whose exception
// unwinds the whole walk to BuildScene, where it becomes a BadData result and an empty scene.
struct Refused {
    std::string message;
};

// The message reads "Mesh body: ..." for a named object and "Mesh: ..." for an unnamed one. Being
// noreturn, it lets callers such as Number end without a return value.
[[noreturn]] void Refuse(const DataObject& object, const std::string& what) {
    throw Refused{object.type + (object.name.empty() ? "" : " " + object.name) + ": " + what};
}

// The member values of one object, read in order across its runs.
class Values {
 public:
    // Keeps only a reference, so the object must outlive the cursor. No run is entered until the
    // first read, so an object without values is refused only when something is asked of it.
    explicit Values(const DataObject& object) : object_(object) {}

    // The general path: steps into the next run when the current one is used up, then widens
    // whatever the run holds to double, which represents every 32-bit integer and float exactly.
    double Number() {
        if (left_ == 0 && !NextRun()) Refuse(object_, "fewer values than its counts promise");
        switch (kind_) {
            case ValueRun::Kind::Numbers:
                Take(0);
                return *number_++;
            case ValueRun::Kind::Dwords:
                return Dword();
            case ValueRun::Kind::Floats:
                return FileFloat();
            case ValueRun::Kind::Doubles: {
                double value;
                std::memcpy(&value, Take(8), 8);
                return value;
            }
            case ValueRun::Kind::String:
                break;
        }
        Refuse(object_, "a string where a number belongs");
    }
    // Values beyond the float range become infinities (a plain conversion would be undefined).
    float Float() {
        // The shortcut applies only inside a run already entered. At a run boundary left_ is 0,
        // and Number does the stepping; its float case also goes through FileFloat, so both paths
        // give the same value.
        if (left_ != 0 && kind_ == ValueRun::Kind::Floats) return FileFloat();
        const double value = Number();
        // A NaN fails both comparisons and reaches the cast, which keeps it a NaN.
        if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
        if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(value);
    }
    // An unsigned 32-bit value from any numeric run. A fraction is cut off, so 2.7 reads as 2.
    std::uint32_t Index() {
        if (left_ != 0 && kind_ == ValueRun::Kind::Dwords) return Dword();
        const double value = Number();
        // Written as a negated comparison so that NaN is refused too. The upper bound keeps the
        // cast below defined.
        if (!(value >= 0) || value > 4294967295.0) Refuse(object_, "a negative or oversized count");
        return static_cast<std::uint32_t>(value);
    }
    // Callers size vectors by the result, so the check has to come before any allocation. With 10
    // values in the object and the count itself the first one taken, 9 remain, and at 3 values
    // each a count of 4 is refused.
    std::uint32_t Count(std::size_t valuesEach) {
        const std::uint32_t count = Index();
        // Each counted element needs at least `valuesEach` more values: refuse counts the file cannot hold.
        if (valuesEach && count > (object_.valueCount - at_) / valuesEach)
            Refuse(object_, "a count of " + std::to_string(count) + " beyond the values that follow");
        return count;
    }
    // Strings sit in their own table and a run gives the index. A numeric run at this point is
    // refused, not converted.
    std::string String() {
        if (left_ == 0 && !NextRun()) Refuse(object_, "a string is missing");
        if (kind_ != ValueRun::Kind::String) Refuse(object_, "a string is missing");
        Take(0);
        return object_.strings[stringAt_];
    }
    // The braces of the return evaluate left to right, and x and y are already read by then, so
    // the three values come in file order.
    XVector3 Vector() {
        const float x = Float(), y = Float();
        return {x, y, Float()};
    }
    Matrix9 Matrix() {
        Matrix9 m;
        for (auto& row : m.m)
            for (float& cell : row) cell = Float();
        return m;
    }

 private:
    // Steps into the next run that holds values; false after the last.
    bool NextRun() {
        // Empty runs are passed over, so after a true result left_ is at least 1, which Take
        // relies on.
        while (run_ < object_.runs.size()) {
            const ValueRun& run = object_.runs[run_++];
            kind_ = run.kind;
            left_ = run.count;
            bytes_ = run.bytes;
            if (kind_ == ValueRun::Kind::Numbers) number_ = object_.numbers.data() + run.first;
            if (kind_ == ValueRun::Kind::String) stringAt_ = run.first;
            if (left_ != 0) return true;
        }
        return false;
    }
    // Counts one value of the current run taken, with `size` bytes of it in the file (0 for values
    // that are not read from the file); where those bytes lie.
    const char* Take(std::size_t size) {
        --left_;
        ++at_;
        const char* at = bytes_;
        if (size != 0) bytes_ += size;
        return at;
    }
    std::uint32_t Dword() {
        std::uint32_t value;
        // Copied bytewise because a value in the file need not be aligned for its type.
        std::memcpy(&value, Take(4), 4);
        return value;
    }
    // A float of the file as it comes out of a double: a signalling NaN turns quiet, as the
    // conversion does.
    float FileFloat() {
        std::uint32_t bits;
        std::memcpy(&bits, Take(4), 4);
        // An exponent of all ones with a nonzero mantissa is a NaN; setting the top mantissa bit
        // makes it quiet. 0x7F800001 becomes 0x7FC00001, while infinity, with its zero mantissa,
        // is left alone.
        if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0) bits |= 0x00400000u;
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    const DataObject& object_;
    std::size_t at_ = 0;    // values taken
    std::size_t run_ = 0;   // the next run
    std::size_t left_ = 0;  // values left in the current run
    // The initial kind is not acted on, because left_ starts at 0 and a read has to enter a run
    // first.
    ValueRun::Kind kind_ = ValueRun::Kind::Numbers;
    // The next unread byte of a run of dwords, floats or doubles; number_ plays the same part for
    // a run of parsed numbers.
    const char* bytes_ = nullptr;
    const double* number_ = nullptr;
    std::size_t stringAt_ = 0;
};

std::uint8_t ColorByte(float value) {
    if (!(value > 0)) return 0;  // also NaN
    // Clamps to 1 before scaling, then rounds to nearest: 0.5 gives 127.5 and so 128, and anything
    // above 1 gives 255.
    return static_cast<std::uint8_t>(std::lround(std::min(value, 1.0f) * 255));
}

// Reads eleven floats: four diffuse, the power, three specular and three emissive. Without a
// texture child the texture stays unset, and with several the last one wins.
SceneMaterial ReadMaterial(const DataObject& object) {
    Values values(object);
    SceneMaterial material;
    for (float& c : material.diffuse) c = values.Float();
    material.power = values.Float();
    for (float& c : material.specular) c = values.Float();
    for (float& c : material.emissive) c = values.Float();
    for (const auto& child : object.children) {
        if (child->type == "TextureFilename" || child->type == "TextureFileName") {
            material.texture = Values(*child).String();
        }
    }
    return material;
}

// A face list: its count, then per face a corner count and that many corners below `limit`.
SceneFaces ReadFaces(Values& values, const DataObject& object, std::uint32_t limit) {
    const std::uint32_t count = values.Count(2);
    SceneFaces faces;
    faces.ends.resize(count);
    // Every face needs four values at least: its count and three corners.
    faces.corners.reserve(std::size_t{count} * 3);
    for (std::uint32_t& end : faces.ends) {
        const std::uint32_t corners = values.Count(1);
        if (corners < 3) Refuse(object, "a face with fewer than three corners");
        // The ends are 32-bit, so the running total of corners must fit in 32 bits as well.
        if (corners > std::numeric_limits<std::uint32_t>::max() - faces.corners.size())
            Refuse(object, "more face corners than a list holds");
        for (std::uint32_t c = 0; c < corners; ++c) {
            const std::uint32_t corner = values.Index();
            if (corner >= limit) Refuse(object, "a face corner " + std::to_string(corner) + " beyond the list");
            faces.corners.push_back(corner);
        }
        // An exclusive end into the flat corner list: a quad followed by a triangle gives ends 4
        // and 7.
        end = static_cast<std::uint32_t>(faces.corners.size());
    }
    return faces;
}

class SceneReader {
 public:
    explicit SceneReader(Scene& scene) : scene_(scene) {}

    void Read(const ParsedFile& file) {
        // Named top-level materials are collected in a pass of their own, so a mesh can refer to
        // one that stands later in the file. When a name repeats, the last object takes it. The
        // map points into the parsed file, which must stay alive during the read.
        for (const auto& object : file.objects)
            if (object->type == "Material" && !object->name.empty()) namedMaterials_[object->name] = object.get();
        std::unique_ptr<SceneFrame> loose;
        for (const auto& object : file.objects) {
            if (object->type == "Frame") {
                scene_.frames.push_back(ReadFrame(*object, 1));
            } else if (object->type == "Mesh") {
                if (!loose) loose = std::make_unique<SceneFrame>();
                loose->meshes.push_back(ReadMesh(*object));
            } else if (object->type == "AnimTicksPerSecond") {
                scene_.ticksPerSecond = Values(*object).Index();
            } else if (object->type == "AnimationSet") {
                scene_.animationSets.push_back(ReadAnimationSet(*object));
            }
        }
        // Inserted at the front only after the loop, so loose meshes come first wherever they
        // stood in the file.
        if (loose) scene_.frames.insert(scene_.frames.begin(), std::move(loose));
    }

 private:
    // Children are taken in file order and other types are ignored. Without a FrameTransformMatrix
    // the identity default stays; with several the last one counts.
    std::unique_ptr<SceneFrame> ReadFrame(const DataObject& object, int depth) {
        auto frame = std::make_unique<SceneFrame>();
        frame->name = object.name;
        for (const auto& child : object.children) {
            if (child->type == "FrameTransformMatrix") {
                frame->matrix = Values(*child).Matrix();
            } else if (child->type == "Mesh") {
                frame->meshes.push_back(ReadMesh(*child));
            } else if (child->type == "Frame") {
                frame->children.push_back(ReadFrame(*child, depth + 1));
            }
        }
        return frame;
    }

    // Positions and faces must be read before the children, because normals, texture coordinates,
    // colours, weights and material numbers are all checked against or sized by them.
    SceneMesh ReadMesh(const DataObject& object) {
        SceneMesh mesh;
        mesh.name = object.name;
        Values values(object);
        mesh.positions.resize(values.Count(3));
        for (XVector3& p : mesh.positions) p = values.Vector();
        const auto vertexCount = static_cast<std::uint32_t>(mesh.positions.size());
        mesh.faces = ReadFaces(values, object, vertexCount);
        for (const auto& child : object.children) {
            const std::string& type = child->type;
            if (type == "MeshNormals") {
                Values normals(*child);
                mesh.normals.resize(normals.Count(3));
                for (XVector3& n : mesh.normals) n = normals.Vector();
                SceneFaces normalFaces = ReadFaces(normals, *child, static_cast<std::uint32_t>(mesh.normals.size()));
                if (normalFaces.size() != mesh.faces.size()) Refuse(*child, "normal faces do not match the faces");
                // Equal ends mean equal corner counts, face by face.
                if (normalFaces.ends != mesh.faces.ends)
                    Refuse(*child, "a normal face with another corner count than its face");
                // Normal corners can be stored without ends of their own because the check above
                // proved them equal to the mesh's. Corner i of the mesh then uses normal
                // normalCorners[i].
                mesh.normalCorners = std::move(normalFaces.corners);
            } else if (type == "MeshTextureCoords") {
                Values coords(*child);
                const std::uint32_t count = coords.Count(2);
                if (count != vertexCount) Refuse(*child, "texture coordinates not one per vertex");
                mesh.textureCoords.resize(count);
                for (auto& uv : mesh.textureCoords) {
                    uv.first = coords.Float();
                    uv.second = coords.Float();
                }
            } else if (type == "MeshVertexColors") {
                Values colors(*child);
                // Five values per entry: the vertex number and four colour channels.
                const std::uint32_t count = colors.Count(5);
                // The list may cover only some vertices; those it leaves out stay opaque white. A
                // vertex named twice keeps its last colour.
                mesh.colors.assign(vertexCount, 0xFFFFFFFFu);
                for (std::uint32_t i = 0; i < count; ++i) {
                    const std::uint32_t vertex = colors.Index();
                    if (vertex >= vertexCount) Refuse(*child, "a colour for a vertex beyond the list");
                    std::uint8_t rgba[4];
                    for (std::uint8_t& c : rgba) c = ColorByte(colors.Float());
                    // The file's order is red, green, blue, alpha and the result is 0xAARRGGBB:
                    // (1, 0.5, 0, 1) becomes 0xFFFF8000.
                    mesh.colors[vertex] = std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 |
                                          std::uint32_t{rgba[1]} << 8 | rgba[2];
                }
            } else if (type == "MeshMaterialList") {
                ReadMaterialList(*child, mesh);
            } else if (type == "SkinWeights") {
                Values skin(*child);
                SceneSkinWeights weights;
                weights.frame = skin.String();
                // Two values per entry, though not interleaved: all vertex numbers come first,
                // then all weights, then the 16 values of the offset matrix. Entry i of both lists
                // belongs together.
                const std::uint32_t count = skin.Count(2);
                weights.vertices.resize(count);
                weights.weights.resize(count);
                for (std::uint32_t& v : weights.vertices) {
                    v = skin.Index();
                    if (v >= vertexCount) Refuse(*child, "a weight for a vertex beyond the list");
                }
                for (float& w : weights.weights) w = skin.Float();
                weights.offset = skin.Matrix();
                mesh.skin.push_back(std::move(weights));
            }
        }
        return mesh;
    }

    // Material numbers per face (a shorter list repeats its last number), then the materials, inline
    // or referenced by name, numbered in order of appearance.
    void ReadMaterialList(const DataObject& object, SceneMesh& mesh) {
        Values values(object);
        // Read with Index and not Count, because the materials are child objects or references and
        // take up no values here.
        const std::uint32_t materialCount = values.Index();
        const std::uint32_t indexCount = values.Count(1);
        std::vector<std::uint32_t> indices(indexCount);
        for (std::uint32_t& index : indices) index = values.Index();
        if (!mesh.faces.empty()) {
            // Five faces with the list 0, 1 get 0, 1, 1, 1, 1. An empty list gives each face
            // material 0, and a list longer than the faces is cut.
            indices.resize(mesh.faces.size(), indices.empty() ? 0 : indices.back());
            mesh.faceMaterials = std::move(indices);
        }
        for (const auto& child : object.children)
            if (child->type == "Material") mesh.materials.push_back(ReadMaterial(*child));
        // Referenced materials are numbered after all inline ones, however the two were mixed in
        // the file.
        for (const std::string& reference : object.references) {
            const auto found = namedMaterials_.find(reference);
            if (found == namedMaterials_.end()) Refuse(object, "the material \"" + reference + "\" is not in the file");
            mesh.materials.push_back(ReadMaterial(*found->second));
        }
        if (mesh.materials.size() < materialCount)
            Refuse(object, std::to_string(materialCount) + " materials promised, " +
                               std::to_string(mesh.materials.size()) + " given");
        // Materials beyond the promised count are dropped, so the list has exactly materialCount
        // entries.
        mesh.materials.resize(materialCount);
    }

    SceneAnimationSet ReadAnimationSet(const DataObject& object) {
        SceneAnimationSet set;
        set.name = object.name;
        for (const auto& child : object.children) {
            // An animation names its frame through its first reference; without one there is
            // nothing to move, and it is skipped.
            if (child->type != "Animation" || child->references.empty()) continue;
            SceneAnimation animation;
            animation.frame = child->references.front();
            // Several key objects in one animation append to the same lists, in file order.
            for (const auto& key : child->children)
                if (key->type == "AnimationKey") ReadKeys(*key, animation);
            set.animations.push_back(std::move(animation));
        }
        return set;
    }

    // Rotation keys hold (w, x, y, z) of the conjugate of D3DX's quaternion; matrix keys are split
    // into scale, rotation and translation keys.
    static void ReadKeys(const DataObject& object, SceneAnimation& animation) {
        Values values(object);
        const std::uint32_t type = values.Index();
        // This check also keeps the index into kValuesOfType in range; types 3 and 4 are both read
        // as matrices.
        if (type > 4) Refuse(object, "unknown key type " + std::to_string(type));
        // At least three values per key: the time, the value count and one value. The exact count
        // is checked key by key below.
        const std::uint32_t count = values.Count(3);
        static constexpr std::uint32_t kValuesOfType[5] = {4, 3, 3, 16, 16};
        for (std::uint32_t k = 0; k < count; ++k) {
            SceneKey key;
            key.time = values.Index();
            const std::uint32_t n = values.Index();
            // A differing count would make the next key start in the middle of this one's values.
            if (n != kValuesOfType[type]) Refuse(object, "a key with " + std::to_string(n) + " values");
            if (type == 0) {
                const float w = values.Float(), x = values.Float(), y = values.Float(), z = values.Float();
                // Negating x, y and z undoes the conjugation, and w moves to the end: the file's
                // (0.7, 0.1, 0.2, 0.3) is stored as (-0.1, -0.2, -0.3, 0.7).
                key.values[0] = -x, key.values[1] = -y, key.values[2] = -z, key.values[3] = w;
                animation.rotation.push_back(key);
            } else if (type == 1 || type == 2) {
                for (int i = 0; i < 3; ++i) key.values[i] = values.Float();
                (type == 1 ? animation.scale : animation.position).push_back(key);
            } else {
                Matrix9 m = values.Matrix();
                // Copying key gives all three the same time.
                SceneKey scale = key, position = key, rotation = key;
                for (int row = 0; row < 3; ++row) {
                    // The length of each of the first three rows is that axis's scale, and
                    // dividing by it leaves the rotation: the row (0, 2, 0) gives scale 2 and
                    // becomes (0, 1, 0). A row of length zero is left as it is to avoid dividing
                    // by zero.
                    const float length =
                        std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
                    scale.values[row] = length;
                    if (length > 0)
                        for (int column = 0; column < 3; ++column) m.m[row][column] /= length;
                    position.values[row] = m.m[3][row];
                }
                XQuaternion q;
                // Must follow the division above, since the conversion expects a matrix without
                // scale. The result is already in D3DX's order and sense, so the sign change made
                // for type 0 does not apply.
                D3DXQuaternionRotationMatrix(&q, &m);
                rotation.values[0] = q.x, rotation.values[1] = q.y, rotation.values[2] = q.z, rotation.values[3] = q.w;
                animation.scale.push_back(scale);
                animation.rotation.push_back(rotation);
                animation.position.push_back(position);
            }
        }
    }

    Scene& scene_;
    std::map<std::string, const DataObject*> namedMaterials_;
};

}  // namespace

ReadResult BuildScene(const ParsedFile& file, Scene& out) {
    // Cleared up front because the reader appends to the lists, and cleared again on refusal so
    // that no half-built scene reaches the caller. Only Refused is caught; other exceptions, such
    // as a failed allocation, pass through.
    out = {};
    try {
        SceneReader(out).Read(file);
    } catch (const Refused& refused) {
        out = {};
        return {ReadError::BadData, refused.message};
    }
    return {};
}

ReadResult ReadScene(std::string_view bytes, Scene& out) {
    ParsedFile file;
    ReadResult result = ParseXFile(bytes, file);
    // A parse failure returns before the scene is touched, so its former contents stay, whereas a
    // failure in BuildScene leaves it empty.
    if (result.error != ReadError::None) return result;
    return BuildScene(file, out);
}

}  // namespace orv::platform::d3dx9::xfile
