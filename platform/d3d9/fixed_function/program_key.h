#pragma once
// The states that change the fixed-function program's code, read from the device's state into one
// flat record of bytes: two draws with equal keys share a compiled variant.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/d3d9/fixed_function/fixed_function.h"

namespace orv::platform::d3d9 {

inline constexpr int kMaxLights = 8;
inline constexpr int kMaxStages = 8;
inline constexpr int kBlendPaletteSize = 256;    // matrices an indexed blend may name
inline constexpr int kDeclaredTexCoordSets = 5;  // TEXCOORD0..4 have attributes

// One active texture stage. Arguments keep the source in the low four bits and the COMPLEMENT and
// ALPHAREPLICATE modifiers.
struct StageKey {
    std::uint8_t colorOp;
    std::uint8_t colorArg[3];  // ARG0, ARG1, ARG2
    std::uint8_t alphaOp;
    std::uint8_t alphaArg[3];
    std::uint8_t resultToTemp;    // RESULTARG is TEMP (else CURRENT)
    std::uint8_t texture;         // StageTextureKind bound to the stage's unit
    std::uint8_t texCoordSet;     // 0..7
    std::uint8_t transformCount;  // 0: no texture transform; else 1..4 output components
    std::uint8_t projected;       // the coordinates are divided by their last component
};

enum class FogKind : std::uint8_t {
    kNone,
    kVertex,         // per vertex, vertexFog's formula
    kPixel,          // per pixel, pixelFog's formula
    kSpecularAlpha,  // the factor the vertex carries in its specular alpha
};

// Every member is a byte, so the record has no padding and compares and hashes as bytes.
struct ProgramKey {
    std::uint8_t blendMatrices;  // matrices a vertex blends: 1 (no blending) to 4
    std::uint8_t indexedBlend;   // the matrices are named by the blend indices (palette)
    std::uint8_t lighting;
    std::uint8_t lightCount;  // enabled lights, in slot order
    std::uint8_t lightTypes[kMaxLights];
    std::uint8_t diffuseSource;  // D3DMATERIALCOLORSOURCE after COLORVERTEX
    std::uint8_t ambientSource;
    std::uint8_t specularSource;
    std::uint8_t emissiveSource;
    std::uint8_t localViewer;
    std::uint8_t normalizeNormals;
    std::uint8_t specular;  // SPECULARENABLE
    std::uint8_t fogKind;   // FogKind
    std::uint8_t fogMode;   // D3DFOGMODE of a vertex or pixel fog
    std::uint8_t rangeFog;
    std::uint8_t flatShading;
    std::uint8_t alphaFunc;   // D3DCMPFUNC of the alpha test; 0 without one
    std::uint8_t stageCount;  // stages before the first DISABLE
    StageKey stages[kMaxStages];
};
static_assert(std::has_unique_object_representations_v<ProgramKey>);

bool operator==(const ProgramKey& a, const ProgramKey& b);

struct ProgramKeyHash {
    std::size_t operator()(const ProgramKey& key) const;
};

// The slots of the enabled lights of a known type, in slot order; answers how many.
int EnabledLights(const FixedFunctionInputs& inputs, int (&slots)[kMaxLights]);

// The key of the inputs' state (inputs already checked for missing pointers).
ProgramKey MakeProgramKey(const FixedFunctionInputs& inputs);

}  // namespace orv::platform::d3d9
