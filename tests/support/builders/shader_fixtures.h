#pragma once
// Small shaders in the Direct3D 11-shaped device's bytecode: a vertex shader passing a position
// and a colour through, optionally scaled by a constant buffer, and a pixel shader writing the
// colour, optionally times a texture. Used by the device tests and as fuzz seeds.
#include "platform/d3d11/shader_bytecode.h"

namespace orv::test {

// Inputs POSITION (float3, location 0) and COLOR (float4, location 1); with `scaled`, the position
// is multiplied by `scale.xy` of the constant buffer at slot 0.
inline platform::d3d11::ShaderBytecode ColourVertexShader(bool scaled = false) {
    platform::d3d11::ShaderBytecode shader;
    shader.stage = platform::d3d11::ShaderStage::Vertex;
    shader.glslSource = std::string(
                            "#version 450 core\n"
                            "layout(location = 0) in vec3 in_POSITION0;\n"
                            "layout(location = 1) in vec4 in_COLOR0;\n"
                            "layout(location = 0) out vec4 v_colour;\n"
                            "layout(location = 1) out vec2 v_uv;\n") +
                        (scaled ? "layout(std140, binding = 0) uniform Scale { vec4 scale; };\n" : "") +
                        "void main() {\n"
                        "    vec2 p = in_POSITION0.xy;\n" +
                        (scaled ? "    p *= scale.xy;\n" : "") +
                        "    gl_Position = vec4(p, in_POSITION0.z, 1.0);\n"
                        "    v_colour = in_COLOR0;\n"
                        "    v_uv = in_POSITION0.xy * 0.5 + 0.5;\n"
                        "}\n";
    shader.inputs = {{"POSITION", 0, 0, 6 /* R32G32B32_FLOAT */}, {"COLOR", 0, 1, 2 /* R32G32B32A32_FLOAT */}};
    if (scaled) shader.constantBuffers = {{"Scale", 0, 16}};
    return shader;
}

// Writes the interpolated colour; with `textured`, times the texture at t0 through the sampler at s0.
inline platform::d3d11::ShaderBytecode ColourPixelShader(bool textured = false) {
    platform::d3d11::ShaderBytecode shader;
    shader.stage = platform::d3d11::ShaderStage::Pixel;
    shader.glslSource = std::string(
                            "#version 450 core\n"
                            "layout(location = 0) in vec4 v_colour;\n"
                            "layout(location = 1) in vec2 v_uv;\n"
                            "layout(location = 0) out vec4 o_colour;\n") +
                        (textured ? "uniform sampler2D SPIRV_Cross_CombinedtexSampler;\n" : "") + "void main() {\n" +
                        (textured ? "    o_colour = v_colour * texture(SPIRV_Cross_CombinedtexSampler, v_uv);\n"
                                  : "    o_colour = v_colour;\n") +
                        "}\n";
    if (textured)
        shader.textures = {{"SPIRV_Cross_CombinedtexSampler", 0, 0, platform::d3d11::TextureDimension::Texture2D}};
    return shader;
}

}  // namespace orv::test
