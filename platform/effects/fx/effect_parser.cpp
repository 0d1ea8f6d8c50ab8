// The .fx front end: reads the effect syntax at file level and hands everything else on as HLSL.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "platform/effects/fx/effect_source.h"
#include "platform/effects/fx/fx_tokens.h"

namespace orv::platform::effects {
namespace {

// Splits effect text into what the effect runtime needs and what the HLSL compiler needs.
// ParseEffect tokenizes the text and runs a Parser once over the tokens. The parser records
// parameters, groups, techniques and passes in the EffectSource, and overwrites effect syntax with
// spaces in a copy of the text kept as HLSL. DescribeType tells built-in types from structures,
// which must be declared before another structure uses them. A SyntaxError thrown at any depth
// ends the parse, and the caller then gets one message and an empty effect.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A fault at a token; caught by ParseEffect and turned into a message.
struct SyntaxError {
    int line;
    int column;
    std::string text;
};

// One pass over the tokens with a single cursor, at_. The methods start with the cursor on the
// first token of their construct and leave it just after the last one. The token list must not be
// empty, and its last token must be the end token that the loops test for.
class Parser {
 public:
    Parser(std::string_view source, std::vector<Token> tokens, Dialect dialect, EffectSource* effect)
        : source_(source), tokens_(std::move(tokens)), dialect_(dialect), effect_(effect) {
        // The HLSL starts as a full copy of the source, so a token's byte offsets are good for
        // both texts. Blanking must therefore never change its length.
        effect_->hlsl = std::string(source);
        effect_->dialect = dialect;
    }

    // Each TopLevel call either moves the cursor or throws, which is what ends this loop.
    void Run() {
        while (Peek().kind != TokenKind::kEnd) TopLevel();
    }

