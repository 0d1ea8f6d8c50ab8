#pragma once
// Small .3kv texts for the tests and the fuzz seeds: a model is written as fields, each a key and
// its values, every value followed by " |".
#include <initializer_list>
#include <string>

namespace orv::test {

inline std::string Field(const std::string& key, std::initializer_list<std::string> values = {}) {
    std::string text = key + " |";
    for (const std::string& v : values) text += v + " |";
    return text + "\n";
}

// One limb without vertices, or with the given mesh fields (vertices and indices) in between.
inline std::string Limb(const std::string& name, int parent, const std::string& mesh = "VertexCount | 0 |\n",
                        const std::string& texture = "none.png") {
    return Field("LimbName", {name}) + Field("LimbParent", {std::to_string(parent)}) + Field("LimbTextureID", {"0"}) +
           Field("FileNamed", {texture}) + mesh + Field("LimbOffset", {"1", "2", "3"}) +
           Field("LimbScale", {"100", "50", "200"}) + Field("LimbRotate", {"0", "0", "0"}) +
           Field("LimbColorRGB", {"300", "2", "3"});
}

// A triangle mesh of three vertices.
inline std::string Triangle() {
    std::string mesh = Field("VertexCount", {"3"});
    for (int v = 0; v < 3; ++v)
        mesh +=
            Field("Pos", {std::to_string(v), "0", "0"}) + Field("Normals", {"0", "0", "1"}) + Field("UV", {"0.5", "1"});
    return mesh + Field("VertIndexCount", {"3"}) + Field("Index", {"0", "1", "2"});
}

// One object with the given limbs.
inline std::string Model(std::initializer_list<std::string> limbs) {
    std::string text =
        Field("ObjectsCount", {"1"}) + Field("NewObject") + Field("Limbs", {std::to_string(limbs.size())});
    for (const std::string& limb : limbs) text += limb;
    return text;
}

// An animation block for object 1 with its key sets.
inline std::string Block(const std::string& ms, const std::string& keySets) {
    return Field("AnimationSpeedMillisecondResponce", {ms}) + Field("AnimationObjectFrames", {"1"}) + keySets +
           Field("EndObjectFrames");
}

inline std::string KeySet(int frame, int limb, const std::string& x = "1") {
    return Field("KeySet", {std::to_string(frame)}) + Field("LimbSet", {std::to_string(limb)}) +
           Field("LimbKeyOffset", {x, "0", "0"}) + Field("LimbKeyScale", {"100", "100", "100"}) +
           Field("LimbKeyRotate", {"0", "0", "0"});
}

}  // namespace orv::test
