/*
 * Turns the text of state assignments and of a pass's state calls into Direct3D 11 descriptions
 * and call arguments. Each block reader starts from a default description and goes through the
 * assignments in order, so a later assignment to the same field wins. Values pass through shared
 * parsers that look a word up in a name table or read a number, and take a fallback from the
 * caller when neither works. Nothing here touches a device or keeps state between calls; bad text
 * raises no error.
 */
#include "platform/effects/d3d11/pass_states11.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace orv::platform::effects {
namespace {

using Names = std::vector<std::pair<const char*, std::uint32_t>>;

// The numbers in these tables are Direct3D 11's own enumeration values, stored in the descriptions
// without further mapping. The blend factors therefore jump from 11 to 14, as the platform's do.
const Names kBlendFactors = {
    {"ZERO", 1},           {"ONE", 2},           {"SRC_COLOR", 3},        {"INV_SRC_COLOR", 4}, {"SRC_ALPHA", 5},
    {"INV_SRC_ALPHA", 6},  {"DEST_ALPHA", 7},    {"INV_DEST_ALPHA", 8},   {"DEST_COLOR", 9},    {"INV_DEST_COLOR", 10},
    {"SRC_ALPHA_SAT", 11}, {"BLEND_FACTOR", 14}, {"INV_BLEND_FACTOR", 15}};
const Names kBlendOperations = {{"ADD", 1}, {"SUBTRACT", 2}, {"REV_SUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
const Names kComparisons = {{"NEVER", 1},   {"LESS", 2},      {"EQUAL", 3},         {"LESS_EQUAL", 4},
                            {"GREATER", 5}, {"NOT_EQUAL", 6}, {"GREATER_EQUAL", 7}, {"ALWAYS", 8}};
const Names kStencilOperations = {{"KEEP", 1},     {"ZERO", 2},   {"REPLACE", 3}, {"INCR_SAT", 4},
                                  {"DECR_SAT", 5}, {"INVERT", 6}, {"INCR", 7},    {"DECR", 8}};
const Names kWriteMasks = {{"ZERO", 0}, {"ALL", 1}};
const Names kFillModes = {{"WIREFRAME", 2}, {"SOLID", 3}};
const Names kCullModes = {{"NONE", 1}, {"FRONT", 2}, {"BACK", 3}};
// Used through Truth, which also takes plain numbers.
const Names kTruths = {{"FALSE", 0}, {"TRUE", 1}};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// The value by name (with or without a "D3D11_BLEND_"-like prefix) or as a number; `fallback` when
// it is neither.
std::uint32_t ValueOf(const std::string& text, const Names& names, std::uint32_t fallback) {
    // Trimming and upper-casing let " one " match the table, whose names are all in upper case.
    const std::string value = Upper(Trimmed(text));
    for (const auto& [name, number] : names) {
        const std::string n = name;
        if (value == n || (value.size() > n.size() && value.compare(value.size() - n.size(), n.size(), n) == 0 &&
                           value[value.size() - n.size() - 1] == '_')) {
            return number;
        }
    }
    // Base 0 lets the prefix pick the base: "0x0F" is 15, "010" is octal 8. The whole text must be
    // used up, so "1.5" and the empty text give the fallback.
    char* end = nullptr;
    const unsigned long number = std::strtoul(value.c_str(), &end, 0);
    return end != value.c_str() && *end == '\0' ? static_cast<std::uint32_t>(number) : fallback;
}

// The result is 0 or 1 whatever the number: "5" gives 1, and the fallback is reduced in the same
// way.
int Truth(const std::string& text, int fallback) {
    return static_cast<int>(ValueOf(text, kTruths, static_cast<std::uint32_t>(fallback)) != 0);
}

// Unlike ValueOf, text after the number is accepted, so "1.5f" reads as 1.5; the fallback is taken
// only when no number starts the text.
float FloatOf(const std::string& text, float fallback) {
    const std::string value = Trimmed(text);
    char* end = nullptr;
    const float number = std::strtof(value.c_str(), &end);
    return end != value.c_str() ? number : fallback;
}

// Compares whole names without regard to case. "SrcBlend" does not take "SrcBlendAlpha", so the
// plain runs of ifs in the readers need no else.
bool Is(const StateAssignment& s, const char* name) { return Upper(s.name) == Upper(name); }

// The state's name is the face's prefix plus the field: "FrontFace" and "StencilPass" match
// "FrontFaceStencilPass". A state of the other face changes nothing, and a value not understood
// keeps what the face already holds.
void ReadStencilFace(const StateAssignment& s, const char* prefix, d3d11::DepthStencilOpDesc11& face) {
    const std::string p = prefix;
    if (Is(s, (p + "StencilFail").c_str()))
        face.StencilFailOp = ValueOf(s.value, kStencilOperations, face.StencilFailOp);
    if (Is(s, (p + "StencilDepthFail").c_str()))
        face.StencilDepthFailOp = ValueOf(s.value, kStencilOperations, face.StencilDepthFailOp);
    if (Is(s, (p + "StencilPass").c_str()))
        face.StencilPassOp = ValueOf(s.value, kStencilOperations, face.StencilPassOp);
    if (Is(s, (p + "StencilFunc").c_str())) face.StencilFunc = ValueOf(s.value, kComparisons, face.StencilFunc);
}

// The top-level comma-separated arguments of a call.
std::vector<std::string> Arguments(const std::string& text) {
    // Starting with one empty part means the result is never empty, so ReadPassStateCall may use
    // args[0] even for empty text.
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // Only commas outside parentheses split: "NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF" gives
        // three parts, with the inner commas kept at depth 1.
        if (c == ',' && depth == 0) {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    for (std::string& p : parts) p = Trimmed(p);
    return parts;
}

}  // namespace

d3d11::BlendDesc11 BlendDescOf(const std::vector<StateAssignment>& states) {
    d3d11::BlendDesc11 desc;
    for (const StateAssignment& s : states) {
        // These two belong to the whole description, so they are read before the index test below.
        // Text not understood sets them to 0.
        if (Is(s, "AlphaToCoverageEnable")) desc.AlphaToCoverageEnable = Truth(s.value, 0);
        if (Is(s, "IndependentBlendEnable")) desc.IndependentBlendEnable = Truth(s.value, 0);
        // A description has eight render targets; a higher index would run past the array.
        if (s.index >= 8) continue;
        d3d11::RenderTargetBlendDesc11& t = desc.RenderTarget[s.index];
        if (Is(s, "BlendEnable")) t.BlendEnable = Truth(s.value, t.BlendEnable);
        if (Is(s, "SrcBlend")) t.SrcBlend = ValueOf(s.value, kBlendFactors, t.SrcBlend);
        if (Is(s, "DestBlend")) t.DestBlend = ValueOf(s.value, kBlendFactors, t.DestBlend);
        if (Is(s, "BlendOp")) t.BlendOp = ValueOf(s.value, kBlendOperations, t.BlendOp);
        if (Is(s, "SrcBlendAlpha")) t.SrcBlendAlpha = ValueOf(s.value, kBlendFactors, t.SrcBlendAlpha);
        if (Is(s, "DestBlendAlpha")) t.DestBlendAlpha = ValueOf(s.value, kBlendFactors, t.DestBlendAlpha);
        if (Is(s, "BlendOpAlpha")) t.BlendOpAlpha = ValueOf(s.value, kBlendOperations, t.BlendOpAlpha);
        // The empty table leaves numbers only. The mask keeps the four channel bits: "0xFF" is
        // stored as 0x0F.
        if (Is(s, "RenderTargetWriteMask"))
            t.RenderTargetWriteMask = static_cast<std::uint8_t>(ValueOf(s.value, {}, t.RenderTargetWriteMask) & 0xF);
    }
    // Without independent blending every target blends as target 0.
    if (desc.IndependentBlendEnable == 0) {
        // Runs after the loop because IndependentBlendEnable may stand behind the target states in
        // the block. What was assigned to targets 1 to 7 is overwritten here.
        for (auto& t : desc.RenderTarget) t = desc.RenderTarget[0];
    }
    return desc;
}

d3d11::DepthStencilDesc11 DepthStencilDescOf(const std::vector<StateAssignment>& states) {
    d3d11::DepthStencilDesc11 desc;
    for (const StateAssignment& s : states) {
        if (Is(s, "DepthEnable")) desc.DepthEnable = Truth(s.value, desc.DepthEnable);
        if (Is(s, "DepthWriteMask")) desc.DepthWriteMask = ValueOf(s.value, kWriteMasks, desc.DepthWriteMask);
        if (Is(s, "DepthFunc")) desc.DepthFunc = ValueOf(s.value, kComparisons, desc.DepthFunc);
        if (Is(s, "StencilEnable")) desc.StencilEnable = Truth(s.value, desc.StencilEnable);
        // The stencil masks are numbers only and keep their low eight bits: "0x1FF" becomes 0xFF.
        if (Is(s, "StencilReadMask"))
            desc.StencilReadMask = static_cast<std::uint8_t>(ValueOf(s.value, {}, desc.StencilReadMask));
        if (Is(s, "StencilWriteMask"))
            desc.StencilWriteMask = static_cast<std::uint8_t>(ValueOf(s.value, {}, desc.StencilWriteMask));
        // Each state is offered to both faces; the prefix decides which one takes it.
        ReadStencilFace(s, "FrontFace", desc.FrontFace);
        ReadStencilFace(s, "BackFace", desc.BackFace);
    }
    return desc;
}

d3d11::RasterizerDesc11 RasterizerDescOf(const std::vector<StateAssignment>& states) {
    d3d11::RasterizerDesc11 desc;
    for (const StateAssignment& s : states) {
        if (Is(s, "FillMode")) desc.FillMode = ValueOf(s.value, kFillModes, desc.FillMode);
        if (Is(s, "CullMode")) desc.CullMode = ValueOf(s.value, kCullModes, desc.CullMode);
        if (Is(s, "FrontCounterClockwise")) desc.FrontCounterClockwise = Truth(s.value, desc.FrontCounterClockwise);
        // A negative bias survives the unsigned parser: strtoul wraps "-5", the cut to 32 bits
        // gives 0xFFFFFFFB, and the cast to int brings back -5.
        if (Is(s, "DepthBias")) desc.DepthBias = static_cast<int>(ValueOf(s.value, {}, 0));
        if (Is(s, "DepthBiasClamp")) desc.DepthBiasClamp = FloatOf(s.value, desc.DepthBiasClamp);
        if (Is(s, "SlopeScaledDepthBias")) desc.SlopeScaledDepthBias = FloatOf(s.value, desc.SlopeScaledDepthBias);
        if (Is(s, "DepthClipEnable")) desc.DepthClipEnable = Truth(s.value, desc.DepthClipEnable);
        if (Is(s, "ScissorEnable")) desc.ScissorEnable = Truth(s.value, desc.ScissorEnable);
        if (Is(s, "MultisampleEnable")) desc.MultisampleEnable = Truth(s.value, desc.MultisampleEnable);
        if (Is(s, "AntialiasedLineEnable")) desc.AntialiasedLineEnable = Truth(s.value, desc.AntialiasedLineEnable);
    }
    return desc;
}

// The number of arguments, not the call's name, tells the forms apart: three or more are read as a
// blend call, two as a depth-stencil call, and one gives just the object.
PassStateCall ReadPassStateCall(const std::string& text) {
    PassStateCall call;
    const std::vector<std::string> args = Arguments(text);
    call.object = Upper(args[0]) == "NULL" || args[0] == "0" ? std::string() : args[0];
    if (args.size() >= 3) {  // SetBlendState(object, float4(r, g, b, a), mask)
        std::string factor = args[1];
        const std::size_t open = factor.find('(');
        const std::size_t close = factor.rfind(')');
        // Takes what lies between the outermost parentheses: "float4(0.5, 0, 0, 1)" gives 0.5, 0,
        // 0, 1. Missing components stay 0, and so does the whole factor when there are no
        // parentheses.
        if (open != std::string::npos && close != std::string::npos && close > open) {
            const std::vector<std::string> numbers = Arguments(factor.substr(open + 1, close - open - 1));
            for (std::size_t i = 0; i < 4 && i < numbers.size(); ++i) call.blendFactor[i] = FloatOf(numbers[i], 0.0f);
        }
        call.sampleMask = ValueOf(args[2], {}, call.sampleMask);
    } else if (args.size() == 2) {  // SetDepthStencilState(object, reference)
        call.stencilReference = ValueOf(args[1], {}, 0);
    }
    return call;
}

}  // namespace orv::platform::effects
