#pragma once
// The runtime as the plug-ins under test meet it in a started program: the program's table bound
// with thread-safe entries, and the standard file functions installed, which a run installs at
// start-up (the plug-ins read their files and change the current folder through them).

#include "gen/client_commands.h"
#include "runtime/engine_assembly.h"
#include "services/files/standard_file_functions.h"
#include "tests/support/engine/bound_table.h"

namespace orv::test {

inline const client::CommandCells& PluginProgram() {
    static const bool files = [] {
        services::InitFileFunctionTable();
        return true;
    }();
    (void)files;
    return RuntimeBoundCells(host::kBindThreadSafe);
}

// Entities live in the world of a DX window: one for the whole program, as the converter opens one
// before it loads or saves a model. 0 when it could not be opened.
inline std::uintptr_t PluginWorldWindow() {
    static const std::uintptr_t window = [] {
        runtime::AssembleEngine();
        return PluginProgram().MakeWindowDX(64, 64, 32, 0, 0, 0);
    }();
    return window;
}

}  // namespace orv::test
