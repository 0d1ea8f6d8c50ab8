#pragma once
// A keyed model (.3kv) as read from its text: objects of limbs with their meshes, placement and
// colour, and the animation keys in the order in which the file gives them. The values are ready
// to hand to the runtime: scales as factors, key vectors with the limb's key base added, speeds in
// frame steps per sixtieth of a second, colours as red + green * 256 + blue * 65536. Rotations stay
// in the file's angles (X, then Y, then Z), which the builder converts through the runtime's
// matrices.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::merrow {

using Vec3 = std::array<float, 3>;

struct KeyedVertex {
    Vec3 position{};
    Vec3 normal{};
    std::array<float, 2> uv{};
};

struct KeyedLimb {
    std::string name;
    std::int32_t parent = -1;  // a limb of the same object, or negative for the model's root
    std::string textureFile;   // as the file writes it
    std::vector<KeyedVertex> vertices;
    std::vector<std::array<std::uint16_t, 3>> triangles;
    Vec3 offset{};
    Vec3 scale{1, 1, 1};
    Vec3 rotation{};           // degrees about X, Y and Z, in the file's order
    std::uint32_t colour = 0;  // red in bits 0 to 7, green 8 to 15, blue 16 to 23
};

struct KeyedObject {
    std::vector<KeyedLimb> limbs;
};

// One key set: a key frame of one limb's track.
struct KeyedKey {
    std::uint32_t object = 0;  // from 0
    std::uint32_t limb = 0;    // from 0, within the object
    std::int32_t frame = 0;
    Vec3 offset{};
    Vec3 scale{};  // factors
    Vec3 rotation{};
    float speed = 0;  // the limb's animation speed
};

struct KeyedModel {
    std::vector<KeyedObject> objects;
    std::vector<KeyedKey> keys;  // in file order
};

}  // namespace orv::merrow
