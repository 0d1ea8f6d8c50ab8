#pragma once
// The Script annotations of techniques and passes: the tokenizer and the parser that turns a script
// text into a cursor of nodes. Blanks are bytes whose value as a signed byte is 32 or less (so
// control characters, the space and every byte from 0x80 up); keys and values are cut to 1,023
// bytes. What the parser needs to know of the effect comes through a ScriptContext, so that it
// runs on any text and any effect alike.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::pipeline {

inline constexpr std::size_t kScriptPieceLimit = 1023;

// A parameter as a script command sees it: found or not, readable or not, type and size.
struct ScriptParameter {
    bool found = false;
    bool readable = false;
    EffectHandle handle = 0;
    std::int32_t type = 0;
    std::uint32_t bytes = 0;
};

struct ScriptContext {
    // The parameter of that name.
    ScriptParameter (*lookup)(const void* data, const std::string& name) = nullptr;
    const void* data = nullptr;
    // The names of the effect's colour and depth render-target bindings, in list order.
    std::vector<std::string> colourTargets;
    std::vector<std::string> depthTargets;
    // The pass names of the technique whose script this is; null for a pass's script.
    const std::vector<std::string>* passNames = nullptr;
};

inline bool IsScriptBlank(char c) { return static_cast<signed char>(c) <= 32; }

// Splits at the delimiter: the token's length without its trailing blanks (leading blanks stay);
// *next after the delimiter and the blanks after it, or at the end. True when the delimiter was found.
bool SplitScriptToken(std::string_view text, std::size_t* next, std::size_t* length, char delimiter);
// True when the name has exactly the token's length and equal bytes, letters A to Z without case.
bool ScriptNameEquals(std::string_view token, std::string_view name);

// Appends the nodes of one script text to the cursor (and the end node). Returns false only when
// memory runs out.
bool ParseEffectScript(const ScriptContext& context, ScriptCursor& cursor, std::string_view text);

// A new empty cursor; frees a cursor with all its nodes (null does nothing).
ScriptCursor* NewScriptCursor();
void FreeScriptCursor(ScriptCursor* cursor);

// The nodes of a cursor in order (the end node last).
std::vector<const EffectScriptNode*> ScriptNodes(const ScriptCursor& cursor);

}  // namespace orv::pipeline
