#pragma once
// The DBO reader: builds an object, in the host's record layouts, from a block of bytes
// (dbo_format.h). Nothing is read outside the block: every chunk size, string length and count is
// checked against the bytes left before anything is read or allocated; a chunk of a known field
// must hold exactly that field; an array chunk exactly count x element size bytes; a nested list
// must end exactly where its chunk ends; a count may not change once its array was read, and a
// record may not end with a non-zero count whose array it lacks. Lists nest inside each other's
// chunks (children, siblings, sub-frames, next animations); the reader keeps its place on a list of
// its own, so a chain of any length is read without deep recursion.
#include "plugins/tolvane/host_records.h"

namespace orv::tolvane::dbo {

// Reads one object from *cursor, which lies inside [begin, end). On success stores the new object
// in *object, moves *cursor past what was read and returns true. On failure returns false, frees
// everything it built, and leaves *object and *cursor as they were.
bool ReadObject(const unsigned char* begin, const unsigned char* end, const unsigned char** cursor, sObject** object);

}  // namespace orv::tolvane::dbo
