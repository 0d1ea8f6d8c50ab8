#pragma once
// Reads the text of a .3kv file into a KeyedModel.
//
// Every field is a key ("Limbs |") found anywhere from the reading position on, followed by values
// that each end at the next " |". One position moves forward through the text and never back.
// Numbers are read with the C library's leniency (leading blanks and line breaks skipped, trailing
// text ignored, 0 when there is no number); unsigned values written with a minus sign wrap; texts
// keep their blanks. The text ends at its first zero byte.
//
// Besides missing keys and values without their " |", a model fails to read when a count is
// negative, a limb's parent is at or beyond its object's limb count or the parents form a cycle, a
// triangle names a vertex at or beyond the limb's vertex count, or an animation block has a speed of
// 0 ms: such a file would otherwise build a broken or half-linked model.
#include <string>
#include <string_view>

#include "plugins/merrow/keyed_model.h"

namespace orv::merrow {

struct ParseResult {
    bool ok = false;
    std::string error;  // what was wrong, when not ok
};

ParseResult ParseKeyedModel(std::string_view text, KeyedModel& model);

// The number readers, exposed for their own tests: a value's text converted as strtod (decimal only)
// to a float, strtol to a signed and strtoul to an unsigned 32-bit number, as on the 32-bit system
// the format comes from (out-of-range values saturate; unsigned values written negative wrap).
float ValueAsFloat(std::string_view value);
std::int32_t ValueAsSigned(std::string_view value);
std::uint32_t ValueAsUnsigned(std::string_view value);

}  // namespace orv::merrow
