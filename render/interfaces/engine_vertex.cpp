/*
 * Resolves a shader input to an element of EngineVertex in two linear searches: its semantic name
 * gives a class, then class and index give the element. Both tables are constant, so calls share
 * no changing state.
 */
#include "render/interfaces/engine_vertex.h"

#include <cctype>

namespace orv::render {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is defined only for EOF and unsigned char values, so a negative char must be
        // cast first.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

struct SemanticName {
    std::string_view name;
    SemanticClass semanticClass;
};

// Names match whole, digits included: "TEXCOORD3" finds nothing, so its 3 must arrive as the
// semantic index, whereas "COLOR1" names the specular class, whose element has index 0.
constexpr SemanticName kSemanticNames[] = {
    {"POSITION", SemanticClass::kPosition},
    {"WORLDPOS", SemanticClass::kPosition},
    {"WEIGHTS", SemanticClass::kBlendWeights},
    {"BLENDWEIGHT", SemanticClass::kBlendWeights},
    {"BLENDWEIGHTS", SemanticClass::kBlendWeights},
    {"BONES", SemanticClass::kBoneIndices},
    {"BLENDINDEX", SemanticClass::kBoneIndices},
    {"BLENDINDICES", SemanticClass::kBoneIndices},
    {"BLENDINDEXES", SemanticClass::kBoneIndices},
    {"NORMAL", SemanticClass::kNormal},
    {"DIFFUSE", SemanticClass::kDiffuse},
    {"COLOR", SemanticClass::kDiffuse},
    {"COLOR0", SemanticClass::kDiffuse},
    {"SPECULAR", SemanticClass::kSpecular},
    {"COLOR1", SemanticClass::kSpecular},
    {"TEXCOORD", SemanticClass::kTexCoord},
    {"TANGENT", SemanticClass::kTangent},
    {"BINORMAL", SemanticClass::kBinormal},
};

}  // namespace

SemanticClass SemanticClassOfName(std::string_view name) {
    for (const SemanticName& entry : kSemanticNames) {
        if (SameLetters(entry.name, name)) return entry.semanticClass;
    }
    return SemanticClass::kNone;
}

// No element has class kNone, so an unknown name ends in null here; a found pointer refers to the
// constant table.
const VertexElement* FindVertexElement(SemanticClass semanticClass, std::uint32_t semanticIndex) {
    for (const VertexElement& element : kEngineVertexElements) {
        if (element.semanticClass == semanticClass && element.semanticIndex == semanticIndex) return &element;
    }
    return nullptr;
}

}  // namespace orv::render
