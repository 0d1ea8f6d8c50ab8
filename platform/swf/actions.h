#pragma once
// The frame actions a movie carries, as read. The actions the player runs have their operands
// decoded; any other action is kept by code only and skipped when run.
#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform::swf {

// A value on the action stack or in a variable.
struct Value {
    enum class Kind { Undefined, Null, String, Number, Boolean } kind = Kind::Undefined;
    std::string text;   // String
    double number = 0;  // Number, Boolean (0 or 1)

    static Value Str(std::string s) {
        Value v;
        v.kind = Kind::String;
        v.text = std::move(s);
        return v;
    }
    static Value Num(double n) {
        Value v;
        v.kind = Kind::Number;
        v.number = n;
        return v;
    }
    // The value as text: numbers without a fraction as integers, "true"/"false", "null", "undefined".
    std::string ToText() const;
};

enum class ActionCode : std::uint8_t {
    NextFrame = 0x04,
    PreviousFrame = 0x05,
    Play = 0x06,
    Stop = 0x07,
    GetVariable = 0x1C,
    SetVariable = 0x1D,
    GotoFrame = 0x81,
    ConstantPool = 0x88,
    SetTarget = 0x8B,
    GotoLabel = 0x8C,
    Push = 0x96,
};

// One item of a push: a value, or an index into the constant pool.
struct PushItem {
    Value value;
    int constant = -1;  // >= 0: the pool's entry instead of `value`
};

struct Action {
    std::uint8_t code = 0;
    int frame = 0;                  // GotoFrame
    std::string text;               // GotoLabel, SetTarget
    std::vector<std::string> pool;  // ConstantPool
    std::vector<PushItem> push;     // Push
};

// Reads an action list (up to its end action or the end of the bytes). False when the bytes end
// inside an action; the actions read until then are kept.
bool ReadActions(const std::uint8_t* data, std::size_t size, std::vector<Action>& out);

}  // namespace orv::platform::swf