 private:
    // Looking past the end gives the last token again, so callers may look ahead without a bounds
    // check.
    const Token& Peek(std::size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
    // The cursor stops on the last token. The returned reference stays valid for the whole parse,
    // because the token list does not change after construction.
    const Token& Next() {
        const Token& t = Peek();
        if (at_ < tokens_.size() - 1) ++at_;
        return t;
    }
    // A quoted text does not match, so "pass" in quotes is not taken for the keyword.
    bool Is(const char* text, std::size_t ahead = 0) const {
        const Token& t = Peek(ahead);
        return (t.kind == TokenKind::kPunct || t.kind == TokenKind::kName) && t.text == text;
    }
    [[noreturn]] void Fail(const Token& t, const std::string& text) const { throw SyntaxError{t.line, t.column, text}; }
    [[noreturn]] void Unexpected(const Token& t) const {
        if (t.kind == TokenKind::kEnd) Fail(t, "syntax error: unexpected end of file");
        Fail(t, "syntax error: unexpected token '" + t.text + "'");
    }
    void Expect(const char* text) {
        if (!Is(text)) Unexpected(Peek());
        Next();
    }
    std::string ExpectName() {
        if (Peek().kind != TokenKind::kName) Unexpected(Peek());
        return Next().text;
    }
    // Blanks the source bytes of tokens [from, to) in the HLSL, keeping line ends.
    void Blank(std::size_t fromToken, std::size_t toToken) {
        // An empty range has no last token: with toToken 0 the index below would wrap around.
        if (toToken <= fromToken) return;
        const std::size_t begin = tokens_[fromToken].begin;
        const std::size_t end = tokens_[toToken - 1].end;
        for (std::size_t i = begin; i < end; ++i) {
            // With line ends kept and all else turned to spaces, positions the HLSL compiler
            // reports still match the effect file.
            if (effect_->hlsl[i] != '\n') effect_->hlsl[i] = ' ';
        }
    }
    // Skips a balanced (), [], {} or <> group starting at the current token.
    void SkipGroup(const char* open, const char* close) {
        // Remembered so that an unclosed group is reported at its opening bracket and not at the
        // end of the file.
        const Token& first = Peek();
        Expect(open);
        int depth = 1;
        while (depth > 0) {
            if (Peek().kind == TokenKind::kEnd) Fail(first, std::string("'") + open + "' is never closed");
            // Only the given pair is counted. For "(a(b)c)" the depth goes 1, 2, 1, 0, and the
            // last Next steps over the closing bracket.
            if (Is(open)) ++depth;
            if (Is(close)) --depth;
            Next();
        }
    }

    // Chooses by the first token. Techniques and groups are blanked as a whole, structures and
    // typedefs stay as they are, and whatever has no keyword of its own is a declaration.
    void TopLevel() {
        const Token& t = Peek();
        if (t.kind == TokenKind::kPunct && t.text == ";") {
            Next();
            return;
        }
        if (t.kind == TokenKind::kPunct && t.text == "[") {
            // A function's attributes ([domain("tri")], [numthreads(8, 8, 1)]): kept as HLSL.
            SkipGroup("[", "]");
            return;
        }
        if (t.kind != TokenKind::kName) Unexpected(t);
        const std::string word = t.text;
        // Technique keywords match in either case, while the other keywords below must be written
        // in lower case. Messages use the word as it was written.
        const std::string lower = Lower(word);
        if (lower == "technique" || lower == "technique9" || lower == "technique10" || lower == "technique11") {
            // Technique moves the cursor, so the start is saved to blank the whole statement
            // afterwards.
            const std::size_t start = at_;
            if (dialect_ == Dialect::kFx2 && lower != "technique") {
                Fail(t, "'" + word + "' needs the fx_5_0 profile");
            }
            // -1 marks a technique outside a group; Group passes the group's index instead.
            Technique(-1);
            Blank(start, at_);
            return;
        }
        if (word == "group") {
            if (dialect_ == Dialect::kFx2) Fail(t, "groups need the fx_5_0 profile");
            const std::size_t start = at_;
            Group();
            Blank(start, at_);
            return;
        }
        if (word == "struct") {
            Structure();
            return;
        }
        if (word == "typedef") {
            // The typedef stays in the HLSL, and its new name is not recorded here.
            while (!Is(";")) {
                if (Peek().kind == TokenKind::kEnd) Unexpected(Peek());
                Next();
            }
            Next();
            return;
        }
        if (word == "cbuffer" || word == "tbuffer") {
            if (dialect_ == Dialect::kFx2) Fail(t, "'" + word + "' needs the fx_5_0 profile");
            Next();
            const std::string name = ExpectName();
            if (Is(":")) {  // register(b0)
                Next();
                ExpectName();
                SkipGroup("(", ")");
            }
            Expect("{");
            // Each variable in the block is an ordinary declaration, recorded with the block's
            // name as its constant buffer.
            while (!Is("}")) {
                if (Peek().kind == TokenKind::kEnd) Unexpected(Peek());
                Declaration(name);
            }
            Next();
            if (Is(";")) Next();
            return;
        }
        // $Globals is the name HLSL gives the constant buffer that holds variables declared
        // outside a block.
        Declaration("$Globals");
    }

    // [modifiers] type name ... : a function (kept as HLSL) or variables (parameters).
    void Declaration(const std::string& constantBuffer) {
        // The start of the statement, modifiers included, for blanking it as a whole at the end.
        const std::size_t start = at_;
        bool isStatic = false;
        bool shared = false;
        static const char* kModifiers[] = {"static",    "uniform",      "const",  "extern",  "shared",     "volatile",
                                           "row_major", "column_major", "inline", "precise", "groupshared"};
        while (Peek().kind == TokenKind::kName &&
               std::any_of(std::begin(kModifiers), std::end(kModifiers), [&](const char* m) { return Is(m); })) {
            // Such variables belong to the shader: they are parsed to get past them but do not
            // become parameters, and their initializers stay in the HLSL.
            if (Is("static") || Is("groupshared")) isStatic = true;
            if (Is("shared")) shared = true;
            Next();
        }
        const Token& typeToken = Peek();
        std::string typeName = ExpectName();
        if (Is("<")) {  // vector<float, 4>, Texture2D<float4>
            // The argument list is taken from the source text, since rejoining tokens would lose
            // the spacing.
            const std::size_t from = at_;
            SkipGroup("<", ">");
            typeName += std::string(source_.substr(tokens_[from].begin, tokens_[at_ - 1].end - tokens_[from].begin));
        }
        if (Peek().kind != TokenKind::kName) Unexpected(Peek());
        const Token& nameToken = Next();
        // A parenthesis after the name makes it a function. Nothing in it is recorded; the cursor
        // only has to get past it.
        if (Is("(")) {  // a function: its parameter list, a return semantic, its body
            SkipGroup("(", ")");
            while (Is(":")) {
                Next();
                ExpectName();
                if (Is("(")) SkipGroup("(", ")");
            }
            // A prototype ends here, without a body.
            if (Is(";")) {
                Next();
                return;
            }
            if (!Is("{")) Unexpected(Peek());
            // The body is skipped by counting braces, so its statements are not checked here; that
            // is left to the HLSL compiler.
            SkipGroup("{", "}");
            return;
        }
        // "Texture2D<float4>" becomes "Texture2D", and "vector<float, 4>" becomes "vector", which
        // DescribeType knows.
        const std::string baseType = typeName.substr(0, typeName.find('<'));
        const std::string lowerType = Lower(baseType);
        const bool isStateObject = lowerType == "blendstate" || lowerType == "depthstencilstate" ||
                                   lowerType == "rasterizerstate" || lowerType == "samplerstate" ||
                                   lowerType == "samplercomparisonstate";
        if (isStateObject && dialect_ == Dialect::kFx2) Fail(typeToken, "'" + baseType + "' needs the fx_5_0 profile");
        bool first = true;
        // Points at the name now being declared. In "float a, b[2];" the loop runs twice with the
        // same type, but name, line, array size, semantic and default are read anew for each.
        const Token* declarator = &nameToken;
        for (;;) {
            if (!first) {
                if (Peek().kind != TokenKind::kName) Unexpected(Peek());
                declarator = &Next();
            }
            first = false;
            ParameterSource p;
            p.name = declarator->text;
            p.typeName = baseType;
            p.line = declarator->line;
            p.shared = shared;
            p.constantBuffer = constantBuffer;
            // A type that is not built in is treated as a structure. If none of that name was
            // recorded, the parameter has no members, and that is not an error here.
            if (!DescribeType(baseType, &p.parameterClass, &p.type, &p.rows, &p.columns)) {
                p.parameterClass = ParameterClass::kStruct;
                p.type = ParameterType::kVoid;
                for (const auto& [name, members] : structures_) {
                    if (name == baseType) p.members = members;
                }
            }
            p.elements = ArraySize(*declarator);
            // Both "register(c0)" and a semantic follow a colon, and the parenthesis tells them
            // apart. Of several semantics the last one stays.
            while (Is(":")) {
                Next();
                const std::string what = ExpectName();
                if (Is("(")) {
                    SkipGroup("(", ")");  // register(c0), packoffset(c1.x)
                } else {
                    p.semantic = what;
                }
            }
            // Annotations, the sampler or state block and strings are effect syntax: blank them.
            if (Is("<")) {
                // Read first, blanked after: the range is known only once Annotations has moved
                // the cursor past the closing bracket.
                const std::size_t from = at_;
                p.annotations = Annotations();
                Blank(from, at_);
            }
            // The range test relies on the texture types standing together in the enumeration,
            // from kTexture to kTextureCube. Under fx_5_0 textures are left in the HLSL.
            const bool isTexture = p.type >= ParameterType::kTexture && p.type <= ParameterType::kTextureCube &&
                                   p.typeName.find('<') == std::string::npos &&
                                   Lower(p.typeName).rfind("texture", 0) == 0 && dialect_ == Dialect::kFx2;
            if (Is("=")) {
                // Starts at the equals sign, so "float x = 1;" leaves "float x    ;" with no
                // dangling assignment.
                const std::size_t from = at_;
                Next();
                if (Is("sampler_state")) {
                    Next();
                    p.states = StateBlock();
                } else if (Is("compile")) {
                    Fail(Peek(), "shader variables are not supported; write the compile statement in the pass");
                } else {
                    p.initial = ValueOf(true);
                }
                if (!isStatic) Blank(from, at_);  // defaults reach the parameters from the effect, not the HLSL
            } else if (isStateObject && Is("{")) {
                const std::size_t from = at_;
                p.states = StateBlock();
                Blank(from, at_);
            }
            // Worked out before p is moved into the list below, after which its type must not be
            // read.
            const bool effectOnly = p.type == ParameterType::kString || isTexture || isStateObject;
            if (isStateObject && lowerType != "samplerstate" && lowerType != "samplercomparisonstate") {
                p.parameterClass = ParameterClass::kObject;
                p.type = ParameterType::kUnsupported;
            }
            if (!isStatic) effect_->parameters.push_back(std::move(p));
            if (Is(",")) {
                Next();
                // The blanking below wipes the statement from its first token, so an effect object
                // may not share a statement with other names.
                if (effectOnly) Fail(Peek(), "declare one effect object per statement");
                continue;
            }
            Expect(";");
            // Sampler state objects keep their declaration because shader code refers to them by
            // name; only their state block has been blanked.
            if (effectOnly && !isStatic && !(lowerType == "samplerstate" || lowerType == "samplercomparisonstate")) {
                Blank(start, at_);
            }
            return;
        }
    }

    // struct Name { [modifiers] type member[N] [: semantic]; ... }; kept as HLSL, its members
    // recorded for the parameters of its type. A structure whose member is of a structure type
    // declared before it takes that structure's members.
    void Structure() {
        // Steps over the struct keyword. Nothing is blanked in this method, as shader functions
        // use the same structure.
        Next();
        const std::string name = ExpectName();
        std::vector<ParameterSource> members;
        Expect("{");
        while (!Is("}")) {
            static const char* kModifiers[] = {"row_major", "column_major",  "linear", "nointerpolation",
                                               "centroid",  "noperspective", "sample", "precise"};
            // Interpolation and layout modifiers are dropped from the record but stay in the HLSL
            // text.
            while (Peek().kind == TokenKind::kName &&
                   std::any_of(std::begin(kModifiers), std::end(kModifiers), [&](const char* m) { return Is(m); })) {
                Next();
            }
            ParameterSource m;
            m.typeName = ExpectName();
            // One round for each name: in "float2 a, b;" the second round begins on the comma.
            // Every member starts from a copy of m, which carries only the type name.
            do {
                if (Is(",")) Next();
                ParameterSource member = m;
                const Token& memberName = Peek();
                member.name = ExpectName();
                member.line = memberName.line;
                if (!DescribeType(member.typeName, &member.parameterClass, &member.type, &member.rows,
                                  &member.columns)) {
                    // Only structures already completed are found, so one that names itself as a
                    // member type fails as unknown.
                    auto found = std::find_if(structures_.begin(), structures_.end(),
                                              [&](const auto& s) { return s.first == member.typeName; });
                    if (found == structures_.end()) {
                        Fail(memberName, "member '" + member.name + "' has an unknown type '" + member.typeName + "'");
                    }
                    member.parameterClass = ParameterClass::kStruct;
                    member.type = ParameterType::kVoid;
                    // The members are copied, so the nested structure is carried whole inside the
                    // outer one.
                    member.members = found->second;
                }
                if (member.parameterClass == ParameterClass::kObject) {
                    Fail(memberName, "member '" + member.name + "' of a structure cannot be an object");
                }
                // Array size comes before the semantic, as in "float4 v[2] : TEXCOORD0".
                member.elements = ArraySize(memberName);
                while (Is(":")) {
                    Next();
                    member.semantic = ExpectName();
                }
                members.push_back(std::move(member));
            } while (Is(","));
            Expect(";");
        }
        Next();
        // A variable declared with its structure ("struct S {...} s;") is not supported.
        if (!Is(";")) Unexpected(Peek());
        Next();
        if (members.empty()) Fail(Peek(), "structure '" + name + "' has no members");
        // Added only after the closing brace and semicolon, which keeps half-read structures out
        // of the searches above.
        structures_.emplace_back(name, std::move(members));
    }

    // [N][M]...: the element count (the product), 0 without brackets.
    std::uint32_t ArraySize(const Token& declarator) {
        // 0 means no brackets at all, which differs from "[1]". For "[4][3]" it goes 0, 4, 12.
        std::uint32_t elements = 0;
        while (Is("[")) {
            Next();
            if (Peek().kind != TokenKind::kNumber) Fail(Peek(), "an array size must be a number");
            const long size = std::strtol(Next().text.c_str(), nullptr, 0);
            if (size <= 0 || size > 65536) Fail(declarator, "array size out of range");
            // Multiplied in 64 bits: two sizes of 65536 give 2 to the power 32, which would wrap
            // to 0 in 32 bits and slip past the limit. "[300][300]" gives 90000 and is refused.
            const std::uint64_t total =
                static_cast<std::uint64_t>(elements == 0 ? 1 : elements) * static_cast<std::uint64_t>(size);
            if (total > 65536) Fail(declarator, "array size out of range");
            elements = static_cast<std::uint32_t>(total);
            Expect("]");
        }
        return elements;
    }

    // < type name = value; ... >
    std::vector<Annotation> Annotations() {
        std::vector<Annotation> list;
        Expect("<");
        while (!Is(">")) {
            Annotation a;
            const Token& typeToken = Peek();
            a.typeName = ExpectName();
            // DescribeType also knows textures, samplers and other objects; of these only a string
            // can be written as an annotation value.
            if (!DescribeType(a.typeName, &a.parameterClass, &a.type, &a.rows, &a.columns) ||
                (a.parameterClass == ParameterClass::kObject && a.type != ParameterType::kString)) {
                Fail(typeToken, "annotation type '" + a.typeName + "' is not a number, vector, matrix or string type");
            }
            a.name = ExpectName();
            Expect("=");
            a.value = ValueOf(false);
            // A string needs a quoted text and every other type needs numbers, so a quoted text
            // for a float fails here.
            if ((a.type == ParameterType::kString) != a.value.isText) {
                Fail(typeToken, "annotation '" + a.name + "' has a value of the wrong kind for its type");
            }
            Expect(";");
            list.push_back(std::move(a));
        }
        Next();
        return list;
    }

    // A default or annotation value: a number, true/false, a text, {a, b, ...} or type(a, b, ...),
    // with unary minus. `expressions` lets a default be any other HLSL expression, kept as text.
    Value ValueOf(bool expressions) {
        Value v;
        if (Peek().kind == TokenKind::kText) {
            v.isText = true;
            v.text = Next().text;
            return v;
        }
        // Kept so that a failed try at reading numbers can be undone and the same tokens read as
        // an expression.
        const std::size_t from = at_;
        // Numbers must reach a terminator. In "2 * 3" the 2 is read but a star follows, so the
        // whole is kept as an expression.
        if (Numbers(&v.numbers) && (Is(";") || Is(",") || Is(">"))) return v;
        if (!expressions) Fail(tokens_[from], "a value must be a number, a text or a list of numbers");
        // Anything else: keep its text up to the end of the statement (an HLSL expression).
        at_ = from;
        // Numbers may have stored some values before it gave up; left in place they would look
        // like a default.
        v.numbers.clear();
        int depth = 0;
        // Separators inside brackets do not end the value: "max(1, 2), b" yields "max(1, 2)".
        // isText stays false, which sets an expression apart from a quoted text.
        while (depth > 0 || !(Is(";") || Is(","))) {
            if (Peek().kind == TokenKind::kEnd) Unexpected(Peek());
            if (Is("(") || Is("{") || Is("[")) ++depth;
            if (Is(")") || Is("}") || Is("]")) --depth;
            Next();
        }
        v.text = std::string(source_.substr(tokens_[from].begin, tokens_[at_ - 1].end - tokens_[from].begin));
        return v;
    }
    // Appends to the list in reading order without keeping the nesting: {{1, 2}, {3, 4}} gives 1,
    // 2, 3, 4. On false the cursor and the list are left partway, and the outermost caller must
    // restore both.
    bool Numbers(std::vector<float>* out) {
        if (Is("{")) {
            Next();
            while (!Is("}")) {
                if (!Numbers(out)) return false;
                // A comma is needed between values but also allowed after the last one.
                if (Is(","))
                    Next();
                else if (!Is("}"))
                    return false;
            }
            Next();
            return true;
        }
        if (Peek().kind == TokenKind::kName && Is("(", 1)) {  // float4(1, 0, 0, 1)
            // The four results are not used; the call only tells a type constructor from a
            // function such as max. The number of arguments is not compared with the type's size.
            ParameterClass c;
            ParameterType t;
            std::uint32_t r, k;
            if (!DescribeType(Peek().text, &c, &t, &r, &k)) return false;
            // Two steps, over the type name and its opening parenthesis.
            Next();
            Next();
            while (!Is(")")) {
                if (!Numbers(out)) return false;
                if (Is(","))
                    Next();
                else if (!Is(")"))
                    return false;
            }
            Next();
            return true;
        }
        bool negative = false;
        while (Is("-") || Is("+")) negative ^= Next().text == "-";
        if (Is("true") || Is("false") || Is("TRUE") || Is("FALSE")) {
            out->push_back(Lower(Next().text) == "true" ? 1.0f : 0.0f);
            return true;
        }
        if (Peek().kind != TokenKind::kNumber) return false;
        std::string text = Next().text;
        // Strips the literal suffixes that strtof and strtoul would stop at, so "1.0f" becomes
        // "1.0".
        while (!text.empty() &&
               (text.back() == 'f' || text.back() == 'F' || text.back() == 'h' || text.back() == 'H' ||
                text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L')) {
            // In a hexadecimal number a trailing F is a digit: "0xFF" is kept whole, while "0x10u"
            // still loses its u.
            if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && text.back() != 'u' &&
                text.back() != 'U' && text.back() != 'l' && text.back() != 'L') {
                break;  // hex digits
            }
            text.pop_back();
        }
        char* end = nullptr;
        float value = 0;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            // All values are held as floats, which are exact for whole numbers only up to 2 to the
            // power 24; 0xFFFFFFFF becomes 4294967296.
            value = static_cast<float>(std::strtoul(text.c_str(), &end, 16));
        } else {
            value = std::strtof(text.c_str(), &end);
        }
        // Characters left over mean this was no plain number, and the caller may still take it as
        // an expression.
        if (end == nullptr || *end != '\0') return false;
        out->push_back(negative ? -value : value);
        return true;
    }

