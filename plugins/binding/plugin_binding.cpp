#include "plugins/binding/plugin_binding.h"

#include "gen/plugin_table_init.h"

namespace orv::plugin {
namespace {

std::uintptr_t g_cells[kPluginSlotCount];  // zero until the runtime binds the table
std::uintptr_t g_freeCell;
std::uintptr_t g_table[client::kFirstCommandSlot + kPluginSlotCount];
// Raised by every hand-over; it lives in initialised data, so a new load of the library starts at -1.
int g_handOvers = -1;

__attribute__((constructor)) void LayOutTable() { InitCommandImportTable(g_table, g_cells, &g_freeCell); }

}  // namespace

const client::CommandCells& Commands() {
    static const client::CommandCells cells(g_cells, &g_freeCell);
    return cells;
}

const std::uintptr_t* CommandImportTable() { return g_table; }
const std::uintptr_t* CommandCellArray() { return g_cells; }
const std::uintptr_t* FreeFunctionCell() { return &g_freeCell; }

}  // namespace orv::plugin

// The table goes out once per load of the library; every later call gets null.
std::uintptr_t* _xrInitCommands() { return ++orv::plugin::g_handOvers == 0 ? orv::plugin::g_table : nullptr; }

// A plug-in has no work of its own to do when it is bound or run as the application: both names are
// the same empty function.
void PluginMain() {}
void AppMain() __attribute__((alias("PluginMain")));
