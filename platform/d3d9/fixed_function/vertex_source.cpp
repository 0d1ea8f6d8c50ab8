// The vertex stage: blending and transforms, lighting in camera space, vertex fog and texture
// coordinates. Matrices arrive as the device holds them (row-vector convention, rows first); read
// as column-major GLSL matrices they are transposed, so `M * v` computes the row-vector product v * M.
#include <string>

#include "platform/d3d9/fixed_function/shader_sources.h"
#include "platform/d3d9/types/records.h"
#include "platform/d3d9/types/render_states.h"

namespace orv::platform::d3d9 {
namespace {

const char* kVertexHeader = R"(#version 450 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inBlendWeight;
layout(location = 2) in uvec4 inBlendIndices;
layout(location = 3) in vec3 inNormal;
layout(location = 4) in vec4 inDiffuse;
layout(location = 5) in vec4 inSpecular;
layout(location = 6) in vec4 inTexCoord0;
layout(location = 7) in vec4 inTexCoord1;
layout(location = 8) in vec4 inTexCoord2;
layout(location = 9) in vec4 inTexCoord3;
layout(location = 10) in vec4 inTexCoord4;

uniform vec4 fogParams;  // start, end, density, 1 / (end - start)
)";

// The values that stay the same from draw to draw, at the offsets uniform_values.h gives (kValue...);
// the light arrays follow when the variant has lights.
const char* kValueBlock = R"(
layout(std140) uniform FixedFunctionValues {
    mat4 projection;
    mat4 textureMatrix[8];
    vec4 materialDiffuse;
    vec4 materialAmbient;
    vec4 materialSpecular;
    vec4 materialEmissive;
    vec4 globalAmbient;
    vec2 halfPixel;
    float materialPower;
)";

std::string Num(int value) { return std::to_string(value); }

std::string ColourOf(std::uint8_t source, const char* material) {
    if (source == D3DMCS_COLOR1) return "inDiffuse";
    if (source == D3DMCS_COLOR2) return "inSpecular";
    return material;
}

// eye (camera-space position) and normal, blended over the key's matrices.
std::string Transform(const ProgramKey& key) {
    std::string text;
    const int matrices = key.blendMatrices;
    if (matrices == 1 && key.indexedBlend == 0) {
        return "    vec4 eye = worldView[0] * position;\n"
               "    vec3 normal = mat3(normalMatrix[0]) * inNormal;\n";
    }
    text += "    float weights[4];\n    float last = 1.0;\n";
    for (int i = 0; i + 1 < matrices; ++i) {
        text += "    weights[" + Num(i) + "] = inBlendWeight[" + Num(i) + "];\n";
        text += "    last -= weights[" + Num(i) + "];\n";
    }
    text += "    weights[" + Num(matrices - 1) + "] = last;\n";
    text += "    vec4 eye = vec4(0.0);\n    vec3 normal = vec3(0.0);\n";
    for (int i = 0; i < matrices; ++i) {
        const std::string index = key.indexedBlend ? "int(inBlendIndices[" + Num(i) + "])" : Num(i);
        text += "    eye += weights[" + Num(i) + "] * (worldView[" + index + "] * position);\n";
        text += "    normal += weights[" + Num(i) + "] * (mat3(normalMatrix[" + index + "]) * inNormal);\n";
    }
    return text;
}

// The contribution of enabled light i (its type fixed by the key) to the three sums.
std::string Light(const ProgramKey& key, int i) {
    const std::string n = Num(i);
    const std::uint32_t type = key.lightTypes[i];
    std::string text = "    {\n";
    if (type == D3DLIGHT_DIRECTIONAL) {
        text += "        vec3 toLight = -lightDirection[" + n + "];\n";
        text += "        float factor = 1.0;\n";
        text += "        {\n";
    } else {
        text += "        vec3 toLight = lightPosition[" + n + "] - eye.xyz;\n";
        text += "        float distance = length(toLight);\n";
        text += "        vec4 ra = lightRangeAttenuation[" + n + "];\n";
        text += "        if (distance <= ra.x) {\n";
        text += "            toLight = distance > 0.0 ? toLight / distance : vec3(0.0, 0.0, -1.0);\n";
        text += "            float factor = 1.0 / max(ra.y + ra.z * distance + ra.w * distance * distance, 1e-30);\n";
        if (type == D3DLIGHT_SPOT) {
            text += "            vec3 spot = lightSpot[" + n + "];  // cos(Theta / 2), cos(Phi / 2), Falloff\n";
            text += "            float rho = dot(-lightDirection[" + n + "], toLight);\n";
            text += "            if (rho <= spot.y) factor = 0.0;\n";
            text += "            else if (rho <= spot.x) factor *= pow((rho - spot.y) / (spot.x - spot.y), spot.z);\n";
        }
    }
    text += "            ambientSum += factor * lightAmbient[" + n + "].rgb;\n";
    text += "            float nl = dot(normal, toLight);\n";
    text += "            if (nl > 0.0) {\n";
    text += "                diffuseSum += factor * nl * lightDiffuse[" + n + "].rgb;\n";
    if (key.specular) {
        text += "                vec3 halfway = normalize(toViewer + toLight);\n";
        text += "                float nh = dot(normal, halfway);\n";
        text += "                if (nh > 0.0) specularSum += factor * pow(nh, materialPower) * lightSpecular[" + n +
                "].rgb;\n";
    }
    text += "            }\n        }\n    }\n";
    return text;
}

std::string Lighting(const ProgramKey& key) {
    if (!key.lighting) {
        return "    vDiffuse = inDiffuse;\n    vSpecular = inSpecular;\n";
    }
    std::string text;
    text += "    vec3 ambientSum = vec3(0.0);\n    vec3 diffuseSum = vec3(0.0);\n    vec3 specularSum = vec3(0.0);\n";
    // The camera sits at the origin of camera space looking along +z; a distant (not local) viewer
    // is far away behind it, so the vector to it is -z everywhere.
    text +=
        key.localViewer ? "    vec3 toViewer = normalize(-eye.xyz);\n" : "    vec3 toViewer = vec3(0.0, 0.0, -1.0);\n";
    for (int i = 0; i < key.lightCount; ++i) text += Light(key, i);
    text += "    vec4 cd = " + ColourOf(key.diffuseSource, "materialDiffuse") + ";\n";
    text += "    vec4 ca = " + ColourOf(key.ambientSource, "materialAmbient") + ";\n";
    text += "    vec4 cs = " + ColourOf(key.specularSource, "materialSpecular") + ";\n";
    text += "    vec4 ce = " + ColourOf(key.emissiveSource, "materialEmissive") + ";\n";
    text += "    vec3 lit = ce.rgb + ca.rgb * (globalAmbient.rgb + ambientSum) + cd.rgb * diffuseSum;\n";
    text += "    vDiffuse = clamp(vec4(lit, cd.a), 0.0, 1.0);\n";
    // The specular colour's alpha stays the vertex's: it carries a fog factor of its own.
    text += "    vSpecular = vec4(clamp(cs.rgb * specularSum, 0.0, 1.0), inSpecular.a);\n";
    return text;
}

std::string Fog(const ProgramKey& key) {
    switch (static_cast<FogKind>(key.fogKind)) {
        case FogKind::kNone:
            return "";
        case FogKind::kSpecularAlpha:
            return "    vFog = clamp(inSpecular.a, 0.0, 1.0);\n";
        case FogKind::kPixel:
            // Eye-relative depth is the clip-space w (the fragment stage picks device depth
            // instead under an affine projection).
            return "    vEyeDepth = gl_Position.w;\n";
        case FogKind::kVertex:
            break;
    }
    std::string text = key.rangeFog ? "    float d = length(eye.xyz);\n" : "    float d = abs(eye.z);\n";
    if (key.fogMode == D3DFOG_LINEAR) text += "    float f = (fogParams.y - d) * fogParams.w;\n";
    if (key.fogMode == D3DFOG_EXP) text += "    float f = exp(-d * fogParams.z);\n";
    if (key.fogMode == D3DFOG_EXP2) text += "    float f = exp(-(d * fogParams.z) * (d * fogParams.z));\n";
    text += "    vFog = clamp(f, 0.0, 1.0);\n";
    return text;
}

// Stage s's coordinates: the set it names, through its texture matrix when one is on. The sets are
// two floats wide, so a transform sees (u, v, 1, 0): the third row is the translation.
std::string TexCoord(const StageKey& stage, int s) {
    const std::string set = Num(stage.texCoordSet);
    const bool declared = stage.texCoordSet < kDeclaredTexCoordSets;
    if (stage.transformCount == 0) {
        return "    vTexCoord[" + Num(s) + "] = " +
               (declared ? "vec4(inTexCoord" + set + ".xy, 0.0, 1.0)" : std::string("vec4(0.0, 0.0, 0.0, 1.0)")) +
               ";\n";
    }
    const std::string input = declared ? "vec4(inTexCoord" + set + ".xy, 1.0, 0.0)" : "vec4(0.0, 0.0, 0.0, 1.0)";
    return "    vTexCoord[" + Num(s) + "] = textureMatrix[" + Num(s) + "] * " + input + ";\n";
}

}  // namespace