    // { Name = value; Name[2] = value; ... } of sampler_state and state objects.
    std::vector<StateAssignment> StateBlock() {
        std::vector<StateAssignment> states;
        Expect("{");
        while (!Is("}")) states.push_back(Assignment());
        Next();
        return states;
    }
    // Reads one "Name[index] = value;" entry. Names and values are not checked against known
    // states here, so they can differ from what a device accepts.
    StateAssignment Assignment() {
        StateAssignment s;
        s.line = Peek().line;
        s.name = ExpectName();
        if (Is("[")) {
            Next();
            if (Peek().kind != TokenKind::kNumber) Fail(Peek(), "a state index must be a number");
            s.index = static_cast<std::uint32_t>(std::strtoul(Next().text.c_str(), nullptr, 0));
            Expect("]");
        }
        Expect("=");
        s.value = Reference();
        Expect(";");
        return s;
    }
    // A state's value: <name>, (name), or tokens up to the ';'.
    std::string Reference() {
        // "Texture = <tex>;" and "Texture = (tex);" both give "tex". A value that opens with
        // either bracket must be a single name.
        if (Is("<") || Is("(")) {
            const bool angle = Is("<");
            Next();
            const std::string name = ExpectName();
            Expect(angle ? ">" : ")");
            return name;
        }
        const std::size_t from = at_;
        int depth = 0;
        while (depth > 0 || !Is(";")) {
            // A closing brace before the semicolon means the semicolon is missing; stopping here
            // keeps the scan from running into what follows the block.
            if (Peek().kind == TokenKind::kEnd || Is("}")) Unexpected(Peek());
            if (Is("(")) ++depth;
            if (Is(")")) --depth;
            Next();
        }
        if (at_ == from) Fail(Peek(), "a state needs a value");
        // Cut from the source from first to last token, so a value of several tokens such as "RED
        // | GREEN" keeps its spacing.
        return std::string(source_.substr(tokens_[from].begin, tokens_[at_ - 1].end - tokens_[from].begin));
    }

