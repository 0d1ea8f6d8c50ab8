// Effect files: the .fx front end on any bytes.
//
// Input: one byte choosing the dialect (bit 0: fx_5_0), then the file's bytes.
// With bit 1 set the bytes are compiled effect data instead: the reader either refuses them or
// reads parts that write back to exactly the same bytes.
//
// The front end either reads the file or refuses it with exactly one message that names the file
// and a place inside it, keeping nothing half-read. What it reads keeps the file's lines: the HLSL
// it hands on is as long as the file, with the same line ends at the same places, and differs
// from it only where effect syntax was blanked (to spaces). Every technique it read has its passes,
// every grouped technique names its group, and every group's techniques are there. Structure
// members are never objects, and no array passes 65536 elements.
//
// The engine's readers then run on what the front end read, as effect loading runs them: every
// parameter's annotations through the global script, render-target and light readers, and every
// technique's and pass's Script annotation through the script parser, with the effect's
// parameters, render targets and pass names as its context. Scripts always end in their end node,
// positions stay inside their lists, a loop end points at a loop node before it, and a light read
// is a light from 0 to 15.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "pipeline/effects/binding/effect_annotations.h"
#include "pipeline/effects/script/effect_script.h"
#include "platform/effects/compiled/effect_data.h"
#include "platform/effects/d3d11/pass_states11.h"
#include "platform/effects/fx/effect_includes.h"
#include "platform/effects/fx/effect_source.h"

namespace {

using namespace orv::platform::effects;
namespace pl = orv::pipeline;

pl::AnnotationValue ValueOf(const Annotation& a) {
    pl::AnnotationValue v;
    v.name = a.name;
    v.type = static_cast<std::int32_t>(a.type);
    v.hasText = a.value.isText;
    v.text = a.value.text;
    v.bytes = static_cast<std::uint32_t>(a.value.isText ? sizeof(void*) : a.value.numbers.size() * 4);
    for (std::size_t i = 0; i < a.value.numbers.size() && i < 4; ++i) {
        const float f = a.value.numbers[i];
        const auto n = static_cast<std::int32_t>(f >= -2147483648.0f && f < 2147483648.0f ? f : 0.0f);
        if (a.type == ParameterType::kFloat) {
            std::memcpy(v.value + i * 4, &f, 4);
        } else {
            std::memcpy(v.value + i * 4, &n, 4);
        }
    }
    return v;
}

std::vector<pl::AnnotationValue> ValuesOf(const std::vector<Annotation>& annotations) {
    std::vector<pl::AnnotationValue> values;
    for (const Annotation& a : annotations) values.push_back(ValueOf(a));
    return values;
}

const EffectSource* g_effect = nullptr;

pl::ScriptParameter Lookup(const void*, const std::string& name) {
    pl::ScriptParameter p;
    for (std::size_t i = 0; i < g_effect->parameters.size(); ++i) {
        const ParameterSource& s = g_effect->parameters[i];
        if (s.name != name) continue;
        p.found = p.readable = true;
        p.handle = i + 1;
        p.type = static_cast<std::int32_t>(s.type);
        p.bytes = s.rows * s.columns * 4 * std::max<std::uint32_t>(s.elements, 1);
        break;
    }
    return p;
}

void CheckScript(const pl::ScriptContext& context, const std::string& text) {
    pl::ScriptCursor* cursor = pl::NewScriptCursor();
    ORV_FUZZ_CHECK(cursor != nullptr && pl::ParseEffectScript(context, *cursor, text), "a script did not parse");
    const std::vector<const pl::EffectScriptNode*> nodes = pl::ScriptNodes(*cursor);
    ORV_FUZZ_CHECK(!nodes.empty() && nodes.back()->nodeClass == pl::kScriptEnd, "a script without its end node");
    ORV_FUZZ_CHECK(cursor->current == nodes.front(), "a script does not start at its first node");
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const pl::EffectScriptNode& n = *nodes[i];
        ORV_FUZZ_CHECK(n.opcode <= 15 && n.opcode != 13 && n.nodeClass != pl::kScriptEnd, "a node of no command");
        const auto position = static_cast<std::intptr_t>(n.argument);
        if (n.opcode >= 3 && n.opcode <= 7) {
            ORV_FUZZ_CHECK(position >= -1 && position < static_cast<std::intptr_t>(context.colourTargets.size()),
                           "a colour target outside the list");
        }
        if (n.opcode == 8) {
            ORV_FUZZ_CHECK(position >= -1 && position < static_cast<std::intptr_t>(context.depthTargets.size()),
                           "a depth target outside the list");
        }
        if (n.opcode == 0) {
            ORV_FUZZ_CHECK(context.passNames != nullptr && (n.argument == 0 || n.argument < context.passNames->size()),
                           "a pass outside its technique");
        }
        if (n.opcode == 14) {
            bool found = false;
            for (std::size_t j = 0; j < i; ++j)
                found = found || (reinterpret_cast<std::uintptr_t>(nodes[j]) == n.argument && nodes[j]->opcode == 12);
            ORV_FUZZ_CHECK(found, "a loop end without its loop");
        }
        if (n.opcode == 15) ORV_FUZZ_CHECK(n.lightIndex >= -1 && n.lightIndex <= 15, "a render port past light 15");
    }
    pl::FreeScriptCursor(cursor);
}

