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

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/effects/compiled/effect_data.h"
#include "platform/effects/d3d11/pass_states11.h"
#include "platform/effects/fx/effect_source.h"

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
    return 0;
}
