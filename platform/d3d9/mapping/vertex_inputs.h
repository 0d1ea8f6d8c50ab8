#pragma once
// Where each declaration element reaches the fixed-function program: the vertex attribute
// location of each usage and usage index, and the layout format of each element type. Internal to
// platform/d3d9.
#include <optional>

#include "platform/d3d9/types/vertex_element.h"
#include "platform/gfx/layouts.h"

namespace orv::platform::d3d9 {

// 0 POSITION, 1 BLENDWEIGHT, 2 BLENDINDICES, 3 NORMAL, 4 COLOR0, 5 COLOR1, 6..10 TEXCOORD0..4,
// 11 TANGENT, 12 BINORMAL; empty for every other usage and index.
std::optional<int> AttributeLocationOf(std::uint8_t usage, std::uint8_t usageIndex);

// The layout format of an element type (UBYTE4 blend indices as integers); empty for types the
// device does not read. *bytes receives the element's size.
std::optional<gfx::AttributeFormat> AttributeFormatOf(const VertexElement9& element, std::uint32_t* bytes);

}  // namespace orv::platform::d3d9
