#pragma once
// The values of a fixed-function variant: where its uniforms are, and their upload from the
// device's state at each Apply (matrices combined and inverted here, lights moved into camera space).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/fixed_function/fixed_function.h"
#include "platform/d3d9/fixed_function/program_key.h"
#include "platform/gfx/programs.h"

namespace orv::platform::d3d9 {

// Locations in one program of the uniforms outside the value block; -1 for what the variant does
// not use.
struct UniformLocations {
    int worldView = -1;
    int normalMatrix = -1;
    int fogParams = -1;
    int fogColor = -1;
    int fogFromDeviceDepth = -1;
    int textureFactor = -1;
    int stageConstant = -1;
    int alphaReference = -1;
};

// The values of the vertex stage that stay the same from draw to draw (projection, texture
// matrices, material, lights, pixel-centre shift) are one std140 uniform block,
// FixedFunctionValues, which the pipeline copies into a buffer when they change and binds at
// kValueBlockSlot; only the world-view and normal matrices, which change at nearly every draw, are
// plain uniforms. Those are the bytes the driver takes in anew at each draw that moves an object, as
// small as a hand-written program's own matrices. Byte offsets of the members:
inline constexpr std::size_t kValueProjection = 0;
inline constexpr std::size_t kValueTextureMatrix = 64;  // eight matrices
inline constexpr std::size_t kValueMaterialDiffuse = 576;
inline constexpr std::size_t kValueMaterialAmbient = 592;
inline constexpr std::size_t kValueMaterialSpecular = 608;
inline constexpr std::size_t kValueMaterialEmissive = 624;
inline constexpr std::size_t kValueGlobalAmbient = 640;
inline constexpr std::size_t kValueHalfPixel = 656;
inline constexpr std::size_t kValueMaterialPower = 664;
// Then seven arrays of one 16-byte element per light (a vec3 takes a whole element): diffuse,
// specular, ambient, range and attenuation, position, direction, spot.
inline constexpr std::size_t kValueLights = 672;
enum ValueLightArray : int {
    kLightArrayDiffuse,
    kLightArraySpecular,
    kLightArrayAmbient,
    kLightArrayRangeAttenuation,
    kLightArrayPosition,
    kLightArrayDirection,
    kLightArraySpot,
    kLightArrayCount
};
inline constexpr std::size_t ValueBlockSize(int lights) {
    return kValueLights + static_cast<std::size_t>(kLightArrayCount) * 16u * static_cast<std::size_t>(lights);
}
// The lights a variant's block holds.
inline int ValueBlockLights(const ProgramKey& key) { return key.lighting ? key.lightCount : 0; }

UniformLocations FindUniforms(const gfx::Program& program);

// Each uniform of the family, as the place its last accepted value is held.
enum UniformSlot : int {
    kSlotProjection,
    kSlotHalfPixel,
    kSlotWorldView,
    kSlotNormalMatrix,
    kSlotTextureMatrix,
    kSlotMaterialDiffuse,
    kSlotMaterialAmbient,
    kSlotMaterialSpecular,
    kSlotMaterialEmissive,
    kSlotMaterialPower,
    kSlotGlobalAmbient,
    kSlotLightDiffuse,
    kSlotLightSpecular,
    kSlotLightAmbient,
    kSlotLightRangeAttenuation,
    kSlotLightPosition,
    kSlotLightDirection,
    kSlotLightSpot,
    kSlotFogParams,
    kSlotFogColor,
    kSlotTextureFactor,
    kSlotFogFromDeviceDepth,
    kSlotStageConstant,
    kSlotAlphaReference,
    kUniformSlotCount
};

// What a variant's program last accepted: the bytes of each uniform (an upload whose values equal
// them is not sent again, since the program still holds them; the world-view matrices are not kept
// there, being sent whenever the world matrices or the view they are made of change), and the
// device state that the transforms, the lighting and the pixel values were last worked out from.
// While that state is unchanged, the values it gives are what the program holds, and they are not
// worked out again.
struct UploadedUniforms {
    std::array<std::vector<std::uint8_t>, kUniformSlotCount> values;

    bool transformsHeld = false;
    int transformCount = 0;
    std::vector<Matrix9> world;  // the transformCount world matrices
    Matrix9 transformView{};

    bool lightingHeld = false;
    Material9 material{};
    std::uint32_t ambient = 0;
    Matrix9 lightView{};
    int lightCount = 0;
    int lightSlots[kMaxLights] = {};
    Light9 lights[kMaxLights] = {};

    bool pixelHeld = false;
    std::uint32_t pixelStates[6] = {};  // fog start, end, density, colour, texture factor, alpha reference
    std::uint32_t stageConstants[kMaxStages] = {};
    bool affineProjection = false;

    int halfPixelSize[2] = {0, 0};  // the viewport size halfPixel was worked out for

    // The variant's value block as last worked out, and whether it changed since it was last
    // copied into the buffer.
    std::vector<std::uint8_t> block;
    bool blockChanged = true;
};

// Sets every uniform the variant uses whose value changed since `uploaded` was filled, and writes
// the changed values of the block into uploaded.block (setting blockChanged). With
// `valuesKnown` (none of the states the lighting and pixel values come from changed since the
// variant's last upload), the held lighting and pixel values are taken as they are. False with the
// uniform's name in *error when one is refused (that uniform is then sent again next time).
bool UploadUniforms(gfx::Program& program, const UniformLocations& at, UploadedUniforms& uploaded,
                    const ProgramKey& key, const FixedFunctionInputs& inputs, bool valuesKnown, std::string* error);

// Row-vector matrix helpers, exposed for tests of the arithmetic.
Matrix9 Multiply(const Matrix9& a, const Matrix9& b);
// The matrix that carries normals as `m` carries positions: the inverse transpose of its upper 3 x 3
// (in the upper 3 x 3 of the result, the rest identity). A singular `m` gives its own 3 x 3.
Matrix9 NormalMatrixOf(const Matrix9& m);

}  // namespace orv::platform::d3d9