    void Group() {
        Next();
        GroupSource g;
        if (Peek().kind == TokenKind::kName) g.name = Next().text;
        if (Is("<")) g.annotations = Annotations();
        Expect("{");
        // The group is stored before its techniques are read, and is reached by index from here
        // on; the local g is no longer used.
        const int index = static_cast<int>(effect_->groups.size());
        effect_->groups.push_back(g);
        while (!Is("}")) {
            const std::string lower = Lower(Peek().text);
            if (Peek().kind != TokenKind::kName || (lower != "technique10" && lower != "technique11")) {
                Unexpected(Peek());
            }
            // Taken before Technique appends: with two techniques already stored the new one gets
            // index 2, and that is what the group records. Reversing these two lines would record
            // one too many.
            effect_->groups[static_cast<std::size_t>(index)].techniques.push_back(effect_->techniques.size());
            Technique(index);
        }
        Next();
    }

    // The technique is added only when its closing brace has been read. Both techniques inside
    // groups and those outside go into the same list, in file order.
    void Technique(int group) {
        Next();
        TechniqueSource t;
        t.group = group;
        if (Peek().kind == TokenKind::kName) t.name = Next().text;
        if (Is("<")) t.annotations = Annotations();
        Expect("{");
        while (!Is("}")) {
            if (!Is("pass")) Unexpected(Peek());
            t.passes.push_back(Pass());
        }
        Next();
        effect_->techniques.push_back(std::move(t));
    }

