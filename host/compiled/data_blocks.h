#pragma once
// The DATA blocks of compiled code: numbered blocks of constant items in the program image's DATA
// table (host/image/program_image.h), read back in order. Each block record keeps its read cursor and
// the number of items read in place; one process-wide current block index selects the block that
// reads take from. It starts at kNoDataBlock, and every index at or above the block count selects
// no block.
//
// Items follow each other without padding, so they are read with unaligned-safe copies:
//   text:    kind 3, 32-bit length L, L bytes holding a zero-terminated text   (L + 8 bytes)
//   double:  kind 2, 64-bit IEEE double                                         (12 bytes)
//   integer: any other kind, 32-bit signed value                                (8 bytes)
// A read converts the item to the kind asked for; a read with no block selected, or past a
// block's last item, gives 0, 0.0 or the empty text.
#include <cstdint>

#include "host/compiled/string_object.h"

namespace orv::host {

inline constexpr std::uint32_t kNoDataBlock = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDataText = 3;
inline constexpr std::uint32_t kDataDouble = 2;
inline constexpr std::uint32_t kDataInteger = 1;

// Selects block `index` and, when it exists, rewinds it to its first item.
void RestoreData(std::uint32_t index);
std::int32_t ReadDataInt();
double ReadDataDouble();
float ReadDataFloat();
// Assigns the next item's text to the string variable as a new string.
void ReadDataString(StringObject** variable);
// Items read from the current block / its item count; 0 when no block is selected.
std::int32_t GetDataReadIndex();
std::int32_t GetDataItemCount();

}  // namespace orv::host