std::string VertexSource(const ProgramKey& key) {
    std::string text = kVertexHeader;
    const int palette = key.indexedBlend ? kBlendPaletteSize : 4;
    text += "uniform mat4 worldView[" + Num(palette) + "];\n";
    text += "uniform mat4 normalMatrix[" + Num(palette) + "];\n";
    text += kValueBlock;
    if (key.lighting && key.lightCount > 0) {
        const std::string count = Num(key.lightCount);
        text += "    vec4 lightDiffuse[" + count + "];\n";
        text += "    vec4 lightSpecular[" + count + "];\n";
        text += "    vec4 lightAmbient[" + count + "];\n";
        text += "    vec4 lightRangeAttenuation[" + count + "];  // Range, Attenuation0..2\n";
        text += "    vec3 lightPosition[" + count + "];\n";
        text += "    vec3 lightDirection[" + count + "];  // normalised, the way the light shines\n";
        text += "    vec3 lightSpot[" + count + "];\n";
    }
    text += "};\n";
    const char* shading = key.flatShading ? "flat " : "";
    text += std::string(shading) + "out vec4 vDiffuse;\n";
    text += std::string(shading) + "out vec4 vSpecular;\n";
    text += "out float vFog;\nout float vEyeDepth;\n";
    if (key.stageCount > 0) text += "out vec4 vTexCoord[" + Num(key.stageCount) + "];\n";

    text += "\nvoid main() {\n    vec4 position = vec4(inPosition, 1.0);\n";
    text += Transform(key);
    if (key.normalizeNormals) text += "    if (dot(normal, normal) > 0.0) normal = normalize(normal);\n";
    text += "    gl_Position = projection * eye;\n";
    text += "    gl_Position.xy += halfPixel * gl_Position.w;\n";
    text += Lighting(key);
    text += "    vFog = 1.0;\n    vEyeDepth = 0.0;\n";
    text += Fog(key);
    for (int s = 0; s < key.stageCount; ++s) text += TexCoord(key.stages[s], s);
    text += "}\n";
    return text;
}

}  // namespace orv::platform::d3d9
