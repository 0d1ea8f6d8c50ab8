// The pixel stage: the texture stages in order until the first DISABLE, then specular add, fog and
// the alpha test. Every stage's result is saturated to [0, 1] as the fixed-function blender does.
#include <string>

#include "platform/d3d9/fixed_function/shader_sources.h"
#include "platform/d3d9/types/render_states.h"

namespace orv::platform::d3d9 {
namespace {

// Every variant's text starts with this, as GLSL wants #version before anything else. The uniforms
// are declared whether or not the variant reads them: one that the compiler drops has no location,
// and the uploader in uniform_values.cpp skips negative locations.
const char* kFragmentHeader = R"(#version 450 core
in float vFog;
in float vEyeDepth;
uniform vec4 textureFactor;
uniform vec4 stageConstant[8];
uniform vec4 fogColor;
uniform vec4 fogParams;  // start, end, density, 1 / (end - start)
uniform int fogFromDeviceDepth;  // pixel fog measures device depth (affine projection), else w
uniform float alphaReference;
layout(location = 0) out vec4 result;
)";

std::string Num(int value) { return std::to_string(value); }

// An argument's value as a vec4: its source, then its modifiers.
std::string Argument(std::uint8_t arg, int s) {
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE:
            value = "diffuse";
            break;
        case D3DTA_TEXTURE:
            value = "tex";
            break;
        case D3DTA_TFACTOR:
            value = "textureFactor";
            break;
        case D3DTA_SPECULAR:
            value = "specular";
            break;
        case D3DTA_TEMP:
            value = "temp";
            break;
        case D3DTA_CONSTANT:
            value = "stageConstant[" + Num(s) + "]";
            break;
        default:  // CURRENT, and sources that do not exist
            value = "current";
            break;
    }
    // Replication comes before the complement, so DIFFUSE with both modifiers gives (1.0 -
    // diffuse.aaaa): one minus the alpha in all four channels.
    if (arg & D3DTA_ALPHAREPLICATE) value = value + ".aaaa";
    if (arg & D3DTA_COMPLEMENT) value = "(1.0 - " + value + ")";
    return value;
}

// The operation on a1, a2, a0 (vec4 arguments) for the channels `ch` (".rgb" or ".a"); `colour`
// tells which of the two operations this is. Operations without a meaning here keep CURRENT.
std::string Operation(std::uint8_t op, const std::string& ch, bool colour) {
    // The names a0, a1, a2 and tex are locals that Stage declares in the shader; diffuse and
    // current come from FragmentSource. The text returned is not clamped: Stage saturates the
    // finished result, so MODULATE4X on 0.8 and 0.5 works out 1.6 and ends as 1.
    const std::string a1 = "a1" + ch, a2 = "a2" + ch, a0 = "a0" + ch;
    switch (op) {
        case D3DTOP_SELECTARG1:
            return a1;
        case D3DTOP_SELECTARG2:
            return a2;
        case D3DTOP_MODULATE:
            return a1 + " * " + a2;
        case D3DTOP_MODULATE2X:
            return a1 + " * " + a2 + " * 2.0";
        case D3DTOP_MODULATE4X:
            return a1 + " * " + a2 + " * 4.0";
        case D3DTOP_ADD:
            return a1 + " + " + a2;
        // The bias makes 0.5 stand for zero: 0.25 and 0.0 give -0.25, which the clamp in Stage
        // turns into 0.
        case D3DTOP_ADDSIGNED:
            return a1 + " + " + a2 + " - 0.5";
        case D3DTOP_ADDSIGNED2X:
            return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
        case D3DTOP_SUBTRACT:
            return a1 + " - " + a2;
        case D3DTOP_ADDSMOOTH:
            return a1 + " + " + a2 + " - " + a1 + " * " + a2;
        // GLSL's mix(x, y, t) is x at t = 0 and y at t = 1, hence argument 2 first: an alpha of 1
        // yields argument 1 alone. The other blends written with mix keep the same order.
        case D3DTOP_BLENDDIFFUSEALPHA:
            return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
        case D3DTOP_BLENDTEXTUREALPHA:
            return "mix(" + a2 + ", " + a1 + ", tex.a)";
        case D3DTOP_BLENDFACTORALPHA:
            return "mix(" + a2 + ", " + a1 + ", textureFactor.a)";
        case D3DTOP_BLENDTEXTUREALPHAPM:
            return a1 + " + " + a2 + " * (1.0 - tex.a)";
        case D3DTOP_BLENDCURRENTALPHA:
            return "mix(" + a2 + ", " + a1 + ", current.a)";
        case D3DTOP_MODULATEALPHA_ADDCOLOR:
            return colour ? "a1.rgb + a1.a * a2.rgb" : a1;
        case D3DTOP_MODULATECOLOR_ADDALPHA:
            return colour ? "a1.rgb * a2.rgb + a1.a" : a1;
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
            return colour ? "(1.0 - a1.a) * a2.rgb + a1.rgb" : a1;
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
            return colour ? "(1.0 - a1.rgb) * a2.rgb + a1.a" : a1;
        // Arguments hold signed vectors packed into 0 to 1, with 0.5 as zero; the factor 4 undoes
        // both halvings. Two arguments of (0.5, 0.5, 1.0) give 4 * 0.25 = 1.
        case D3DTOP_DOTPRODUCT3:
            return colour ? "vec3(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5))" : "4.0 * (a1.a - 0.5) * (a2.a - 0.5)";
        case D3DTOP_MULTIPLYADD:
            return a0 + " + " + a1 + " * " + a2;
        case D3DTOP_LERP:
            return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
        default:  // DISABLE on the alpha side, the bump-mapping operations, PREMODULATE, unknown values
            return "current" + ch;
    }
}

