// Script parsing: segments separated by ';', each "key=value"; a key outside the command table, a
// segment without '=' and a value a command refuses skip that segment only.
#include "pipeline/effects/script/effect_script.h"

#include <new>

namespace orv::pipeline {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) { return ScriptNameEquals(a, b); }

// One row of the command table. The opcode selects the value rules in Parser::Fill and, for inline
// commands, the handler at table entry 37 plus opcode; the class tells the script walk whether to
// run the command itself or stop for its caller.
struct Command {
    const char* key;
    std::uint32_t opcode;
    std::uint32_t nodeClass;
};
// The opcodes are a contract with script_execution.cpp: the indexed colour targets get their index
// as opcode minus 4, and the walk tests for 14 to find a loop's end. Renumbering a row means
// changing those places and the handler table too.
constexpr Command kCommands[] = {
    {"Pass", 0, kScriptPass},
    {"Draw", 1, kScriptDrawGeometry},
    {"ScriptExternal", 2, kScriptExternal},
    {"RenderColorTarget", 3, kScriptInline},
    {"RenderColorTarget0", 4, kScriptInline},
    {"RenderColorTarget1", 5, kScriptInline},
    {"RenderColorTarget2", 6, kScriptInline},
    {"RenderColorTarget3", 7, kScriptInline},
    {"RenderDepthStencilTarget", 8, kScriptInline},
    {"ClearSetColor", 9, kScriptInline},
    {"ClearSetDepth", 10, kScriptInline},
    {"Clear", 11, kScriptInline},
    {"LoopByCount", 12, kScriptInline},
    {"LoopGetIndex", 13, kScriptInline},
    {"LoopEnd", 14, kScriptInline},
    {"RenderPort", 15, kScriptInline},
};

// "Light" followed by 0 to 15 in decimal, exactly; -1 otherwise.
std::int32_t LightNumber(std::string_view value) {
    // Six or seven characters leave room for one or two digits only, so the sum below cannot
    // overflow.
    if (value.substr(0, 5) != "Light" || value.size() < 6 || value.size() > 7) return -1;
    std::int32_t n = 0;
    for (char c : value.substr(5)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    // Refuses a leading zero: "Light7" gives 7 and "Light12" gives 12, but "Light07" gives -1.
    if (value.size() == 7 && value[5] == '0') return -1;
    return n <= 15 ? n : -1;
}

// Exact, case-sensitive match that returns the first position when a name occurs twice. The -1 for
// an unknown name is kept in the node, and ResolveTarget then falls back to the target saved for
// the cycle.
std::int32_t Position(const std::vector<std::string>& names, std::string_view value) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == value) return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Turns the segments of one script text into nodes on the cursor. It holds references to the
// context and cursor, so both must outlive it, and it remembers the open loop from one segment to
// the next.
class Parser {
 public:
    Parser(const ScriptContext& context, ScriptCursor& cursor) : context_(context), cursor_(cursor) {}