    // Each entry is told apart by looking one token ahead: a parenthesis makes it a call, an
    // equals sign after a shader name a compile statement, and the rest are state assignments.
    PassSource Pass() {
        Next();
        PassSource p;
        if (Peek().kind == TokenKind::kName) p.name = Next().text;
        if (Is("<")) p.annotations = Annotations();
        Expect("{");
        while (!Is("}")) {
            const Token& t = Peek();
            if (t.kind != TokenKind::kName) Unexpected(t);
            if (Is("(", 1)) {
                Call(&p);
                continue;
            }
            const std::string lower = Lower(t.text);
            // A later shader statement in the same pass replaces an earlier one.
            if ((lower == "vertexshader" || lower == "pixelshader") && Is("=", 1)) {
                Next();
                Next();
                ShaderStatement s = CompileStatement();
                (lower == "vertexshader" ? p.vertexShader : p.pixelShader) = s;
                Expect(";");
                continue;
            }
            p.states.push_back(Assignment());
        }
        Next();
        return p;
    }

    // "compile vs_2_0 Entry()" or "NULL"
    ShaderStatement CompileStatement() {
        ShaderStatement s;
        s.line = Peek().line;
        if (Is("NULL") || Is("null")) {
            Next();
            return s;
        }
        if (!Is("compile")) Fail(Peek(), "a shader state takes 'compile <profile> <entry>()' or NULL");
        Next();
        s.profile = ExpectName();
        s.entry = ExpectName();
        Expect("(");
        if (!Is(")")) Fail(Peek(), "arguments of a compiled entry point are not supported");
        Next();
        // Set only after the full compile form has been read; the NULL form returns above without
        // setting it.
        s.present = true;
        return s;
    }

