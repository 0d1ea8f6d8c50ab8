#pragma once
// Reading the body of a shape definition tag into a Shape.
#include <cstdint>

#include "platform/swf/bit_reader.h"
#include "platform/swf/shape.h"

namespace orv::platform::swf {

// Reads the body of a shape definition of the given kind (1 to 4: the first, second, third and
// fourth shape tags), after its character ID. False when the record is damaged; the edges read until
// then are kept.
bool ReadShape(BitReader& in, int kind, Shape& out);

}  // namespace orv::platform::swf
