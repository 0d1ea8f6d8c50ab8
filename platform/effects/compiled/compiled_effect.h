#pragma once
// One compiled effect, shared by its views: what the front end read, each pass's stages as GLSL
// with reflection, the constant buffers the stages read (joined by name), where each parameter's
// value lives in them, and each parameter's starting value. Values are kept per parameter in the
// packed form the effect interfaces use (elements, then rows, then columns, 4 bytes each: floats for
// float parameters, 32-bit integers for int and bool ones) and scattered into the constant buffers'
// layout when a pass is applied.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/effects/compiled/hlsl_compiler.h"
#include "platform/effects/fx/effect_source.h"

namespace orv::platform::effects {

struct CompiledPass {
    StageShader vertex;
    StageShader hull;
    StageShader domain;
    StageShader pixel;
    bool hasVertex = false;
    bool hasHull = false;
    bool hasDomain = false;
    bool hasPixel = false;
    StageLinks links;  // sampler units and buffer bindings of this pass's program
};

// Where a parameter is read by the shaders; buffer -1 when no shader reads it.
struct ParameterPlace {
    int buffer = -1;
    BufferMember member;
};

struct CompiledEffect {
    std::string fileName;
    EffectSource source;
    std::vector<std::vector<CompiledPass>> passes;  // [technique][pass]
    std::vector<ConstantBufferLayout> buffers;
    std::vector<ParameterPlace> places;             // one per parameter
    std::vector<std::vector<std::uint8_t>> values;  // starting values, packed, one per numeric parameter
};

struct CompileOptions {
    std::string fileName = "effect.fx";
    Dialect dialect = Dialect::kFx2;
    std::string preamble;  // "#define" lines for the HLSL compiler
    // The attribute location of a vertex input semantic for the device that draws (-1: none).
    std::function<int(const std::string& semantic, std::uint32_t index)> vertexInputLocation;
    // The pixel stage reads constant buffers bound apart from the other stages' (StageLinks).
    bool pixelBuffersApart = false;
};

// Reads the effect and compiles every pass. False with the messages (errors first, then
// warnings) when the front end or a shader fails; warnings of a compiled effect are in *messages too.
bool CompileEffect(std::string_view text, const CompileOptions& options, CompiledEffect* effect,
                   std::vector<std::string>* messages);

// The packed size of a numeric parameter's value in bytes (0 for objects). A structure packs its
// members one after the other without gaps, element after element.
std::uint32_t PackedSize(const ParameterSource& parameter);
// The byte offset of a structure's member within one packed element.
std::uint32_t MemberOffset(const ParameterSource& structure, std::size_t member);
// The type of number `number` of a packed value (a structure's numbers have their members' types).
ParameterType NumberType(const ParameterSource& parameter, std::size_t number);

// Writes the packed value into a constant buffer's bytes at its place.
void ScatterValue(const ParameterSource& parameter, const BufferMember& member, const std::uint8_t* packed,
                  std::uint8_t* buffer, std::size_t bufferSize);

}  // namespace orv::platform::effects
