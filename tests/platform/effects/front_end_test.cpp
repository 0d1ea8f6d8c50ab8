// The .fx front end: what it reads of both dialects, the HLSL it hands on (effect syntax blanked,
// lines kept), and its refusals of malformed files with the place and reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/effects/compiled/compiled_effect.h"
#include "platform/effects/fx/effect_source.h"
#include "tests/platform/effects/effect_fixtures.h"

namespace orv::platform::effects::tests {
namespace {

// Returns the first match, or null if there is none. The pointer leads into e.parameters, so it
// holds only until that effect is parsed into again or changed.
const ParameterSource* ParameterNamed(const EffectSource& e, const std::string& name) {
    for (const ParameterSource& p : e.parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// Follows one text through ParseEffect and checks both results: the structured description of
// parameters and techniques, and the remaining HLSL that goes on to the shader compiler.
TEST(FrontEndTest, ReadsParametersAnnotationsTechniquesAndPasses) {
    EffectSource e;
    std::vector<std::string> messages;
    // GoogleTest evaluates the streamed text only on failure, so messages[0] is read only when the
    // parse was refused and should have left a message.
    ASSERT_TRUE(ParseEffect(kTwoTechniques, "two.fx", Dialect::kFx2, &e, &messages)) << messages[0];
    ASSERT_EQ(e.parameters.size(), 6u);
    const ParameterSource* matrix = ParameterNamed(e, "WorldViewProj");
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->semantic, "WORLDVIEWPROJECTION");
    EXPECT_EQ(matrix->parameterClass, ParameterClass::kMatrixRows);
    EXPECT_EQ(matrix->rows, 4u);
    EXPECT_EQ(matrix->columns, 4u);
    const ParameterSource* tint = ParameterNamed(e, "Tint");
    ASSERT_NE(tint, nullptr);
    // The size is asserted first, because the lines below index into the list.
    ASSERT_EQ(tint->annotations.size(), 3u);
    EXPECT_EQ(tint->annotations[0].name, "UIName");
    EXPECT_TRUE(tint->annotations[0].value.isText);
    EXPECT_EQ(tint->annotations[0].value.text, "Tint colour");
    // A value carries either text or numbers. The third annotation, UIMax, is a single float and
    // still comes as a list, of length one.
    EXPECT_EQ(tint->annotations[2].value.numbers, std::vector<float>({1.0f}));
    EXPECT_EQ(tint->initial.numbers, std::vector<float>({0, 1, 0, 1}));
    const ParameterSource* text = ParameterNamed(e, "Description");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->type, ParameterType::kString);
    EXPECT_EQ(text->initial.text, "two techniques");
    const ParameterSource* texture = ParameterNamed(e, "DiffuseMap");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->type, ParameterType::kTexture);
    EXPECT_EQ(texture->annotations[0].value.text, "grass.png");
    const ParameterSource* sampler = ParameterNamed(e, "DiffuseSampler");
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(sampler->type, ParameterType::kSampler2D);
    // The four are Texture, MinFilter, MagFilter and AddressU, in the order written. The value of
    // the Texture state comes without its angle brackets.
    ASSERT_EQ(sampler->states.size(), 4u);
    EXPECT_EQ(sampler->states[0].name, "Texture");
    EXPECT_EQ(sampler->states[0].value, "DiffuseMap");

    ASSERT_EQ(e.techniques.size(), 2u);
    EXPECT_EQ(e.techniques[0].name, "Tinted");
    EXPECT_EQ(e.techniques[0].annotations[1].name, "Order");
    const PassSource& flat = e.techniques[0].passes.at(0);
    EXPECT_EQ(flat.name, "Flat");
    EXPECT_EQ(flat.annotations.at(0).name, "Weight");
    // The pass assigns four things, but only ZEnable and CullMode count as states; the two shader
    // assignments go to vertexShader and pixelShader with their profile and entry point.
    ASSERT_EQ(flat.states.size(), 2u);
    EXPECT_EQ(flat.states[1].name, "CullMode");
    EXPECT_EQ(flat.states[1].value, "None");
    EXPECT_EQ(flat.vertexShader.profile, "vs_2_0");
    EXPECT_EQ(flat.vertexShader.entry, "VSMain");
    EXPECT_EQ(flat.pixelShader.entry, "PSTint");

