#pragma once

// The runtime assembles the engine: it installs the command tables generated from the catalogue
// for the host's binder, and the steps of every subsystem of this build into the host's ordered
// hooks. Everything that runs the engine (the runtime's entry, bound programs, tests of the whole
// engine) calls it once before anything else.
namespace orv::runtime {

void AssembleEngine();

}  // namespace orv::runtime