void RunEngineReaders(const EffectSource& effect) {
    g_effect = &effect;
    std::vector<std::string> techniques;
    for (const TechniqueSource& t : effect.techniques) techniques.push_back(t.name);
    pl::ScriptContext context;
    context.lookup = &Lookup;
    for (const ParameterSource& p : effect.parameters) {
        const std::vector<pl::AnnotationValue> values = ValuesOf(p.annotations);
        std::uint32_t flags = 0;
        std::vector<std::uint32_t> order;
        bool given = false;
        pl::ReadGlobalScriptAnnotations(values, techniques, &flags, &order, &given);
        ORV_FUZZ_CHECK((flags & ~(pl::kEffectPreprocess | pl::kEffectPostprocess)) == 0,
                       "a flag besides the screen effects");
        for (std::size_t i = 0; i < order.size(); ++i) {
            ORV_FUZZ_CHECK(order[i] < techniques.size(), "a technique order past the techniques");
            for (std::size_t j = 0; j < i; ++j) ORV_FUZZ_CHECK(order[i] != order[j], "a technique listed twice");
        }
        pl::RenderTargetDeclaration target;
        std::uint32_t bindingFlags = 0;
        const bool declared = pl::ReadRenderTargetDeclaration(values, &target, &bindingFlags);
        ORV_FUZZ_CHECK(declared == (target.format != 0), "a declaration's answer is not its format");
        (void)pl::TargetSize(target.ratio[0] * 801.0f);
        (void)pl::TargetSize(target.dimensions[1]);
        std::uint32_t light = 0;
        std::uint32_t space = 0;
        if (pl::ReadLightAnnotations(values, &light, &space)) {
            ORV_FUZZ_CHECK(light >= 1 && light <= 16 && space <= 2, "a light outside 0 to 15");
        }
        if (p.semantic == "RENDERCOLORTARGET") context.colourTargets.push_back(p.name);
        if (p.semantic == "RENDERDEPTHSTENCILTARGET") context.depthTargets.push_back(p.name);
    }
    for (const TechniqueSource& t : effect.techniques) {
        std::vector<std::string> passes;
        for (const PassSource& pass : t.passes) {
            passes.push_back(pass.name);
            context.passNames = nullptr;
            for (const Annotation& a : pass.annotations) {
                if (a.value.isText && pl::ScriptNameEquals(a.name, "Script")) CheckScript(context, a.value.text);
            }
        }
        context.passNames = &passes;
        for (const Annotation& a : t.annotations) {
            if (a.value.isText && pl::ScriptNameEquals(a.name, "Script")) CheckScript(context, a.value.text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::platform::effects;
    orv::fuzz::InputReader in(data, size);
    const std::uint8_t mode = in.Byte();
    const Dialect dialect = (mode & 1) != 0 ? Dialect::kFx5 : Dialect::kFx2;
    const std::string_view text = in.Rest();
    if ((mode & 2) != 0) {
        EffectData read;
        std::string error;
        if (ReadEffectData(text.data(), text.size(), &read, &error)) {
            const bool tagged = text.size() >= 4 && text.substr(0, 4) == "OFX1";
            ORV_FUZZ_CHECK(!tagged || WriteEffectData(read) == text, "effect data does not write back the same");
            ORV_FUZZ_CHECK(tagged || read.text == text, "untagged data is not taken as text");
        } else {
            ORV_FUZZ_CHECK(!error.empty(), "a refusal without a reason");
        }
        return 0;
    }
    // Include lines against a folder that does not exist: every one is refused with its place.
    {
        std::string expanded(text);
        std::string message;
        if (ExpandEffectIncludes(expanded, "/nonexistent-orrivane-folder", "fuzz.fx", &message)) {
            ORV_FUZZ_CHECK(expanded == text, "a text without a readable include changed");
        } else {
            ORV_FUZZ_CHECK(message.rfind("fuzz.fx(", 0) == 0, "an include refusal without its place");
        }
    }
    EffectSource effect;
    std::vector<std::string> messages;
    if (!ParseEffect(text, "fuzz.fx", dialect, &effect, &messages)) {
        ORV_FUZZ_CHECK(messages.size() == 1, "a refusal gives one message");
        ORV_FUZZ_CHECK(messages[0].rfind("fuzz.fx(", 0) == 0, "a refusal names the file and a place");
        ORV_FUZZ_CHECK(messages[0].find("): error X3000: ") != std::string::npos, "a refusal is an error message");
        ORV_FUZZ_CHECK(effect.techniques.empty() && effect.parameters.empty() && effect.hlsl.empty(),
                       "a refused file leaves something half-read");
        return 0;
    }
    ORV_FUZZ_CHECK(messages.empty(), "a file read gives messages");
    ORV_FUZZ_CHECK(effect.hlsl.size() == text.size(), "the HLSL is not as long as the file");
    for (std::size_t i = 0; i < text.size(); ++i) {
        ORV_FUZZ_CHECK(effect.hlsl[i] == text[i] || (effect.hlsl[i] == ' ' && text[i] != '\n'),
                       "the HLSL differs from the file other than by blanks");
    }
    ORV_FUZZ_CHECK(!effect.techniques.empty(), "an effect was read without a technique");
    for (const TechniqueSource& t : effect.techniques) {
        ORV_FUZZ_CHECK(t.group < static_cast<int>(effect.groups.size()), "a technique names a group that is not there");
        for (const PassSource& p : t.passes) {
            ORV_FUZZ_CHECK(!p.vertexShader.present || !p.vertexShader.entry.empty(), "a vertex shader without entry");
            ORV_FUZZ_CHECK(!p.pixelShader.present || !p.pixelShader.entry.empty(), "a pixel shader without entry");
            ORV_FUZZ_CHECK(!p.hullShader.present || !p.hullShader.entry.empty(), "a hull shader without entry");
            ORV_FUZZ_CHECK(!p.domainShader.present || !p.domainShader.entry.empty(), "a domain shader without entry");
            ORV_FUZZ_CHECK(dialect == Dialect::kFx5 || (!p.hullShader.present && !p.domainShader.present),
                           "an fx_2_0 pass with a tessellation stage");
        }
    }
    for (const GroupSource& g : effect.groups) {
        for (std::size_t t : g.techniques) {
            ORV_FUZZ_CHECK(t < effect.techniques.size(), "a group names a technique that is not there");
        }
    }
    ORV_FUZZ_CHECK(dialect == Dialect::kFx5 || effect.groups.empty(), "an fx_2_0 effect has groups");
    // A structure's members are numbers or structures, never objects, and an array holds at most
    // 65536 elements at any depth.
    auto checkMembers = [](const ParameterSource& p, auto& self) -> void {
        ORV_FUZZ_CHECK(p.elements <= 65536, "an array past 65536 elements");
        for (const ParameterSource& m : p.members) {
            ORV_FUZZ_CHECK(m.parameterClass != ParameterClass::kObject, "a structure member that is an object");
            self(m, self);
        }
    };
    for (const ParameterSource& p : effect.parameters) checkMembers(p, checkMembers);
    // State blocks and a pass's state calls read into descriptions: any text gives one.
    for (const ParameterSource& p : effect.parameters) {
        const auto blend = BlendDescOf(p.states);
        const auto depth = DepthStencilDescOf(p.states);
        const auto raster = RasterizerDescOf(p.states);
        ORV_FUZZ_CHECK(blend.RenderTarget[0].RenderTargetWriteMask <= 0xF, "a write mask past four bits");
        (void)depth;
        (void)raster;
    }
    for (const TechniqueSource& t : effect.techniques) {
        for (const PassSource& p : t.passes) {
            for (const StateAssignment& s : p.states) (void)ReadPassStateCall(s.value);
        }
    }
    RunEngineReaders(effect);
    return 0;
}
