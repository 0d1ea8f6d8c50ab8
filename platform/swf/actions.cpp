/*
 * Turns a block of SWF action bytes into a list of Action records and formats script values as
 * text. ReadActions splits the block into actions and decodes the payloads it knows, handing push
 * lists to ReadPush. Nothing is executed here, and constants stay as numbers beside the pools they
 * refer to.
 */
#include "platform/swf/actions.h"

#include <cmath>
#include <cstdio>

#include "platform/swf/bit_reader.h"

namespace orv::platform::swf {

std::string Value::ToText() const {
    switch (kind) {
        case Kind::Undefined:
            return "undefined";
        case Kind::Null:
            return "null";
        case Kind::String:
            return text;
        case Kind::Boolean:
            return number != 0 ? "true" : "false";
        case Kind::Number:
            break;
    }
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    // Whole numbers below 1e15 print without a point or exponent, so 3.0 gives 3. Others get up to
    // 15 significant digits: 0.1 stays 0.1, and 1e15 becomes 1e+15. Either form fits the buffer.
    if (number == std::floor(number) && std::fabs(number) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.15g", number);
    }
    return buffer;
}

namespace {

bool ReadPush(BitReader& in, Action& action) {
    // One push action can carry several values, each led by a type byte, so items are read until
    // the payload is used up.
    while (in.Remaining() > 0) {
        PushItem item;
        switch (in.U8()) {
            case 0:
                item.value = Value::Str(in.String());
                break;
            case 1:
                item.value = Value::Num(in.F32());
                break;
            case 2:
                item.value.kind = Value::Kind::Null;
                break;
            case 3:
                break;
            case 4:  // a register: registers are not kept, it reads as undefined
                in.U8();
                break;
            case 5:
                item.value.kind = Value::Kind::Boolean;
                item.value.number = in.U8() != 0 ? 1 : 0;
                break;
            case 6:
                item.value = Value::Num(in.F64());
                break;
            case 7:
                // The 32 bits are read unsigned and then taken as signed: 0xFFFFFFFF pushes -1.
                item.value = Value::Num(static_cast<std::int32_t>(in.U32()));
                break;
            case 8:
                // Only the constant's number is kept, from one byte here and from two in the next
                // case, which allows numbers above 255.
                item.constant = in.U8();
                break;
            case 9:
                item.constant = in.U16();
                break;
            default:
                // An unknown type has an unknown length, so the items after it could not be found.
                return false;
        }
        if (in.Failed()) return false;
        action.push.push_back(std::move(item));
    }
    return true;
}

}  // namespace

// Actions are appended to the list, and those read before a malformed one stay there when the
// result is false. Data that ends without a zero code is accepted.
bool ReadActions(const std::uint8_t* data, std::size_t size, std::vector<Action>& out) {
    BitReader in(data, size);
    while (in.Remaining() > 0) {
        Action action;
        action.code = in.U8();
        if (action.code == 0) return true;
        // Codes from 0x80 up are followed by a 16-bit length and a payload; lower codes are a
        // single byte.
        if (action.code >= 0x80) {
            const std::uint16_t length = in.U16();
            if (in.Failed() || length > in.Remaining()) return false;
            // The payload gets a reader of its own, so a bad string or count cannot run into the
            // next action. The outer reader skips the full length at once, which keeps it in step
            // even when a payload is only partly read or its code is not decoded.
            BitReader payload(in.Here(), length);
            in.Skip(length);
            switch (static_cast<ActionCode>(action.code)) {
                case ActionCode::GotoFrame:
                    action.frame = payload.U16();
                    break;
                case ActionCode::GotoLabel:
                case ActionCode::SetTarget:
                    action.text = payload.String();
                    break;
                case ActionCode::ConstantPool: {
                    const std::uint16_t count = payload.U16();
                    // Stops at the first failed read, so a count larger than the payload holds
                    // does not add thousands of empty strings.
                    for (std::uint16_t i = 0; i < count && !payload.Failed(); ++i)
                        action.pool.push_back(payload.String());
                    break;
                }
                case ActionCode::Push:
                    if (!ReadPush(payload, action)) return false;
                    break;
                default:
                    break;
            }
            if (payload.Failed()) return false;
        }
        out.push_back(std::move(action));
    }
    return true;
}

}  // namespace orv::platform::swf
