#pragma once
// What every runtime plug-in links: its command table and command cells, the one-shot hand-over of
// the table (_xrInitCommands), the empty main exports (PluginMain, AppMain), and the helpers through
// which plug-in code calls commands and passes and receives texts.
//
// The table is filled during the library's static initialisation, before any export can be called;
// the runtime binds it by writing through the addresses it holds, so the cells hold callable entries
// once the runtime has loaded the plug-in.
#include <cstdint>
#include <string>

#include "gen/client_commands.h"

#define ORV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace orv::plugin {

// Typed calls through this plug-in's command cells.
const client::CommandCells& Commands();

// The plug-in's table, cells and free-function cell, for tests that check what the runtime gets.
const std::uintptr_t* CommandImportTable();
const std::uintptr_t* CommandCellArray();
const std::uintptr_t* FreeFunctionCell();

// A text argument: the string's characters, an empty text (never null) for an empty string.
inline const char* TextArgument(const std::string& text) { return text.c_str(); }

// Runs a text-returning command: `call` gets a zeroed character-pointer cell to pass as the command's
// first argument. The text is copied and its buffer released through the free function; a cell the
// command left null is an empty text and is not released.
template <class Call>
std::string TextResult(Call&& call) {
    char* cell = nullptr;
    call(&cell);
    if (cell == nullptr) return {};
    std::string text(cell);
    Commands().Free(cell);
    return text;
}

}  // namespace orv::plugin

// The plug-in's exports that the runtime looks up.
ORV_PLUGIN_EXPORT std::uintptr_t* _xrInitCommands();
ORV_PLUGIN_EXPORT void PluginMain();
ORV_PLUGIN_EXPORT void AppMain();