    // The HLSL keeps the functions and plain parameters on their lines; the effect syntax is gone.
    EXPECT_EQ(std::count(e.hlsl.begin(), e.hlsl.end(), '\n'),
              std::count(kTwoTechniques, kTwoTechniques + std::strlen(kTwoTechniques), '\n'));
    EXPECT_NE(e.hlsl.find("float4 PSTint"), std::string::npos);
    EXPECT_EQ(e.hlsl.find("technique Tinted"), std::string::npos);
    EXPECT_EQ(e.hlsl.find("pass Flat"), std::string::npos);
    EXPECT_EQ(e.hlsl.find("UIName"), std::string::npos);
    EXPECT_EQ(e.hlsl.find("sampler_state"), std::string::npos);
    EXPECT_EQ(e.hlsl.find("two techniques"), std::string::npos);
    // Only the sampler's state block is blanked; the declaration has to stay, since HLSL functions
    // may read the sampler by name.
    EXPECT_NE(e.hlsl.find("sampler2D DiffuseSampler"), std::string::npos);
}

TEST(FrontEndTest, ReadsTheFx5DialectWithGroupsAndCalls) {
    EffectSource e;
    std::vector<std::string> messages;
    ASSERT_TRUE(ParseEffect(kGroupsFx5, "groups.fx", Dialect::kFx5, &e, &messages)) << messages[0];
    ASSERT_EQ(e.groups.size(), 1u);
    EXPECT_EQ(e.groups[0].name, "Main");
    // A group holds indices into e.techniques, and each technique holds the index of its group in
    // return, so the two lists must stay in step.
    EXPECT_EQ(e.groups[0].techniques, std::vector<std::size_t>({0, 1}));
    ASSERT_EQ(e.techniques.size(), 2u);
    EXPECT_EQ(e.techniques[1].group, 0);
    const PassSource& pass = e.techniques[0].passes.at(0);
    EXPECT_EQ(pass.vertexShader.profile, "vs_5_0");
    EXPECT_EQ(pass.pixelShader.entry, "PS");
    // SetBlendState becomes a state without the "Set" in its name, while SetGeometryShader(NULL)
    // adds none.
    ASSERT_EQ(pass.states.size(), 1u);
    EXPECT_EQ(pass.states[0].name, "BlendState");
    const ParameterSource* tint = ParameterNamed(e, "Tint");
    ASSERT_NE(tint, nullptr);
    // The parameter is listed with the others and remembers the cbuffer it was declared in. Its
    // float4(...) initial value is reduced to the four plain numbers.
    EXPECT_EQ(tint->constantBuffer, "PerFrame");
    EXPECT_EQ(tint->initial.numbers, std::vector<float>({1, 1, 1, 1}));
    // The same file is not an fx_2_0 effect.
    EXPECT_FALSE(ParseEffect(kGroupsFx5, "groups.fx", Dialect::kFx2, &e, &messages));
}

// Structures: their members (nested structures too) with the shapes parameters of their types
// have, the packed sizes, where each member's numbers sit, and their number types.
TEST(FrontEndTest, ReadsStructureVariables) {
    // Covers in one text a nested structure, an array of structures, two members sharing one
    // declaration and a row_major matrix.
    const char* const kText = R"(struct Inner { float2 uv; bool on; };
struct Outer { int kind; float3 at, to; Inner inner[2]; row_major float4x4 m; };
cbuffer B { Outer items[3] : ITEMS; };
technique11 T { pass P { } })";
    EffectSource e;
    std::vector<std::string> messages;
    ASSERT_TRUE(ParseEffect(kText, "s.fx", Dialect::kFx5, &e, &messages)) << messages[0];
    const ParameterSource* items = ParameterNamed(e, "items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->parameterClass, ParameterClass::kStruct);
    EXPECT_EQ(items->elements, 3u);
    EXPECT_EQ(items->semantic, "ITEMS");
    // Five and not four, because "float3 at, to" declares two members: kind, at, to, inner and m.
    ASSERT_EQ(items->members.size(), 5u);
    EXPECT_EQ(items->members[2].name, "to");
    EXPECT_EQ(items->members[2].columns, 3u);
    const ParameterSource& inner = items->members[3];
    EXPECT_EQ(inner.elements, 2u);
    ASSERT_EQ(inner.members.size(), 2u);
    // A float2 takes 8 bytes and a bool 4, so one Inner is 12. Packed sizes have no padding to
    // 16-byte registers, unlike the layout of a constant buffer.
    EXPECT_EQ(PackedSize(inner), 2u * 12u);
    // kind 4, at 12, to 12, inner 24, m 64: 116 bytes an element.
    EXPECT_EQ(PackedSize(*items), 3u * 116u);
    // Offsets count from the start of one element: 4 + 12 + 12 = 28 for inner, and 28 + 24 = 52
    // for m.
    EXPECT_EQ(MemberOffset(*items, 3), 28u);
    EXPECT_EQ(MemberOffset(*items, 4), 52u);
    // Pairs the index of a four-byte number, counted through the whole packed array, with the type
    // expected there.
    struct Number {
        std::size_t number;
        ParameterType type;
    };
    // In the first element kind is number 0, at and to are 1 to 6, the two inner structures are 7
    // to 12 with their bools at 9 and 12, and m is 13 to 28. Number 29 is kind again, in the
    // second element, since 116 / 4 = 29.
    for (const Number& n :
         {Number{0, ParameterType::kInt}, Number{1, ParameterType::kFloat}, Number{9, ParameterType::kBool},
          Number{12, ParameterType::kBool}, Number{13, ParameterType::kFloat}, Number{29, ParameterType::kInt}}) {
        EXPECT_EQ(NumberType(*items, n.number), n.type) << n.number;
    }
}

TEST(FrontEndTest, CompilesBothDialectsWithReflection) {
    struct Case {
        const char* text;
        Dialect dialect;
        // Compared with the outer size of effect.passes, which has one list of passes per
        // technique, so the value is in fact the number of techniques.
        std::size_t passes;
    };
    for (const Case& c : {Case{kTwoTechniques, Dialect::kFx2, 2}, Case{kGroupsFx5, Dialect::kFx5, 2}}) {
        CompiledEffect effect;
        std::vector<std::string> messages;
        CompileOptions options;
        options.dialect = c.dialect;
        ASSERT_TRUE(CompileEffect(c.text, options, &effect, &messages)) << (messages.empty() ? "" : messages[0]);
        ASSERT_EQ(effect.passes.size(), c.passes);
        ASSERT_FALSE(effect.buffers.empty());
        // Every numeric parameter has a place in a constant buffer.
        for (std::size_t i = 0; i < effect.source.parameters.size(); ++i) {
            // Parameters without packed numbers, such as textures, have a size of 0 and need no
            // place in a buffer. For the others a negative buffer index would mean that no place
            // was found.
            if (PackedSize(effect.source.parameters[i]) == 0) continue;
            EXPECT_GE(effect.places[i].buffer, 0) << effect.source.parameters[i].name;
        }
        // The first index is the technique and the second the pass within it.
        const CompiledPass& first = effect.passes[0][0];
        EXPECT_NE(first.vertex.glsl.find("#version 450"), std::string::npos);
        ASSERT_FALSE(first.vertex.inputs.empty());
        EXPECT_EQ(first.vertex.inputs[0].semantic, "POSITION");
    }
}

// With the pixel stage's buffers apart, the pixel stage's block has a binding and a name of its
// own, and each stage's reflection lists the bytes its code reads: the transform for the vertex
// stage, the tint and brightness for the pixel stage, so that changing one leaves the other's copy
// alone. Without the option both stages share one binding.
TEST(FrontEndTest, ReflectsTheBytesEachStageReadsAndBindsThePixelStagesBuffersApart) {
    // Compiles the same effect with the option off and then on, so the checks that depend on apart
    // state both outcomes. The trace names the turn in any failure message.
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "apart" : "shared");
        CompiledEffect effect;
        std::vector<std::string> messages;
        CompileOptions options;
        options.pixelBuffersApart = apart;
        ASSERT_TRUE(CompileEffect(kTwoTechniques, options, &effect, &messages)) << messages[0];
        const CompiledPass& pass = effect.passes[0][0];
        ASSERT_EQ(pass.vertex.buffers.size(), 1u);
        ASSERT_EQ(pass.pixel.buffers.size(), 1u);
        const ConstantBufferLayout& vertex = pass.vertex.buffers[0];
        const ConstantBufferLayout& pixel = pass.pixel.buffers[0];
        EXPECT_EQ(vertex.binding, 0);
        EXPECT_EQ(pixel.binding, apart ? 1 : 0);
        // Compares two truth values: the names must differ when the buffers are apart and must be
        // the same when they are shared.
        EXPECT_EQ(pixel.glslName != vertex.glslName, apart);
        // A missing name records a failure, and the 0 returned after it only lets the loop go on.
        // It is written 0u because both returns of the lambda must have the same type.
        auto offsetOf = [&](const ConstantBufferLayout& layout, const char* name) {
            for (const BufferMember& m : layout.members) {
                if (m.name == name) return m.offset;
            }
            ADD_FAILURE() << name;
            return 0u;
        };
        // Ranges include their start and exclude their end: one at offset 64 with size 16 covers
        // 64 to 79. Only the first byte of a parameter is looked up.
        auto reads = [](const ConstantBufferLayout& layout, std::uint32_t offset) {
            return std::any_of(layout.reads.begin(), layout.reads.end(),
                               [&](const ByteRange& r) { return offset >= r.offset && offset < r.offset + r.size; });
        };
        // Each name is looked up in both layouts, so a stage must list all three members even if
        // its code does not read them. Exactly one stage is expected to read each: the vertex
        // stage the matrix, the pixel stage the other two.
        for (const char* name : {"WorldViewProj", "Tint", "Brightness"}) {
            const bool matrix = std::strcmp(name, "WorldViewProj") == 0;
            EXPECT_EQ(reads(vertex, offsetOf(vertex, name)), matrix) << name;
            EXPECT_EQ(reads(pixel, offsetOf(pixel, name)), !matrix) << name;
        }
    }
}