std::string Sample(const StageKey& stage, int s) {
    const std::string coord = "vTexCoord[" + Num(s) + "]";
    const auto kind = static_cast<StageTextureKind>(stage.texture);
    if (kind == StageTextureKind::kNone) return "vec4(1.0)";
    const char* swizzle = kind == StageTextureKind::k2D ? ".xy" : ".xyz";
    std::string at = coord + swizzle;
    // The divisor is the last component the texture transform puts out: a count of 3 on a 2D
    // texture gives vTexCoord[s].xy / vTexCoord[s][2]. ReadStages sets projected only for counts
    // of 2 to 4, so the index stays between 1 and 3.
    if (stage.projected) at = "(" + at + " / " + coord + "[" + Num(stage.transformCount - 1) + "])";
    return "texture(stageTexture" + Num(s) + ", " + at + ")";
}

// Writes one stage as a block with its own scope, so that the next stage can declare tex, a0 to
// a2, colour and alpha anew. Results pass from stage to stage through current and temp.
std::string Stage(const StageKey& stage, int s) {
    std::string text = "    {  // stage " + Num(s) + "\n";
    text += "        vec4 tex = " + Sample(stage, s) + ";\n";
    text += "        vec4 a0 = " + Argument(stage.colorArg[0], s) + ";\n";
    text += "        vec4 a1 = " + Argument(stage.colorArg[1], s) + ";\n";
    text += "        vec4 a2 = " + Argument(stage.colorArg[2], s) + ";\n";
    text += "        vec3 colour = " + Operation(stage.colorOp, ".rgb", true) + ";\n";
    // The argument variables are reused once colour is worked out. Current and temp are not yet
    // written, so the alpha side also sees their values from before this stage.
    text += "        a0 = " + Argument(stage.alphaArg[0], s) + ";\n";
    text += "        a1 = " + Argument(stage.alphaArg[1], s) + ";\n";
    text += "        a2 = " + Argument(stage.alphaArg[2], s) + ";\n";
    if (stage.colorOp == D3DTOP_DOTPRODUCT3) {
        text += "        float alpha = colour.r;  // the dot product goes to every channel\n";
    } else {
        text += "        float alpha = " + Operation(stage.alphaOp, ".a", false) + ";\n";
    }
    text += std::string("        ") + (stage.resultToTemp ? "temp" : "current") +
            " = clamp(vec4(colour, alpha), 0.0, 1.0);\n";
    text += "    }\n";
    return text;
}

