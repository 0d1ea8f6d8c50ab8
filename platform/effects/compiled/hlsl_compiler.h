#pragma once
// The HLSL functions of an effect, one entry point at a time: glslang's HLSL front end makes SPIR-V
// of the entry, and SPIRV-Cross turns it into GLSL 4.50 core and reflects it (the constant buffers
// with each member's offset and shape, the samplers, the stage inputs and outputs by semantic).
// Stage interfaces are joined by semantic: a StageLinks shared by the stages of one pass gives every
// varying semantic one location, every sampler one texture unit and every constant buffer one
// binding, so the GLSL of a vertex and a pixel entry (with a hull and a domain entry between them,
// which become tessellation control and evaluation shaders) link into one program.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::effects {

enum class ShaderStage { kVertex, kPixel, kHull, kDomain };

// The uniform of a D3D9 vertex stage that takes the target's half-pixel shift.
inline constexpr const char* kHalfPixelUniform = "orvHalfPixel";

// The scalar kind of a reflected variable.
enum class ScalarKind { kBool, kInt, kUInt, kFloat, kOther };

// One member of a constant buffer, as the shader reads it.
struct BufferMember {
    std::string name;
    std::uint32_t offset = 0;  // bytes from the buffer's start
    std::uint32_t size = 0;    // bytes the member spans (arrays: up to the last element's end)
    ScalarKind kind = ScalarKind::kFloat;
    std::uint32_t rows = 1;  // as the HLSL source declares them (float4x3: 4 rows, 3 columns)
    std::uint32_t columns = 1;
    std::uint32_t elements = 0;      // 0: not an array
    std::uint32_t arrayStride = 0;   // bytes between elements
    std::uint32_t matrixStride = 0;  // bytes between the registers of a matrix
    bool rowRegisters = false;       // true: each register holds a row of the HLSL matrix; false: a column
    // A structure's members, their offsets from the start of one element.
    std::vector<BufferMember> fields;
};

// A span of bytes of a constant buffer.
struct ByteRange {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct ConstantBufferLayout {
    std::string name;      // "$Globals" for the parameters outside any cbuffer
    std::string glslName;  // the uniform block's name in the GLSL
    std::uint32_t size = 0;
    std::vector<BufferMember> members;
    int binding = -1;              // the block's binding in the stage's GLSL
    std::vector<ByteRange> reads;  // the bytes the stage's code reads, in offset order
};

// A stage input or output that is not a built-in, by HLSL semantic ("TEXCOORD", 2).
struct SignatureElement {
    std::string semantic;  // upper case, without the index
    std::uint32_t index = 0;
    std::uint32_t components = 4;
    int location = -1;
};

// The texture and sampler state variables (and their elements, for arrays) that one combined
// sampler of a stage reads.
struct SamplerSource {
    std::string texture;
    std::string sampler;
    std::uint32_t textureElement = 0;
    std::uint32_t samplerElement = 0;
};

// What one stage's compilation gives.
struct StageShader {
    std::string glsl;
    std::vector<std::uint32_t> spirv;
    std::vector<ConstantBufferLayout> buffers;
    std::vector<SignatureElement> inputs;
    std::vector<SignatureElement> outputs;
    std::vector<std::string> samplers;  // texture-reading samplers in unit order of StageLinks
    // For each sampler, the texture and the sampler state it combines (newer dialect); both empty
    // for a D3D9 sampler, which is its own texture's reader.
    std::vector<SamplerSource> samplerSources;
};

// Locations, units and bindings shared by the stages of one program.
struct StageLinks {
    // The attribute location of a vertex input semantic; -1 when the device has none for it.
    std::function<int(const std::string& semantic, std::uint32_t index)> vertexInputLocation;
    std::map<std::string, int> varyings;        // "TEXCOORD0" -> location
    std::map<std::string, int> samplerUnits;    // sampler (or texture_sampler pair) -> texture unit
    std::map<std::string, int> bufferBindings;  // constant buffer name -> binding
    // When set, the pixel stage's constant buffers take bindings of their own (pixelBufferBindings)
    // and blocks named apart from the other stages' ones, so that the pixel stage reads its own
    // copy of each buffer: a value only the other stages read (a per-draw matrix) can then change
    // without the pixel stage's constants changing.
    bool pixelBuffersApart = false;
    std::map<std::string, int> pixelBufferBindings;
    // The hull entry's partitioning and output winding (SPIR-V execution modes), which the OpenGL
    // core reads from the tessellation evaluation shader: the domain entry takes them over, so
    // the hull entry is compiled first.
    std::vector<std::uint32_t> tessellationModes;
    // The unit of a sampler name, handed out in order of first use; the owner may fill it before.
    int UnitOf(const std::string& sampler);
};

struct StageRequest {
    std::string_view source;  // the effect's HLSL, effect syntax blanked out (lines kept)
    std::string fileName;     // for messages
    std::string entry;
    ShaderStage stage = ShaderStage::kVertex;
    bool dx9 = true;       // D3D9 HLSL: sampler2D, tex2D, COLOR and POSITION semantics
    std::string preamble;  // text compiled before the source ("#define" lines), not counted in lines
};

// Compiles one entry point. On failure false, with the compiler's messages in *messages as
// "file(line): error: text" lines.
bool CompileStage(const StageRequest& request, StageLinks& links, StageShader* shader,
                  std::vector<std::string>* messages);

}  // namespace orv::platform::effects