    // fx_5_0 pass calls: SetVertexShader(CompileShader(vs_5_0, VS())), SetPixelShader(NULL),
    // SetBlendState(name, float4(...), mask), SetDepthStencilState(name, ref), SetRasterizerState(name).
    void Call(PassSource* p) {
        // Used to the end of the method for names and positions, which works because token
        // references outlive cursor moves.
        const Token& t = Next();
        if (dialect_ == Dialect::kFx2) Fail(t, "'" + t.text + "' needs the fx_5_0 profile");
        Expect("(");
        if (t.text == "SetVertexShader" || t.text == "SetPixelShader" || t.text == "SetGeometryShader" ||
            t.text == "SetHullShader" || t.text == "SetDomainShader" || t.text == "SetComputeShader") {
            ShaderStatement s;
            s.line = t.line;
            if (Is("NULL") || Is("null") || Is("0")) {
                Next();
            } else {
                if (!Is("CompileShader"))
                    Fail(Peek(), "a shader call takes CompileShader(<profile>, <entry>()) or NULL");
                Next();
                Expect("(");
                s.profile = ExpectName();
                Expect(",");
                s.entry = ExpectName();
                Expect("(");
                if (!Is(")")) Fail(Peek(), "arguments of a compiled entry point are not supported");
                Next();
                Expect(")");
                s.present = true;
            }
            Expect(")");
            Expect(";");
            if (t.text == "SetVertexShader") {
                p->vertexShader = s;
            } else if (t.text == "SetPixelShader") {
                p->pixelShader = s;
            } else if (t.text == "SetHullShader") {
                p->hullShader = s;
            } else if (t.text == "SetDomainShader") {
                p->domainShader = s;
            } else if (s.present) {
                // Geometry and compute calls get this far; there is no place for them in the pass,
                // so a compiled shader is refused.
                Fail(t, "only vertex, hull, domain and pixel shaders are supported");
            }
            return;
        }
        if (t.text != "SetBlendState" && t.text != "SetDepthStencilState" && t.text != "SetRasterizerState") {
            Fail(t, "unknown pass call '" + t.text + "'");
        }
        StateAssignment s;
        // Drops "Set", so SetBlendState is recorded as the state BlendState.
        s.name = t.text.substr(3);
        s.line = t.line;
        const std::size_t from = at_;
        int depth = 0;
        // The whole argument list becomes one text: SetDepthStencilState(ds, 1) gives the value
        // "ds, 1". A semicolon before the closing parenthesis is an error.
        while (depth > 0 || !Is(")")) {
            if (Peek().kind == TokenKind::kEnd || Is(";")) Unexpected(Peek());
            if (Is("(")) ++depth;
            if (Is(")")) --depth;
            Next();
        }
        if (at_ > from)
            s.value = std::string(source_.substr(tokens_[from].begin, tokens_[at_ - 1].end - tokens_[from].begin));
        Expect(")");
        Expect(";");
        p->states.push_back(s);
    }