    // False: the node is dropped.
    bool Fill(EffectScriptNode& node, std::string_view value) {
        switch (node.opcode) {
            case 0:
                // Only a technique's script has pass names, so a Pass command in a pass's own
                // script is dropped.
                if (context_.passNames == nullptr) return false;
                // A name that matches no pass leaves position 0, the first pass, and the node is
                // still kept.
                node.argument = 0;
                for (std::size_t i = 0; i < context_.passNames->size(); ++i) {
                    if ((*context_.passNames)[i] == value) {
                        node.argument = i;
                        break;
                    }
                }
                return true;
            case 1:
                if (EqualsNoCase(value, "Geometry")) return true;
                if (!EqualsNoCase(value, "Buffer")) return false;
                // The table gives Draw the geometry class; the value "Buffer" changes it here, and
                // the walk's caller sees the difference through the class it gets back.
                node.nodeClass = kScriptDrawBuffer;
                return true;
            case 2:
                return true;
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
                // The signed position is widened before the unsigned cast so that -1 survives the
                // round trip; ResolveTarget casts it back and tests its sign.
                node.argument =
                    static_cast<std::uintptr_t>(static_cast<std::intptr_t>(Position(context_.colourTargets, value)));
                return true;
            case 8:
                node.argument =
                    static_cast<std::uintptr_t>(static_cast<std::intptr_t>(Position(context_.depthTargets, value)));
                return true;
            case 9:
                return ParameterValue(node, value, {render::kParameterFloat}, 16);
            case 10:
                return ParameterValue(node, value, {render::kParameterFloat}, 4);
            case 11:
                if (EqualsNoCase(value, "Color") || EqualsNoCase(value, "Color0") || EqualsNoCase(value, "Color1") ||
                    EqualsNoCase(value, "Color2")) {
                    // Argument 1 asks for a colour clear. "Depth" leaves the argument at 0, which
                    // ScriptClear reads as a depth clear.
                    node.argument = 1;
                    return true;
                }
                return EqualsNoCase(value, "Depth");
            case 12:
                // Loops do not nest: the cursor has a single run counter, so a second LoopByCount
                // before the LoopEnd is dropped.
                if (openLoop_ != nullptr) return false;
                return ParameterValue(node, value, {render::kParameterBool, render::kParameterInt}, 4);
            case 14:
                if (openLoop_ == nullptr) return false;
                // The end node keeps a plain pointer to its loop node. Nodes are allocated one by
                // one and freed together with the cursor, so the address stays valid while the
                // script can run.
                node.argument = reinterpret_cast<std::uintptr_t>(openLoop_);
                return true;
            case 15:
                if (value.empty()) {
                    // An empty value is a valid command: -1 tells ScriptRenderPort to go back to
                    // no light.
                    node.lightIndex = -1;
                    return true;
                }
                node.lightIndex = LightNumber(value);
                return node.lightIndex >= 0;
            default:
                return false;
        }
    }

    // Handles one "key=value" piece. False means only that memory ran out; a piece that is skipped
    // or refused answers true so that parsing goes on.
    bool Segment(std::string_view segment) {
        const std::size_t equals = segment.find('=');
        if (equals == std::string_view::npos) return true;
        std::size_t keyLength = 0;
        std::size_t valueStart = 0;
        // Splitting at the first '=' leaves any later '=' inside the value. The key loses its
        // trailing blanks and the value its leading ones.
        SplitScriptToken(segment, &valueStart, &keyLength, '=');
        if (keyLength == 0) return true;
        std::string_view key = segment.substr(0, std::min(keyLength, kScriptPieceLimit));
        std::string_view value = segment.substr(valueStart);
        value = value.substr(0, std::min(value.size(), kScriptPieceLimit));
        const Command* command = nullptr;
        for (const Command& c : kCommands) {
            if (EqualsNoCase(key, c.key)) command = &c;
        }
        // LoopGetIndex (13) is recognised but makes no node.
        if (command == nullptr || command->opcode == 13) return true;
        auto* node = new (std::nothrow) EffectScriptNode;
        if (node == nullptr) return false;
        node->opcode = command->opcode;
        node->nodeClass = command->nodeClass;
        if (!Fill(*node, value)) {
            // The node is not yet linked to the cursor here, so it has to be deleted directly.
            delete node;
            return true;
        }
        // byteCount is set only when ParameterValue found a fitting parameter, so a loop whose
        // count has no parameter does not count as open.
        if (node->opcode == 12 && node->byteCount != 0) openLoop_ = node;
        if (node->opcode == 14) openLoop_ = nullptr;
        Append(node);
        return true;
    }

    void Append(EffectScriptNode* node) {
        // This owner is the cursor, which the loop handlers use to reach the run counter; the
        // owner inside the link is the node itself.
        node->owner = &cursor_;
        AppendListNode(cursor_.nodes, node->link, node);
    }