TEST(FrontEndTest, RefusesMalformedFilesWithThePlaceAndReason) {
    struct Case {
        const char* name;
        const char* text;
        Dialect dialect;
        // Matched as a part of the first message, so a row may give the full place and reason or
        // just the words that matter.
        const char* expected;
    };
    // Places are line and column, both counted from 1: in "float a $;" the '$' is the ninth
    // character, hence (1,9). For an unclosed comment, string or brace the place is where it was
    // opened, not where the file ran out.
    const Case cases[] = {
        {"missing semicolon", "technique T { pass P { ZEnable = false } }", Dialect::kFx2,
         "m.fx(1,40): error X3000: syntax error: unexpected token '}'"},
        {"unterminated comment", "float4 a;\n/* open", Dialect::kFx2, "m.fx(2,1): error X3000: unterminated comment"},
        {"unterminated string", "string s = \"open;\n", Dialect::kFx2, "m.fx(1,12): error X3000: unterminated string"},
        {"no technique", "float4 a;", Dialect::kFx2, "m.fx(1,1): error X3000: the effect has no technique"},
        {"end of file in a pass", "technique T { pass P {", Dialect::kFx2, "unexpected end of file"},
        {"annotation of the wrong kind", "float a < float N = \"x\"; >;\ntechnique T { pass P { } }", Dialect::kFx2,
         "m.fx(1,11): error X3000: annotation 'N' has a value of the wrong kind for its type"},
        {"annotation of an object type", "float a < texture N = 1; >;", Dialect::kFx2,
         "annotation type 'texture' is not"},
        {"group in fx_2_0", "group G { }", Dialect::kFx2, "m.fx(1,1): error X3000: groups need the fx_5_0 profile"},
        {"technique11 in fx_2_0", "technique11 T { }", Dialect::kFx2, "'technique11' needs the fx_5_0 profile"},
        {"entry arguments", "technique T { pass P { VertexShader = compile vs_2_0 VS(1); } }", Dialect::kFx2,
         "arguments of a compiled entry point are not supported"},
        {"compile without profile", "technique T { pass P { VertexShader = VS; } }", Dialect::kFx2,
         "a shader state takes 'compile <profile> <entry>()' or NULL"},
        {"unknown pass call", "technique11 T { pass P { SetEverything(1); } }", Dialect::kFx5,
         "unknown pass call 'SetEverything'"},
        {"geometry shader", "technique11 T { pass P { SetGeometryShader(CompileShader(gs_5_0, GS())); } }",
         Dialect::kFx5, "only vertex, hull, domain and pixel shaders are supported"},
        {"unclosed brace", "float4 f() { return 1;\ntechnique T { pass P { } }", Dialect::kFx2,
         "m.fx(1,12): error X3000: '{' is never closed"},
        {"array size not a number", "float a[N];\ntechnique T { pass P { } }", Dialect::kFx2,
         "an array size must be a number"},
        {"stray character", "float a $;", Dialect::kFx2, "m.fx(1,9): error X3000: unexpected character '$'"},
        {"member of an unknown type", "struct S { int a; Light l; };", Dialect::kFx5,
         "m.fx(1,25): error X3000: member 'l' has an unknown type 'Light'"},
        {"member that is an object", "struct S { Texture2D t; };", Dialect::kFx5,
         "member 't' of a structure cannot be an object"},
        {"variable declared with its structure", "struct S { int a; } s;", Dialect::kFx5, "unexpected token 's'"},
        {"structure without members", "struct S { };", Dialect::kFx5, "structure 'S' has no members"},
        // 65536 x 65536 elements once wrapped to 0 in 32 bits and read as a single value.
        {"array of arrays too large", "float a[65536][65536];", Dialect::kFx5, "array size out of range"},
    };
    for (const Case& c : cases) {
        EffectSource e;
        std::vector<std::string> messages;
        EXPECT_FALSE(ParseEffect(c.text, "m.fx", c.dialect, &e, &messages)) << c.name;
        ASSERT_FALSE(messages.empty()) << c.name;
        EXPECT_NE(messages[0].find(c.expected), std::string::npos) << c.name << ": " << messages[0];
        // A refused parse must leave the output empty, so a caller cannot take parameters from the
        // part read before the error.
        EXPECT_TRUE(e.techniques.empty() && e.parameters.empty()) << c.name << ": nothing half-read is kept";
    }
    EffectSource e;
    std::vector<std::string> messages;
    EXPECT_FALSE(ParseEffect(std::string_view("float a;\n\0", 10), "m.fx", Dialect::kFx2, &e, &messages));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "m.fx(2,1): error X3000: the file holds a zero byte");
}

TEST(FrontEndTest, ReportsCompileErrorsWithTheFileAndLine) {
    CompiledEffect effect;
    std::vector<std::string> messages;
    CompileOptions options;
    // The name appears only in messages, since the text itself is passed in memory.
    options.fileName = "broken.fx";
    EXPECT_FALSE(CompileEffect(kUndeclaredName, options, &effect, &messages));
    ASSERT_FALSE(messages.empty());
    // The message must begin with the file name and line, and the check after it wants the
    // undeclared name in the text, so the reader can find the cause.
    EXPECT_EQ(messages[0].rfind("broken.fx(6): error: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("Missing"), std::string::npos) << messages[0];

    // A pixel profile on a vertex shader is refused before compiling.
    messages.clear();
    const char* wrongProfile =
        "float4 V() : POSITION { return 0; }\ntechnique T { pass P { VertexShader = compile ps_2_0 V(); } }";
    EXPECT_FALSE(CompileEffect(wrongProfile, options, &effect, &messages));
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages[0].find("broken.fx(2): error X3000: profile 'ps_2_0' does not fit a vertex shader"),
              std::string::npos)
        << messages[0];
}

}  // namespace
}  // namespace orv::platform::effects::tests
