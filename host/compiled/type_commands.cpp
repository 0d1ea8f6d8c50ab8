// The user-type commands of compiled code. An instance is its field pointer (host/compiled/user_types.h).

#include "gen/commands/compiled.h"
#include "host/compiled/user_types.h"

namespace orv::cmd {

using namespace orv::host;

std::uintptr_t tzMakeType(std::int32_t typeIndex) { return MakeTypeInstance(static_cast<std::uint32_t>(typeIndex)); }

// The flag is a byte: only its low 8 bits count.
void tzKillType(void* instanceOrVariable, std::int32_t byVariable) {
    KillTypeInstance(reinterpret_cast<std::uintptr_t>(instanceOrVariable), (byVariable & 0xFF) != 0);
}

void tzInsertBefore(std::uintptr_t anchor, std::uintptr_t moved) { MoveTypeInstanceBefore(anchor, moved); }
void tzInsertAfter(std::uintptr_t anchor, std::uintptr_t moved) { MoveTypeInstanceAfter(anchor, moved); }

}  // namespace orv::cmd
