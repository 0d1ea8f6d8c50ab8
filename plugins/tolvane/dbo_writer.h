#pragma once
// The DBO writer: an object and everything it holds as one block of bytes (dbo_format.h). The same
// walk first counts the bytes without an output, then writes them into a block of that size.
// Frames, meshes' sub-frames and animations nest inside each other's lists; the walk keeps its
// place on a list of its own, so a chain of any length is written without deep recursion.
#include <cstdint>

#include "plugins/tolvane/host_records.h"

namespace orv::tolvane::dbo {

// The block's size in bytes, or -1 when the object cannot be written: no object, a non-zero count
// (vertices, indices, bones, influences, textures, multi-materials, sub-frames, keys, extra values,
// table rows, custom data) whose array is none, a matrix table row that is none or a table with
// rows but no matrices per row, a frame or animation reached twice (a frame tree or animation chain
// that links back into itself, or a record under two parents), or a block of 4 GiB or more. Throws
// std::bad_alloc when the walk's own lists outgrow the memory there is.
std::int64_t MeasureObject(const sObject* object);

// Writes the object into `out`, which holds `size` bytes as MeasureObject gave them. False when
// the object cannot be written or does not come to exactly `size` bytes.
bool WriteObject(const sObject* object, unsigned char* out, std::uint64_t size);

}  // namespace orv::tolvane::dbo
