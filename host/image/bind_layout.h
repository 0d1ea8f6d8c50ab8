#pragma once
// What the runtime and the binding tool (tools/bind_image) agree on: the bind record's size and
// unbound marker, and the symbols through which the tool finds the record and the program image.
#include <cstddef>

#define ORV_BIND_MARKER "-----BIND----"

namespace orv::host {

inline constexpr std::size_t kBindRecordSize = 16;
inline constexpr char kBindMarker[] = ORV_BIND_MARKER;  // bytes 1 to 13 of an unbound record
inline constexpr char kBindRecordSymbol[] = "orv_bind_record";
inline constexpr char kProgramImageSymbol[] = "orv_program_image";

}  // namespace orv::host