// The binding ties stage s to texture unit s in the source itself, so no sampler uniform has to be
// set.
std::string Sampler(const StageKey& stage, int s) {
    const char* type = nullptr;
    switch (static_cast<StageTextureKind>(stage.texture)) {
        case StageTextureKind::kNone:
            return "";
        case StageTextureKind::k2D:
            type = "sampler2D";
            break;
        case StageTextureKind::kCube:
            type = "samplerCube";
            break;
        case StageTextureKind::kVolume:
            type = "sampler3D";
            break;
    }
    return "layout(binding = " + Num(s) + ") uniform " + type + " stageTexture" + Num(s) + ";\n";
}

// A factor of 1 keeps the pixel's colour and 0 replaces it with the fog colour; alpha is left
// alone for the alpha test.
std::string Fog(const ProgramKey& key) {
    switch (static_cast<FogKind>(key.fogKind)) {
        case FogKind::kNone:
            return "";
        case FogKind::kVertex:
        case FogKind::kSpecularAlpha:
            return "    current.rgb = mix(fogColor.rgb, current.rgb, vFog);\n";
        case FogKind::kPixel:
            break;
    }
    std::string text = "    float d = fogFromDeviceDepth != 0 ? gl_FragCoord.z : vEyeDepth;\n";
    // Linear fog is (end - d) / (end - start): with start 10, end 50 and d 20 it is 30 * 0.025 =
    // 0.75. ReadFog chooses kPixel only with one of these three modes, so exactly one line
    // declares f.
    if (key.fogMode == D3DFOG_LINEAR) text += "    float f = (fogParams.y - d) * fogParams.w;\n";
    if (key.fogMode == D3DFOG_EXP) text += "    float f = exp(-d * fogParams.z);\n";
    if (key.fogMode == D3DFOG_EXP2) text += "    float f = exp(-(d * fogParams.z) * (d * fogParams.z));\n";
    text += "    current.rgb = mix(fogColor.rgb, current.rgb, clamp(f, 0.0, 1.0));\n";
    return text;
}

// The test that keeps a pixel: its alpha as a byte against ALPHAREF.
std::string AlphaTest(std::uint8_t func) {
    const char* compare = nullptr;
    switch (func) {
        case D3DCMP_NEVER:
            return "    discard;\n";
        case D3DCMP_LESS:
            compare = "<";
            break;
        case D3DCMP_EQUAL:
            compare = "==";
            break;
        case D3DCMP_LESSEQUAL:
            compare = "<=";
            break;
        case D3DCMP_GREATER:
            compare = ">";
            break;
        case D3DCMP_NOTEQUAL:
            compare = "!=";
            break;
        case D3DCMP_GREATEREQUAL:
            compare = ">=";
            break;
        default:
            return "";
    }
    // Rounding to the nearest byte makes both sides whole numbers, so == and != compare exactly:
    // an alpha of 0.5 becomes floor(128.0) = 128.
    return "    float alphaByte = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n"
           "    if (!(alphaByte " +
           std::string(compare) + " alphaReference)) discard;\n";
}

}  // namespace

std::string FragmentSource(const ProgramKey& key) {
    std::string text = kFragmentHeader;
    const std::string shading = key.flatShading ? "flat " : "";
    text += shading + "in vec4 vDiffuse;\n" + shading + "in vec4 vSpecular;\n";
    if (key.stageCount > 0) text += "in vec4 vTexCoord[" + Num(key.stageCount) + "];\n";
    for (int s = 0; s < key.stageCount; ++s) text += Sampler(key.stages[s], s);
    text += "\nvoid main() {\n";
    text += "    vec4 diffuse = vDiffuse;\n    vec4 specular = vSpecular;\n";
    // The first stage finds the diffuse colour in CURRENT; with no stages that colour goes
    // straight on to the steps after them.
    text += "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n";
    for (int s = 0; s < key.stageCount; ++s) text += Stage(key.stages[s], s);
    // Specular is added before fog so that highlights fade with distance too. Both change rgb
    // alone, so the alpha test sees the alpha the stages left.
    if (key.specular) text += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    text += Fog(key);
    text += AlphaTest(key.alphaFunc);
    text += "    result = current;\n}\n";
    return text;
}

}  // namespace orv::platform::d3d9
