// The array commands of compiled code. An array variable is the address of a cell holding E0
// (host/compiled/array_object.h); a bound array holds one 32-bit upper bound per dimension.

#include "gen/commands/compiled.h"
#include "host/compiled/array_object.h"

namespace orv::cmd {

using namespace orv::host;

std::uintptr_t tzMakeArr(std::int32_t elementType, std::int32_t dimensionCount, void* bounds) {
    if (dimensionCount <= 0) return 0;
    return MakeArray(elementType, static_cast<std::uint32_t>(dimensionCount), static_cast<std::int32_t*>(bounds));
}

void tzKillArr(void* variable) { FreeArray(static_cast<std::uintptr_t*>(variable)); }

void tzRedimArr(void* variable, void* bounds) {
    ResizeArray(static_cast<std::uintptr_t*>(variable), static_cast<const std::int32_t*>(bounds));
}

}  // namespace orv::cmd
