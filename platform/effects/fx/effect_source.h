#pragma once
// What the .fx front end reads from an effect file: its parameters (type, semantic, annotations,
// default value, sampler states), its techniques, passes and groups with their state assignments
// and shader statements, and the remaining HLSL with the effect syntax blanked out (every line kept
// where it was, so the HLSL compiler's line numbers are the file's).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::effects {

enum class Dialect { kFx2, kFx5 };  // fx_2_0 (Direct3D 9) and fx_5_0 (Direct3D 11)

// The platform's effect parameter classes and types (D3DXPARAMETER_CLASS, D3DXPARAMETER_TYPE).
enum class ParameterClass : std::uint32_t { kScalar, kVector, kMatrixRows, kMatrixColumns, kObject, kStruct };
enum class ParameterType : std::uint32_t {
    kVoid,
    kBool,
    kInt,
    kFloat,
    kString,
    kTexture,
    kTexture1D,
    kTexture2D,
    kTexture3D,
    kTextureCube,
    kSampler,
    kSampler1D,
    kSampler2D,
    kSampler3D,
    kSamplerCube,
    kPixelShader,
    kVertexShader,
    kPixelFragment,
    kVertexFragment,
    kUnsupported,
};

// A value written in the file: numbers (bools and ints as numbers too) or one text.
struct Value {
    std::vector<float> numbers;
    std::string text;
    bool isText = false;
};

struct Annotation {
    std::string name;
    std::string typeName;
    ParameterClass parameterClass = ParameterClass::kScalar;
    ParameterType type = ParameterType::kVoid;
    std::uint32_t rows = 1;
    std::uint32_t columns = 1;
    Value value;
};

// "MinFilter = Linear;", "Texture = <DiffuseMap>;", "ZEnable[0] = true;" and the fx_5_0 calls
// ("SetBlendState(...)" is "BlendState" with the call's arguments as its value).
struct StateAssignment {
    std::string name;
    std::uint32_t index = 0;
    std::string value;  // the value's text, references without their brackets
    int line = 0;
};

// "VertexShader = compile vs_2_0 VSMain();" or "SetPixelShader(CompileShader(ps_5_0, PSMain()));";
// `none` for "= NULL" or "SetPixelShader(NULL)".
struct ShaderStatement {
    std::string profile;
    std::string entry;
    bool present = false;
    int line = 0;
};

struct PassSource {
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<StateAssignment> states;
    ShaderStatement vertexShader;
    ShaderStatement hullShader;    // fx_5_0 only
    ShaderStatement domainShader;  // fx_5_0 only
    ShaderStatement pixelShader;
};

struct TechniqueSource {
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<PassSource> passes;
    int group = -1;  // index into EffectSource::groups; -1 outside any group
};

struct GroupSource {
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<std::size_t> techniques;
};

struct ParameterSource {
    std::string name;
    std::string semantic;
    std::string typeName;
    ParameterClass parameterClass = ParameterClass::kScalar;
    ParameterType type = ParameterType::kFloat;
    std::uint32_t rows = 1;
    std::uint32_t columns = 1;
    std::uint32_t elements = 0;  // 0: not an array
    std::vector<Annotation> annotations;
    Value initial;                            // the "= ..." value, when there is one
    std::vector<StateAssignment> states;      // sampler_state and state-object blocks
    std::string constantBuffer = "$Globals";  // the cbuffer that holds it (fx_5_0)
    bool shared = false;
    int line = 0;
    // The members of a structure type, in declaration order (class kStruct); each has the shape a
    // parameter of its type would have.
    std::vector<ParameterSource> members;
};

struct EffectSource {
    Dialect dialect = Dialect::kFx2;
    std::vector<ParameterSource> parameters;
    std::vector<TechniqueSource> techniques;
    std::vector<GroupSource> groups;
    std::string hlsl;
};

// Reads an effect file. False when it is malformed, with messages "file(line,column): error X3000:
// text" in *messages; the first message names the first fault.
bool ParseEffect(std::string_view text, const std::string& fileName, Dialect dialect, EffectSource* effect,
                 std::vector<std::string>* messages);

// The class, type, rows and columns of a type name ("float4x3", "texture2D", "sampler_state"...);
// false for names that are not effect types (structures, unknown names).
bool DescribeType(const std::string& typeName, ParameterClass* parameterClass, ParameterType* type, std::uint32_t* rows,
                  std::uint32_t* columns);

}  // namespace orv::platform::effects