    // A view only: the caller's text must outlive the parser.
    std::string_view source_;
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    Dialect dialect_;
    EffectSource* effect_;
    std::vector<std::pair<std::string, std::vector<ParameterSource>>> structures_;  // in file order
};

}  // namespace

// Ignores case. False means the name is not built in, in which case the outputs may be partly
// written: rows and columns are 1, but the type may be set by a matching prefix. Callers that go
// on after false set class and type themselves.
bool DescribeType(const std::string& typeName, ParameterClass* parameterClass, ParameterType* type, std::uint32_t* rows,
                  std::uint32_t* columns) {
    const std::string t = Lower(typeName);
    *rows = 1;
    *columns = 1;
    struct Object {
        const char* name;
        ParameterType type;
    };
    static const Object kObjects[] = {
        {"string", ParameterType::kString},
        {"texture", ParameterType::kTexture},
        {"texture1d", ParameterType::kTexture1D},
        {"texture2d", ParameterType::kTexture2D},
        {"texture3d", ParameterType::kTexture3D},
        {"texturecube", ParameterType::kTextureCube},
        {"sampler", ParameterType::kSampler},
        {"sampler1d", ParameterType::kSampler1D},
        {"sampler2d", ParameterType::kSampler2D},
        {"sampler3d", ParameterType::kSampler3D},
        {"samplercube", ParameterType::kSamplerCube},
        {"samplerstate", ParameterType::kSampler},
        {"samplercomparisonstate", ParameterType::kSampler},
        {"pixelshader", ParameterType::kPixelShader},
        {"vertexshader", ParameterType::kVertexShader},
        {"blendstate", ParameterType::kUnsupported},
        {"depthstencilstate", ParameterType::kUnsupported},
        {"rasterizerstate", ParameterType::kUnsupported},
    };
    // Objects must match by whole name.
    for (const Object& o : kObjects) {
        if (t == o.name) {
            *parameterClass = ParameterClass::kObject;
            *type = o.type;
            return true;
        }
    }
    struct Scalar {
        const char* name;
        ParameterType type;
    };
    static const Scalar kScalars[] = {{"float", ParameterType::kFloat},  {"half", ParameterType::kFloat},
                                      {"double", ParameterType::kFloat}, {"int", ParameterType::kInt},
                                      {"uint", ParameterType::kInt},     {"dword", ParameterType::kInt},
                                      {"bool", ParameterType::kBool},    {"min16float", ParameterType::kFloat}};
    // Without arguments "matrix" is a 4x4 and "vector" a 4-component float type, as in HLSL.
    if (t == "matrix") {
        *parameterClass = ParameterClass::kMatrixRows;
        *type = ParameterType::kFloat;
        *rows = *columns = 4;
        return true;
    }
    if (t == "vector") {
        *parameterClass = ParameterClass::kVector;
        *type = ParameterType::kFloat;
        *columns = 4;
        return true;
    }
    for (const Scalar& s : kScalars) {
        const std::string name = s.name;
        // The scalar name is a prefix and the rest gives the shape: "float4x3" leaves "4x3", which
        // is 4 rows and 3 columns. Names such as "floaty" or "float5" leave a rest that fits no
        // shape and end as false.
        if (t.rfind(name, 0) != 0) continue;
        const std::string rest = t.substr(name.size());
        *type = s.type;
        if (rest.empty()) {
            *parameterClass = ParameterClass::kScalar;
            return true;
        }
        // "float1" is a vector of one column, unlike plain "float", which is a scalar.
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            *parameterClass = ParameterClass::kVector;
            *columns = static_cast<std::uint32_t>(rest[0] - '0');
            return true;
        }
        if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' &&
            rest[2] <= '4') {
            *parameterClass = ParameterClass::kMatrixRows;
            *rows = static_cast<std::uint32_t>(rest[0] - '0');
            *columns = static_cast<std::uint32_t>(rest[2] - '0');
            return true;
        }
    }
    return false;
}

