#pragma once
// The values of a fixed-function variant: where its uniforms are, and their upload from the
// device's state at each Apply (matrices combined and inverted here, lights moved into camera space).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/fixed_function/fixed_function.h"
#include "platform/d3d9/fixed_function/program_key.h"
#include "platform/gfx/programs.h"

namespace orv::platform::d3d9 {

// Locations in one program; -1 for what the variant does not use.
struct UniformLocations {
    int projection = -1;
    int halfPixel = -1;
    int worldView = -1;
    int normalMatrix = -1;
    int textureMatrix = -1;
    int materialDiffuse = -1;
    int materialAmbient = -1;
    int materialSpecular = -1;
    int materialEmissive = -1;
    int materialPower = -1;
    int globalAmbient = -1;
    int lightDiffuse = -1;
    int lightSpecular = -1;
    int lightAmbient = -1;
    int lightPosition = -1;
    int lightDirection = -1;
    int lightRangeAttenuation = -1;
    int lightSpot = -1;
    int fogParams = -1;
    int fogColor = -1;
    int fogFromDeviceDepth = -1;
    int textureFactor = -1;
    int stageConstant = -1;
    int alphaReference = -1;
};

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
};

// Sets every uniform the variant uses whose value changed since `uploaded` was filled. With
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