 private:
    // Checks a parameter named by a command. With no lookup, or an unknown name, the node is kept
    // with argument 0, and reading it at run time fails. A known parameter that is unreadable, too
    // small or of another type drops the node.
    bool ParameterValue(EffectScriptNode& node, std::string_view value, std::initializer_list<std::int32_t> types,
                        std::uint32_t minimum) {
        if (context_.lookup == nullptr) return true;
        const ScriptParameter p = context_.lookup(context_.data, std::string(value));
        if (!p.found) return true;
        if (!p.readable || p.bytes < minimum) return false;
        bool typeFits = false;
        for (std::int32_t t : types) typeFits = typeFits || p.type == t;
        if (!typeFits) return false;
        node.argument = p.handle;
        // The required size is stored, not the parameter's own size: a larger parameter is
        // accepted.
        node.byteCount = minimum;
        return true;
    }

    const ScriptContext& context_;
    ScriptCursor& cursor_;
    EffectScriptNode* openLoop_ = nullptr;
};

}  // namespace

// For "Pass = p0" split at '=', the length is 4 and next is 7, the position of 'p'. Next never
// passes the end of the text, so callers can use it in substr without a check.
bool SplitScriptToken(std::string_view text, std::size_t* next, std::size_t* length, char delimiter) {
    std::size_t stop = text.find(delimiter);
    const bool found = stop != std::string_view::npos;
    if (!found) stop = text.size();
    std::size_t end = stop;
    while (end > 0 && IsScriptBlank(text[end - 1])) --end;
    *length = end;
    std::size_t after = found ? stop + 1 : stop;
    while (after < text.size() && IsScriptBlank(text[after])) ++after;
    *next = after;
    return found;
}

// Folds only ASCII letters, without the C locale, so bytes from 0x80 up must match exactly.
bool ScriptNameEquals(std::string_view token, std::string_view name) {
    if (token.size() != name.size()) return false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        char a = token[i];
        char b = name[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

// Nodes go after those already on the cursor. On failure the nodes made so far stay linked and
// current is not set, so the cursor still has to be freed with FreeScriptCursor.
bool ParseEffectScript(const ScriptContext& context, ScriptCursor& cursor, std::string_view text) {
    Parser parser(context, cursor);
    std::size_t at = 0;
    while (true) {
        std::string_view rest = text.substr(at);
        std::size_t next = 0;
        std::size_t length = 0;
        const bool ended = SplitScriptToken(rest, &next, &length, ';');
        // Without a ';' the segment runs to the end of the text, trailing blanks included.
        const std::string_view segment = ended ? rest.substr(0, length) : rest;
        if (!parser.Segment(segment)) return false;
        if (!ended) break;
        // After a final ';' the rest is empty; that piece has no '=' and is skipped, and the loop
        // ends.
        at += next;
    }
    // A default node has class kScriptEnd, which is what stops the walk.
    auto* end = new (std::nothrow) EffectScriptNode;
    if (end == nullptr) return false;
    parser.Append(end);
    cursor.current = cursor.nodes.first != nullptr ? cursor.nodes.first->owner : nullptr;
    return true;
}

ScriptCursor* NewScriptCursor() { return new (std::nothrow) ScriptCursor; }

void FreeScriptCursor(ScriptCursor* cursor) {
    if (cursor == nullptr) return;
    while (cursor->nodes.first != nullptr) {
        auto* node = cursor->nodes.first->owner;
        // The link lies inside the node, so it must leave the list before the node is deleted;
        // this also moves first on to the next node.
        UnlinkListNode(cursor->nodes, &node->link, false);
        delete node;
    }
    delete cursor;
}

std::vector<const EffectScriptNode*> ScriptNodes(const ScriptCursor& cursor) {
    std::vector<const EffectScriptNode*> nodes;
    for (auto* n = cursor.nodes.first; n != nullptr; n = n->next) nodes.push_back(n->owner);
    return nodes;
}

}  // namespace orv::pipeline