// The effect is emptied at the start and again on failure, so after false it holds nothing.
// Messages are appended, and each failure adds exactly one.
bool ParseEffect(std::string_view text, const std::string& fileName, Dialect dialect, EffectSource* effect,
                 std::vector<std::string>* messages) {
    *effect = EffectSource{};
    std::vector<Token> tokens;
    std::string error;
    int line = 0;
    int column = 0;
    // Always returns false, so a failure can be reported and returned in one statement.
    auto report = [&](int l, int c, const std::string& what) {
        messages->push_back(fileName + "(" + std::to_string(l) + "," + std::to_string(c) + "): error X3000: " + what);
        return false;
    };
    if (text.find('\0') != std::string_view::npos) {
        // The line is the count of line ends before the zero byte plus one; the column is not
        // worked out and is given as 1.
        const std::size_t at = text.find('\0');
        const auto lines = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
        return report(static_cast<int>(lines) + 1, 1, "the file holds a zero byte");
    }
    if (!Tokenize(text, &tokens, &error, &line, &column)) return report(line, column, error);
    try {
        // The parser writes straight into *effect, so a throw leaves it half filled; the handler
        // empties it before reporting.
        Parser parser(text, std::move(tokens), dialect, effect);
        parser.Run();
    } catch (const SyntaxError& e) {
        *effect = EffectSource{};
        return report(e.line, e.column, e.text);
    }
    if (effect->techniques.empty()) {
        *effect = EffectSource{};
        // No token is at fault here, so the message points at the start of the file.
        return report(1, 1, "the effect has no technique");
    }
    return true;
}

}  // namespace orv::platform::effects
