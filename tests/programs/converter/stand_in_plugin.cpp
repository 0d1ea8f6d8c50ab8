// A plug-in that loads and binds like Merrow and Galtry but exports neither Load3KV nor
// SaveEntToX: with it beside the converter, the converter runs up to where it looks up the
// plug-ins' functions. It reaches nothing of the runtime.
#include <cstdint>

#include "gen/client_commands.h"

#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::uintptr_t g_cells[ORV_CLIENT_COMMAND_COUNT];
std::uintptr_t g_freeCell;
std::uintptr_t g_table[10 + ORV_CLIENT_COMMAND_COUNT];

}  // namespace

// The table the runtime binds: bind flags 2, the command count, then the address of each cell.
STAND_IN_EXPORT std::uintptr_t* _xrInitCommands() {
    g_table[0] = 2;
    g_table[1] = ORV_CLIENT_COMMAND_COUNT;
    g_table[2] = reinterpret_cast<std::uintptr_t>(&g_freeCell);
    for (int i = 0; i < ORV_CLIENT_COMMAND_COUNT; ++i) g_table[10 + i] = reinterpret_cast<std::uintptr_t>(&g_cells[i]);
    return g_table;
}

STAND_IN_EXPORT void PluginMain() {}
