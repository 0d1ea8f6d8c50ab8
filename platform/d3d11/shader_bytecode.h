#pragma once
// Shader bytecode of the Direct3D 11-shaped device: what CreateVertexShader, CreateHullShader,
// CreateDomainShader, CreatePixelShader and CreateInputLayout accept (a hull shader's GLSL is a
// tessellation control shader, a domain shader's a tessellation evaluation shader). The OpenGL
// core underneath runs GLSL 4.50, so a compiled shader is a small self-describing blob of our own:
// the stage, the GLSL source, the vertex input signature (semantic name and index to attribute
// location and format) and the binding slots of its constant buffers and textures. The effect
// compiler writes these; the device reads them.
//
// Layout (little-endian, no padding):
//   bytes 0-3   magic "OSB1"
//   u32         total size of the blob in bytes (the reader refuses any other length)
//   u32         stage (ShaderStage)
//   string      GLSL source (u32 byte count, then the bytes; no NUL inside)
//   u32 n, n x  input element: string semantic name, u32 semantic index, u32 location, u32 format
//   u32 n, n x  constant buffer: string GLSL block name, u32 slot, u32 byte size
//   u32 n, n x  texture: string GLSL sampler name, u32 texture slot, u32 sampler slot, u32 dimension
// A string is a u32 byte count then the bytes. Names are identifiers of 1 to 255 characters
// (a letter or '_', then letters, digits and '_').
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform::d3d11 {

inline constexpr char kShaderBytecodeMagic[4] = {'O', 'S', 'B', '1'};

enum class ShaderStage : std::uint32_t { Vertex = 0, Pixel = 1, Geometry = 2, Hull = 3, Domain = 4, Compute = 5 };

// Limits the reader holds a blob to; they are Direct3D 11's own slot counts.
inline constexpr std::uint32_t kMaxShaderInputs = 32;           // vertex input slots
inline constexpr std::uint32_t kMaxConstantBufferSlots = 14;    // b0 to b13
inline constexpr std::uint32_t kMaxTextureSlots = 128;          // t0 to t127
inline constexpr std::uint32_t kMaxSamplerSlots = 16;           // s0 to s15
inline constexpr std::size_t kMaxShaderSourceBytes = 1u << 22;  // 4 MiB of GLSL
inline constexpr std::size_t kMaxShaderNameBytes = 255;

// One element of a vertex shader's input signature: the semantic the input layout matches, the
// GLSL attribute location it feeds, and its DXGI format number (R32G32B32A32_FLOAT is 2, ...).
struct ShaderInputElement {
    std::string semanticName;
    std::uint32_t semanticIndex = 0;
    std::uint32_t location = 0;
    std::uint32_t format = 0;
};

// A constant buffer: the GLSL uniform block it became and the slot (register b#) it reads.
struct ShaderConstantBuffer {
    std::string blockName;
    std::uint32_t slot = 0;
    std::uint32_t byteSize = 0;
};

// A texture read through a sampler. GLSL combines the two into one sampler uniform; Direct3D 11
// binds them apart, so each combination records both slots (registers t# and s#).
enum class TextureDimension : std::uint32_t { Texture1D = 1, Texture2D = 2, Texture3D = 3, TextureCube = 4 };
struct ShaderTextureBinding {
    std::string samplerName;
    std::uint32_t textureSlot = 0;
    std::uint32_t samplerSlot = 0;
    TextureDimension dimension = TextureDimension::Texture2D;
};

struct ShaderBytecode {
    ShaderStage stage = ShaderStage::Vertex;
    std::string glslSource;
    std::vector<ShaderInputElement> inputs;
    std::vector<ShaderConstantBuffer> constantBuffers;
    std::vector<ShaderTextureBinding> textures;
};

// The blob of `shader`. Empty (and the reason in *error when given) when the shader breaks the
// limits the reader holds, so that nothing written is refused on reading.
std::vector<std::uint8_t> WriteShaderBytecode(const ShaderBytecode& shader, std::string* error = nullptr);

// Reads a blob from outside bytes. False with the reason in *error for anything malformed: a wrong
// magic or size, a stage, slot, dimension or count out of range, a string running past the end, a
// name that is empty, too long or not an identifier, a NUL in the source, bytes left over, two
// inputs at one location or with one semantic and index, two constant buffers at one slot or name,
// two textures with one sampler name or one pair of texture and sampler slots, or an input
// signature on a shader that is not a vertex shader.
bool ReadShaderBytecode(const void* bytes, std::size_t size, ShaderBytecode* shader, std::string* error);

// Whether the bytes start like a blob (the magic), for callers that accept other forms too.
bool LooksLikeShaderBytecode(const void* bytes, std::size_t size);

}  // namespace orv::platform::d3d11
