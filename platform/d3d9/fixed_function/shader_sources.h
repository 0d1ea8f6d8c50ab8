#pragma once
// The GLSL text of a fixed-function variant: a vertex and a fragment shader written for one key.
// Uniform names are those uniform_values.cpp sets.
#include <string>

#include "platform/d3d9/fixed_function/program_key.h"

namespace orv::platform::d3d9 {

std::string VertexSource(const ProgramKey& key);
std::string FragmentSource(const ProgramKey& key);

}  // namespace orv::platform::d3d9
