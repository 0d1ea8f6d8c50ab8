// The script parser, the annotation readers and the target size rule on plain values: a fake
// parameter table stands for the effect, so every case is one line of text and its nodes.
#include "pipeline/effects/script/effect_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "pipeline/effects/binding/effect_annotations.h"
#include "pipeline/effects/script/script_execution.h"

namespace orv::pipeline {
namespace {

// Parameters by name: handle = 100 + position.
const std::map<std::string, ScriptParameter>& Parameters() {
    // The second flag is the readable one: Unreadable differs from ClearColor only there and in
    // its handle. Small has 12 bytes, too few for a colour, and N is an integer offered where a
    // depth float is wanted, so the clear commands have near misses to refuse.
    static const std::map<std::string, ScriptParameter> table = {
        {"ClearColor", {true, true, 101, render::kParameterFloat, 16}},
        {"Depth", {true, true, 102, render::kParameterFloat, 4}},
        {"N", {true, true, 103, render::kParameterInt, 4}},
        {"A", {true, true, 104, render::kParameterInt, 4}},
        {"B", {true, true, 105, render::kParameterBool, 4}},
        {"Small", {true, true, 106, render::kParameterFloat, 12}},
        {"Unreadable", {true, false, 107, render::kParameterFloat, 16}},
    };
    return table;
}

// The first argument goes unused because the table is static. An unknown name yields a default
// ScriptParameter rather than an error, which is how the cases with "Missing" reach the parser's
// path for an absent parameter.
ScriptParameter Lookup(const void*, const std::string& name) {
    const auto found = Parameters().find(name);
    return found != Parameters().end() ? found->second : ScriptParameter{};
}

// A plain copy of the compared fields, so that expectations outlive the cursor. The cases fill it
// by position, so the member order here is the order of the numbers in every table row: opcode,
// class, argument, bytes, light. The defaulted comparison lets whole vectors be compared at once.
struct Node {
    std::uint32_t opcode;
    std::uint32_t nodeClass;
    std::intptr_t argument;
    std::uint32_t bytes;
    std::int32_t light;
    bool operator==(const Node&) const = default;
};
// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages.
// Without it a differing node would be shown as raw bytes.
void PrintTo(const Node& n, std::ostream* os) {
    *os << "{op " << n.opcode << " class " << n.nodeClass << " arg " << n.argument << " bytes " << n.bytes << " light "
        << n.light << "}";
}

// The nodes of a script, without the end node (checked to be last).
std::vector<Node> Parse(const std::string& text, bool technique = true) {
    // Nodes refer to passes and targets by their position in these lists: "Pass=Blur" gives
    // argument 2 and "RenderColorTarget3=BlurMap" gives 1. Reordering a list changes the expected
    // numbers below.
    static const std::vector<std::string> passes = {"P0", "P1", "Blur"};
    ScriptContext context;
    context.lookup = &Lookup;
    context.colourTargets = {"SceneMap", "BlurMap"};
    context.depthTargets = {"DepthMap"};
    // A null list tells the parser that the text is a pass's own script and not a technique's,
    // which makes it leave out "Pass" commands.
    context.passNames = technique ? &passes : nullptr;
    // The cursor belongs to this function, and the node pointers read from it are used up to the
    // release below. Whatever the caller needs is therefore copied into plain values first.
    ScriptCursor* cursor = NewScriptCursor();
    EXPECT_TRUE(ParseEffectScript(context, *cursor, text));
    std::vector<Node> out;
    const std::vector<const EffectScriptNode*> nodes = ScriptNodes(*cursor);
    EXPECT_FALSE(nodes.empty());
    // A freshly parsed cursor stands on its first node. For an empty script that is the end node
    // itself, so front and back are then the same.
    EXPECT_EQ(cursor->current, nodes.front());
    EXPECT_EQ(nodes.back()->nodeClass, kScriptEnd);
    // Writing the bound as i + 1 keeps an empty list from wrapping around, as size() - 1 would
    // with an unsigned size, and leaves the end node out of the result.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const EffectScriptNode* n = nodes[i];
        // The signed view turns an argument with all bits set into the -1 that the tables use for
        // a target name that was not found or was left empty.
        std::intptr_t argument = static_cast<std::intptr_t>(n->argument);
        if (n->opcode == 14) {
            // A loop end points at its loop node: report the loop's position instead.
            argument = -1000;
            // Just the nodes before the loop end are searched, so a link to a later node keeps
            // -1000 and fails the comparison. In "LoopByCount=N; Pass=P1; LoopEnd=;" node 2 points
            // at node 0 and is reported with argument 0.
            for (std::size_t j = 0; j < i; ++j) {
                if (reinterpret_cast<std::uintptr_t>(nodes[j]) == n->argument) argument = static_cast<std::intptr_t>(j);
            }
        }
        out.push_back({n->opcode, n->nodeClass, argument, n->byteCount, n->lightIndex});
    }
    FreeScriptCursor(cursor);
    return out;
}

// Each script goes through Parse and must give exactly the listed nodes, so a refused command
// shows as a missing row. Command names and values such as "geometry" match in either case, while
// the light names of RenderPort do not: "light3" leaves no node.
TEST(EffectScript, ParsesCommandsIntoNodes) {
    struct Case {
        const char* script;
        std::vector<Node> nodes;
    };
    // In the first row SceneMap is colour target 0, ClearColor is handle 101 with 16 bytes, and
    // Clear carries 1 for colour and 0 for depth. An unknown pass still makes a node, with
    // argument 0, the same as P0 would. In the RenderPort row five commands leave three nodes: 3,
    // then -1 for the empty name, then 15, with "light3" and "Light16" dropped.
    const Case cases[] = {
        {"RenderColorTarget0=SceneMap; ClearSetColor=ClearColor; Clear=Color; Clear=Depth; Pass=Blur;",
         {{4, 5, 0, 0, 0}, {9, 5, 101, 16, 0}, {11, 5, 1, 0, 0}, {11, 5, 0, 0, 0}, {0, 4, 2, 0, 0}}},
        {"RenderColorTarget0=;", {{4, 5, -1, 0, 0}}},
        {"RenderColorTarget3=BlurMap;RenderColorTarget=Nothing;", {{7, 5, 1, 0, 0}, {3, 5, -1, 0, 0}}},
        {"RenderDepthStencilTarget=DepthMap;RenderDepthStencilTarget=SceneMap;", {{8, 5, 0, 0, 0}, {8, 5, -1, 0, 0}}},
        {"Draw=Buffer;draw=geometry;Draw=Scene;", {{1, 3, 0, 0, 0}, {1, 2, 0, 0, 0}}},
        // The last command keeps its trailing blank without ';'.
        {"Draw=Geometry ", {}},
        {"Draw=Geometry ;", {{1, 2, 0, 0, 0}}},
        // A leading blank stays in the first key, which then names no command.
        {" Draw=Geometry;Draw=Buffer;", {{1, 3, 0, 0, 0}}},
        {"LoopByCount=N; Pass=P1; LoopEnd=;", {{12, 5, 103, 4, 0}, {0, 4, 1, 0, 0}, {14, 5, 0, 0, 0}}},
        {"LoopEnd=;LoopEnd;", {}},
        {"LoopByCount=A; LoopByCount=B; LoopEnd=;", {{12, 5, 104, 4, 0}, {14, 5, 0, 0, 0}}},
        // A loop count without a parameter opens no loop.
        {"LoopByCount=Missing; LoopEnd=;", {{12, 5, 0, 0, 0}}},
        {"LoopGetIndex=i;", {}},
        {"RenderPort=Light3;RenderPort=;RenderPort=light3;RenderPort=Light16;RenderPort=Light15;",
         {{15, 5, 0, 0, 3}, {15, 5, 0, 0, -1}, {15, 5, 0, 0, 15}}},
        {"ClearSetDepth=Depth;ClearSetDepth=Missing;ClearSetDepth=N;ClearSetColor=Small;ClearSetColor=Unreadable;",
         {{10, 5, 102, 4, 0}, {10, 5, 0, 0, 0}}},
        {"Clear=Color2;Clear=Color3;CLEAR=depth;", {{11, 5, 1, 0, 0}, {11, 5, 0, 0, 0}}},
        {"Pass=NoSuchPass;ScriptExternal=anything;", {{0, 4, 0, 0, 0}, {2, 1, 0, 0, 0}}},
        {"NoEquals;=Value;Unknown=1;", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The checks inside Parse report a line of that helper, so the trace is what names the
        // script that failed.
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Parse(c.script), c.nodes);
    }
    // In a pass's own script "Pass" is dropped.
    EXPECT_EQ(Parse("Pass=P1;Draw=Geometry;", false), (std::vector<Node>{{1, 2, 0, 0, 0}}));
}

// Every script here exceeds the limit of 1,023 bytes in one key or value. With 1,500 blanks after
// "Draw", the cut key is "Draw" and 1,019 blanks, which must still match. The first two scripts
// also show that parsing goes on after an overlong key: its rest is not taken as a new command.
TEST(EffectScript, CutsLongKeysAndValues) {
    // A 2,000-byte key is cut to 1,023 bytes and names no command.
    EXPECT_TRUE(Parse(std::string(2000, 'K') + "=1;Draw=Buffer;") == (std::vector<Node>{{1, 3, 0, 0, 0}}));
    // "Draw" followed by blanks up to the cut still ends in blanks (the key keeps only its text).
    EXPECT_TRUE(Parse("Draw" + std::string(1500, ' ') + "=Buffer;") == (std::vector<Node>{{1, 3, 0, 0, 0}}));
    // A value longer than the cut is compared cut: "Buffer" then 1,100 'x' is not "Buffer".
    EXPECT_TRUE(Parse("Draw=Buffer" + std::string(1100, 'x') + ";").empty());
}

// The function returns whether the separator was found. The length runs from the start of the text
// to the last character that is no blank, and next is the offset where the following token begins.
TEST(EffectScript, TokensAndBlanks) {
    std::size_t next = 0;
    std::size_t length = 0;
    // Leading blanks count towards the length: two blanks and "ab" give 4. The byte 0x01 is
    // trimmed like a space, the separator is at offset 7, and next passes the two blanks after it
    // to reach "c" at 10.
    EXPECT_TRUE(SplitScriptToken("  ab \x01 ;  c", &next, &length, ';'));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(next, 10u);
    // Bytes from 0x80 up are blanks.
    EXPECT_FALSE(SplitScriptToken("ab\xC3\xA9", &next, &length, ';'));
    // The two high bytes are trimmed from the token, yet next still moves past them to the end of
    // the text at 4.
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(next, 4u);
    EXPECT_TRUE(ScriptNameEquals("technique", "TECHNIQUE"));
    // A prefix is no match; both names must end together.
    EXPECT_FALSE(ScriptNameEquals("Tech", "Technique"));
    // 0xC3 and 0xE3 differ by 0x20, just as 'A' and 'a' do, so folding by that bit alone or by a
    // Latin-1 locale would wrongly make them equal.
    EXPECT_FALSE(ScriptNameEquals("a\xC3", "a\xE3"));  // only A to Z fold
}

// Strings travel in the text member with hasText set, whereas the two number builders below put
// raw bytes in value and their length in bytes.
AnnotationValue Text(const char* name, const char* text) {
    AnnotationValue a;
    a.name = name;
    a.type = render::kParameterString;
    a.hasText = true;
    a.text = text;
    return a;
}
// The byte count is what tells a reader how many floats there are: {0.5f} gives 4 and {0.5f,
// 0.25f} gives 8, which decides whether a ratio of two is accepted.
AnnotationValue Floats(const char* name, std::vector<float> values) {
    AnnotationValue a;
    a.name = name;
    a.type = render::kParameterFloat;
    a.bytes = static_cast<std::uint32_t>(values.size() * 4);
    // The copy stops at 16 bytes even for a longer list, while the byte count above still states
    // the full length.
    std::memcpy(a.value, values.data(), std::min<std::size_t>(16, values.size() * 4));
    return a;
}
// The value is stored as integer bits. A reader has to look at the type first, since the bits of 3
// taken as a float are a number close to zero.
AnnotationValue Int(const char* name, std::int32_t value) {
    AnnotationValue a;
    a.name = name;
    a.type = render::kParameterInt;
    a.bytes = 4;
    std::memcpy(a.value, &value, 4);
    return a;
}

// The order holds positions in the techniques list, in the sequence the script names them.
// "Technique?Fancy:Simple" gives {1, 0}.
TEST(EffectAnnotations, GlobalScriptOrdersTechniques) {
    const std::vector<std::string> techniques = {"Simple", "Fancy", "Other"};
    struct Case {
        std::vector<AnnotationValue> annotations;
        std::uint32_t flags;
        std::vector<std::uint32_t> order;
    };
    // The third row covers several rules at once: the word before '?' may be empty, a technique
    // named twice is entered once, case does not matter, and the text after ';' is a separate
    // command, so "Other" is not added. The last row shows that a later ScriptOrder replaces an
    // earlier one: "standard" takes the postprocess flag away again.
    const Case cases[] = {
        {{Text("Script", "Technique=Technique?Fancy:Simple;")}, 0, {1, 0}},
        {{Text("script", "Technique=Simple")}, 0, {0}},
        {{Text("Script", "Technique=?Fancy:Fancy:simple;Other")}, 0, {1, 0}},
        {{Text("Script", "Techniques=Simple;")}, 0, {}},
        {{Text("ScriptOrder", "PostProcess"), Text("Script", "Technique=Missing;")}, kEffectPostprocess, {}},
        {{Text("ScriptOrder", "preprocess")}, kEffectPreprocess, {}},
        {{Text("ScriptOrder", "postprocess"), Text("ScriptOrder", "standard")}, 0, {}},
    };
    for (const Case& c : cases) {
        // All outputs start fresh for every row, so a flag or an order from one case can't satisfy
        // the next.
        std::uint32_t flags = 0;
        std::vector<std::uint32_t> order;
        bool given = false;
        // The result tells whether the annotations could be read, not whether a technique was
        // found: a script naming a missing technique still returns true, with an empty order.
        EXPECT_TRUE(ReadGlobalScriptAnnotations(c.annotations, techniques, &flags, &order, &given));
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(order, c.order);
    }
    // One unreadable annotation is enough to fail the whole read, even without a name or a type.
    AnnotationValue unreadable;
    unreadable.readable = false;
    std::uint32_t flags = 0;
    std::vector<std::uint32_t> order;
    bool given = false;
    EXPECT_FALSE(ReadGlobalScriptAnnotations({unreadable}, techniques, &flags, &order, &given));
}

TEST(EffectAnnotations, RenderTargetDeclarations) {
    RenderTargetDeclaration target;
    std::uint32_t flags = 0;
    // A ratio of two floats is stored and raises the viewport flag, which marks the target as
    // sized relative to the viewport. The format name matches in lower case too.
    EXPECT_TRUE(ReadRenderTargetDeclaration({Floats("ViewportRatio", {0.5f, 0.25f}), Text("Format", "a8r8g8b8")},
                                            &target, &flags));
    EXPECT_EQ(target.format, 21u);
    EXPECT_EQ(flags, kBindingViewportRatio);
    EXPECT_FLOAT_EQ(target.ratio[0], 0.5f);
    EXPECT_FLOAT_EQ(target.ratio[1], 0.25f);

    target = {};
    flags = 0;
    // Annotations apply in their order: Dimensions sets 256 by 128, then Width replaces the first
    // number with 64, leaving 64 by 128. Fixed sizes raise no flag.
    EXPECT_TRUE(ReadRenderTargetDeclaration(
        {Floats("Dimensions", {256, 128}), Floats("Width", {64}), Int("Levels", 3), Text("FORMAT", "D24S8")}, &target,
        &flags));
    EXPECT_EQ(flags, 0u);
    EXPECT_FLOAT_EQ(target.dimensions[0], 64.0f);
    EXPECT_FLOAT_EQ(target.dimensions[1], 128.0f);
    EXPECT_EQ(target.levels, 3);
    EXPECT_EQ(target.format, 75u);
    // Without a known format the declaration fails; a ratio of one float is not taken.
    target = {};
    flags = 0;
    EXPECT_FALSE(ReadRenderTargetDeclaration({Floats("ViewportRatio", {0.5f})}, &target, &flags));
    EXPECT_EQ(flags, 0u);
    EXPECT_FALSE(ReadRenderTargetDeclaration({Text("Format", "R9G9B9")}, &target, &flags));

    struct Format {
        const char* name;
        std::uint32_t value;
    };
    // Names match in either case, and an unknown name, an empty one or one with the D3DFMT_ prefix
    // gives 0. The value for DXT5 is its four letters with the first in the lowest byte: 0x44 is
    // 'D' and 0x35 is '5'.
    for (const Format& f :
         {Format{"X8R8G8B8", 22}, Format{"dxt5", 0x35545844}, Format{"A32B32G32R32F", 116}, Format{"cxv8u8", 117},
          Format{"MULTI2_ARGB8", 0x3154454D}, Format{"A4L4", 52}, Format{"D3DFMT_A8R8G8B8", 0}, Format{"", 0}}) {
        EXPECT_EQ(FormatOfName(f.name), f.value) << f.name;
    }
}

TEST(EffectAnnotations, LightsByTheirWholeNumber) {
    struct Case {
        std::vector<AnnotationValue> annotations;
        bool bound;
        std::uint32_t light;
        std::uint32_t space;
    };
    // The light returned is one more than the number in the name, so Light2 gives 3 and Light15
    // gives 16. The space is 2 for View, 1 for Object and 0 when absent. Annotation names and
    // spaces ignore case, but the light's own name does not. Of two Object annotations the last
    // wins.
    const Case cases[] = {
        {{Text("Object", "Light2"), Text("Space", "View")}, true, 3, 2},
        {{Text("object", "PointLight0"), Text("SPACE", "object")}, true, 1, 1},
        // Light10 to Light15 are their own lights, never light 1.
        {{Text("Object", "Light12")}, true, 13, 0},
        {{Text("Object", "Light15")}, true, 16, 0},
        {{Text("Object", "Light16")}, false, 0, 0},
        {{Text("Object", "light3")}, false, 0, 0},
        {{Text("Object", "Light"), Text("Space", "View")}, false, 0, 0},
        {{Text("Object", "Light1"), Text("Object", "Light4")}, true, 5, 0},
        {{Floats("Object", {1})}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // 99 is a value the reader doesn't produce here, so finding it again after a refusal
        // proves that the light was left untouched.
        std::uint32_t light = 99;
        std::uint32_t space = 99;
        EXPECT_EQ(ReadLightAnnotations(c.annotations, &light, &space), c.bound);
        if (c.bound) {
            EXPECT_EQ(light, c.light);
            EXPECT_EQ(space, c.space);
        } else {
            EXPECT_EQ(light, 99u);
        }
    }
}

TEST(ShaderTargets, SizesTruncateAndRefuseWhatIsNoSize) {
    struct Case {
        float size;
        std::uint32_t pixels;
    };
    // The fraction is dropped, not rounded. 2147483520 is the largest float below 2 to the power
    // of 31 and must pass unchanged; 3.0e9, which is above that, gives 0, as do negative sizes,
    // infinity and NaN.
    const Case cases[] = {
        {400.5f, 400},
        {300.5f, 300},
        {0.9f, 0},
        {-3.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {3.0e9f, 0},
        {2147483520.0f, 2147483520u},
    };
    for (const Case& c : cases) EXPECT_EQ(TargetSize(c.size), c.pixels) << c.size;
}

}  // namespace
}  // namespace orv::pipeline

TEST(ScriptExecution, ClearColourBytesTruncateAsTheProcessorDoes) {
    struct Case {
        float component;
        std::uint32_t byte;
    };
    // The component is multiplied by 255, truncated to a signed integer and reduced to its low
    // byte, without clamping: 0.5 gives 127.5 and so 127, 0.25 gives 63.75 and so 63. The last
    // rows share the conversion result 0x80000000, whose low byte is 0.
    const Case cases[] = {
        {1.0f, 255},
        {0.5f, 127},
        {0.25f, 63},
        {0.0f, 0},
        {1.5f, 126},  // 382 keeps its low byte
        {-1.0f, 1},   // -255 is 0xFFFFFF01
        {1e10f, 0},   // beyond a 32-bit integer: 0x80000000
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(orv::pipeline::ColourByte(c.component), c.byte) << c.component;
}
